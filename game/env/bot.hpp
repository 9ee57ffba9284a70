#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/node.hpp"
#include "engine/core/rng.hpp"

namespace vw::game {

class MainScene;
class Hat;
class Spell;

// --autoplay: plays like a careful person. It watches where the orbit point faces and where the
// hats ahead stand, and taps through the ordinary input path. With chance SKILL it waits for the
// aim to pass through a hat's middle; otherwise it taps in a hurry, somewhat off the moment.
// It draws from its own generator, never from the game's.
class Bot : public Node {
  public:
    static constexpr double HURRY_MAX_LATE = 0.08; // seconds a hurried tap may come late

    // `runs`: quit (through on_done) once that many runs have ended; 0 plays on.
    Bot(double skill, uint64_t seed, int64_t runs, std::function<void()> on_done);

    int64_t runs_ended() const { return runs_ended_; }

  protected:
    void process(double dt) override;

  private:
    struct Aim {
        double error = 0;  // signed angle from the launch direction to the hat, radians
        double window = 0; // half-angle inside which the throw lands in the hat's middle
    };
    void play(MainScene& scene, double dt);
    static Aim aim_at(const Spell& spell, const Hat& hat);
    void tap();
    void on_run_over();

    double skill_;
    Rng rng_;
    int64_t runs_;
    std::function<void()> on_done_;
    int64_t runs_ended_ = 0;

    // One decision per hop: careful or hurried, and how late a hurried tap comes.
    Handle<Hat> holder_;
    bool careful_ = true;
    double late_ = 0;
    double tap_in_ = -1; // seconds until a scheduled tap; negative when none is due
    double last_error_[2] = {0, 0};
    bool have_last_[2] = {false, false};
    Handle<MainScene> watched_;
};

} // namespace vw::game
