#pragma once
#include <array>

#include "engine/anim/animation_player.hpp"
#include "engine/anim/timer.hpp"
#include "engine/anim/tween.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/label.hpp"

namespace vw::game {

class Spell;

// Env/wizard: the figure at the hat that holds the spell. It decides nothing; the loop and the
// run lifecycle pick its animations, and it answers when a redirect or the end screen may come.
class Wizard : public Node2D {
  public:
    enum class ANIM {
        NONE = 0,
        APPEAR_TO_RETARGET = 1,
        APPEAR_LOST = 2,
        DISAPPEAR = 3,
        FAST_APPEAR = 4,
        CAST_SPELL = 5,
        RETARGET_SPELL_LOOP = 6,
        LOST_UPSET = 7,
        LOST_USPET_LOOP = 8,
        VORTEL_LOOP = 9,
    };
    // Each animation's name in the trace, beside its enumerator, in the enum's order.
    struct AnimName {
        ANIM anim;
        const char* name;
    };
    static constexpr std::array<AnimName, 10> ANIM_NAMES{{
        {ANIM::NONE, "NONE"},
        {ANIM::APPEAR_TO_RETARGET, "APPEAR_TO_RETARGET"},
        {ANIM::APPEAR_LOST, "APPEAR_LOST"},
        {ANIM::DISAPPEAR, "DISAPPEAR"},
        {ANIM::FAST_APPEAR, "FAST_APPEAR"},
        {ANIM::CAST_SPELL, "CAST_SPELL"},
        {ANIM::RETARGET_SPELL_LOOP, "RETARGET_SPELL_LOOP"},
        {ANIM::LOST_UPSET, "LOST_UPSET"},
        {ANIM::LOST_USPET_LOOP, "LOST_USPET_LOOP"},
        {ANIM::VORTEL_LOOP, "VORTEL_LOOP"},
    }};
    static const char* anim_name(ANIM anim);

    static constexpr double appear_length = 0.3;
    static constexpr double fast_appear_length = 0.15;
    static constexpr double retarget_spell_length = 0.9;
    static constexpr double retarget_spell_loop_length = 0.9;
    static constexpr double lost_upset_length = 1.04;
    static constexpr double lost_upset_loop_length = 0.458;
    static constexpr double vortel_loop_length = 1.0;
    static constexpr double DELAY_END = 1.5;
    static const std::array<const char*, 11> possible_lost_msgs;

    Wizard();

    void appear_fast();
    void appear_to_retarget();
    void appear_lost();
    void disappear_anim();

    Handle<Spell> spell_teleport_ref;
    ANIM current_anim = ANIM::NONE;

    Signal<> ready_to_redirect_spell;
    Signal<> ready_for_end_game_screen;

    void describe(TraceLine& line) const override;

  protected:
    void ready() override;
    void process(double dt) override;

  private:
    void set_state(ANIM anim);
    void stop_looping_tweens(const Tween* keep = nullptr);
    void spin_in(Tween* t);
    void spin_out(Tween* t);
    void void_effect();
    // Spins in on `t` out of the void, wearing `figure`, after stopping every loop.
    void appear_from_void(Tween* t, ANIM anim, const char* figure);
    void frame_anim(Tween* t, double from, double to, double length);
    // Plays the sheet from `first_frame` to its last on `t`, after stopping the other loops
    // (all of them unless `looping`, which keeps `t`); `figure` swaps the sheet first.
    void play_sheet(Tween* t, ANIM anim, const char* figure, double first_frame, double length,
                    bool looping);
    void set_figure(const char* texture);

    void retarget_spell_anim();
    void retarget_spell_loop_anim();
    void lost_upset_anim();
    void lost_upset_loop_anim();
    void vortel_loop_anim();
    void set_lost_message_lbl();

    void t_fast_appear_completed();
    void t_appear_to_retarget_completed();
    void t_appear_lost_completed();
    void t_disappear_completed();
    void t_cast_spell_completed();
    void t_lost_upset_completed();
    void on_delay_end_timer_timeout();

    Node2D* sprite_parent_ = nullptr;
    Sprite* sprite_ = nullptr;
    Sprite* fx_void_ = nullptr;
    AnimationPlayer* fx_void_anim_ = nullptr;
    Label* lost_msg_lbl_ = nullptr;
    AnimationPlayer* lost_msg_anim_ = nullptr;
    Timer* delay_end_timer_ = nullptr;
    Tween* t_fast_appear_ = nullptr;
    Tween* t_appear_to_retarget_ = nullptr;
    Tween* t_appear_lost_ = nullptr;
    Tween* t_disappear_ = nullptr;
    Tween* t_cast_spell_ = nullptr;
    Tween* t_lost_upset_ = nullptr;
    Tween* t_retarget_spell_loop_ = nullptr;
    Tween* t_lost_upset_loop_ = nullptr;
    Tween* t_vortel_loop_ = nullptr;
};

} // namespace vw::game
