#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/node.hpp"
#include "engine/core/rng.hpp"
#include "engine/ui/control.hpp"
#include "game/globals/gamestate.hpp"

namespace vw::game {

class MainScene;
class Hat;
class Spell;

// --autoplay: plays the whole loop like a careful person, through the ordinary input path. On
// the title it taps the play button of its difficulty. In play it watches where the orbit point
// faces and where the hats ahead stand: with chance SKILL it waits for the aim to pass through a
// hat's middle; otherwise it taps in a hurry, somewhat off the moment. On the end screen it
// watches an advert while that continue is left (where there is an advertising service), then
// takes a bonus heart while one is left, then goes Home after every third run started and
// retries after the others. A popup in its way it dismisses with a tap outside the window.
// It draws from its own generator, never from the game's.
class Bot : public Node {
  public:
    static constexpr double HURRY_MAX_LATE = 0.08; // seconds a hurried tap may come late
    static constexpr double LOOK_TIME = 0.5;       // seconds it reads a screen before a press
    static constexpr int64_t HOME_EVERY = 3;       // runs started between two trips home

    // `runs`: quit (through on_done) once that many runs have ended; 0 plays on.
    Bot(double skill, uint64_t seed, int64_t runs, DIFFICULTY difficulty,
        std::function<void()> on_done);

    int64_t runs_ended() const { return runs_ended_; }

  protected:
    void process(double dt) override;

  private:
    struct Aim {
        double error = 0;  // signed angle from the launch direction to the hat, radians
        double window = 0; // half-angle inside which the throw lands in the hat's middle
    };
    void watch(MainScene& scene);
    bool dismiss_popup();
    bool looked(double dt);
    void on_title(MainScene& scene, double dt);
    void on_end_screen(MainScene& scene, double dt);
    void play(MainScene& scene, double dt);
    static Aim aim_at(const Spell& spell, const Hat& hat);
    void tap(Vec2 at = {640, 360});
    void press(const Control& control);
    void on_run_over();

    double skill_;
    Rng rng_;
    int64_t runs_;
    DIFFICULTY difficulty_;
    std::function<void()> on_done_;
    int64_t runs_started_ = 0;
    int64_t runs_ended_ = 0;
    double looking_ = 0; // seconds spent on the screen shown now
    int last_state_ = -1;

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
