#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/background_load.hpp"
#include "engine/ui/fading_backdrop.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

// What to do with a loaded scene: keep it as the hat scene, or make it the current scene. NONE
// before the first load. The number is what a dump shows.
enum class LOAD_TYPE : int { NONE = -1, HAT_DIMENSION = 0, WIZARD = 1 };

inline constexpr const char* LOAD_HAT_TEXT = "Loading hat dimension...";
inline constexpr const char* LOAD_RETRY_TEXT = "Consoling the wizard...";
inline constexpr const char* LOAD_CALLING_TEXT = "Calling the wizard...";
inline constexpr const char* LOAD_ERROR_TEXT =
    "[error] [load]\nThere was an error loading the game.\nThe wizards are confused.";

class LoadingSpinner;

// Loads a scene asset on a worker thread behind an overlay with a progress bar, a text and the
// "loading" animation, and hands the result over on the main thread. The overlay stays up after
// the hand-over until the caller has built what it needs and calls hide().
class BgLoad : public Node {
    ServiceSlot<BgLoad> slot_{BG_LOAD, this};

  public:
    BgLoad();
    ~BgLoad() override;

    // A load of either type; ignored while another load is under way.
    void load_node(const std::string& path, LOAD_TYPE _load_type);
    void retry_load(const std::string& path);
    void hide();

    LOAD_TYPE load_type = LOAD_TYPE::NONE;
    bool loading() const { return thread_ != nullptr; }
    bool overlay_shown() const;
    const std::string& overlay_text() const { return text_->text(); }
    bool animation_playing() const;
    const ProgressBar& bar() const { return *bar_; }
    void describe(TraceLine& line) const override;

    // After a hand-over: the hat scene is given out first, then done_bg_loading follows.
    Signal<std::shared_ptr<io::PackedScene>> hat_scene_loaded;
    Signal<> done_bg_loading;
    // A failed load: the popup is up and the overlay gone; the caller takes the player back
    // to the title.
    Signal<> load_failed;

  protected:
    void process(double dt) override;

  private:
    void start(const std::string& path, LOAD_TYPE type, const char* text);
    void on_report(const io::BackgroundLoad::Report& r);
    void hand_over_when_ready();
    void _thread_done(bool finished);
    bool hand_over(const std::shared_ptr<io::PackedScene>& scene);
    void fail();

    std::unique_ptr<io::BackgroundLoad> thread_;
    uint64_t started_frame_ = 0;
    bool held_done_ = false;
    std::vector<io::BackgroundLoad::Report> reports_;
    FadingBackdrop* backdrop_;
    Label* text_;
    ProgressBar* bar_;
    LoadingSpinner* spinner_;
};

} // namespace vw::game
