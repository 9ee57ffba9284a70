#pragma once
#include "engine/anim/tween.hpp"
#include "engine/ui/backdrop.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"

namespace vw::game {

// UI/canvas_end_screen: reports the run that has just ended (score, best, level, difficulty)
// and offers the four ways on: Home, Retry, a continue after a rewarded advert (twice a run)
// and a continue with a bonus heart (three times a run). It holds no run state of its own.
class EndScreen : public CanvasLayer {
  public:
    static constexpr const char* CONTINUE_TEXT = "Continue?";
    static constexpr const char* CONTINUE_AD_TEXT =
        "Continue? - If no ad is shown, the request to the ad network failed.";

    EndScreen();

    void show();
    void hide();
    bool shown() const { return visible(); }
    void disable_btns();

    void on_home_btn_pressed();
    void on_retry_btn_pressed();
    void on_watch_ad_pressed();
    void on_bonus_heart_pressed();

    Label* curr_score;
    Label* best_score;
    // Shown when this run set the difficulty's best.
    Label* new_best_lbl;
    Label* level_reached;
    Label* curr_difficulty_lbl;
    Label* continue_lbl;
    TextureButton* watch_ad_btn;
    TextureButton* bonus_heart_btn;
    TextureButton* home_btn;
    TextureButton* retry_btn;

  protected:
    void ready() override;

  private:
    void fill_texts();
    void come_in();
    void leave_screen();

    Backdrop* backdrop_;
    Node2D* report_; // the card and everything on it
    void trace_shown() const;

    Tween* intro_;
};

// The caption label of a continue button (its first child).
Label& caption_of(const TextureButton& btn);

} // namespace vw::game
