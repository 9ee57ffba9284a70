#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/anim/animation_player.hpp"
#include "engine/anim/tween.hpp"
#include "engine/draw/parallax.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/box.hpp"
#include "engine/ui/label.hpp"

namespace vw::game {

// The sky's tint from a palette colour: darkened by 0.65, each channel at least 0.09.
Color sky_tint(const Color& c);

// UI/canvas_HUD: the layer over the play field during a run (score with its count-up, combo
// bonus in its tier colour, rising notices, "New highscore!", hearts) and the tinted night sky
// behind it. It follows the run's events and changes no run state.
class Hud : public Node {
  public:
    static constexpr double interp_speed = 1.5; // seconds of a background tint change
    static constexpr double COUNT_UP = 0.2;     // seconds of a score count-up
    static constexpr double NOTIF_RISE = 30.0;  // pixels a notice rises
    static constexpr double NOTIF_TIME = 0.5;   // seconds it takes
    static constexpr size_t HEART_SLOTS = 6;    // 0-2 full, 3-5 empty

    Hud();

    void update_score(double curr_score, double value, bool spec_score = false);
    void update_bonus(double value, const Color& _color);
    void show_message(std::string_view text);
    void extra_life_changed(int64_t curr_amt);
    void change_bg_colors();

    void show();
    void hide();
    void hide_except_bg();
    bool shown() const { return shown_; }

    HBox* score_box;
    Label* score_lbl;
    Label* bonus_lbl;
    Label* bonus_word_lbl;
    Label* bonus_notif;
    Label* spec_score_notif;
    Label* message_lbl;
    Node2D* extra_lives;
    std::array<Sprite*, HEART_SLOTS> heart_slots{};
    ParallaxLayer* bg_dimension;
    ParallaxLayer* bg_dimension2;
    // The named animations "show_message", "bonus", "ex_score" and "heart_gained", each on its
    // own player so that they may overlap.
    AnimationPlayer* message_anim;
    AnimationPlayer* bonus_anim;
    AnimationPlayer* ex_score_anim;
    AnimationPlayer* hearts_anim;

    Vec2 b_n_offset{};
    int64_t prev_heart_amt = 0;

  protected:
    void ready() override;

  private:
    void set_number(Label& lbl, const char* format, double value, bool widen_only);
    void fit_to_number(Label& lbl);
    void level_up_flash();
    // A notice floating up from its label, each on an interpolator of its own.
    struct Rising {
        Label* notif = nullptr;
        const Label* from = nullptr;
        Tween* tween = nullptr;
        double start_y = 0.0;
    };
    void rise(Rising& r, double below);
    // Everything but the background and the animation players.
    std::array<CanvasItem*, 6> overlay() const;
    void set_elements_visible(bool hud, bool bg);
    // Traced as the screen "hud" when it changes.
    void note_shown(bool shown);

    // One interpolator each, so that one restarting never cuts another short.
    Tween* score_tween_;
    Rising bonus_rise_;
    Rising spec_rise_;
    Tween* bg_tween_;
    CanvasItem* shade_; // under the score and the hearts
    ColorRect* flash_;
    Tween* flash_tween_;
    bool shown_ = false;
};

} // namespace vw::game
