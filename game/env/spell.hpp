#pragma once
#include "engine/anim/animation_player.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/screen_notifier.hpp"

namespace vw::game {

class Hat;

// Env/spell_teleport: the player's piece. It rides the spell anchor of the hat that holds it,
// flies straight when a tap flings it, and flies redirected toward the hat ahead after a miss.
class Spell : public Area2D {
  public:
    Spell();

    void cast_spell();
    void on_spell_area_entered(Area2D* area);
    void set_retargeting(bool should_retarget);
    void spell_failed();
    void on_vis_screen_exited();
    void set_fx_colors(double value, const Color& color);

    static constexpr double REDIRECT_SPIN = 4.0; // radians per second
    static constexpr double REDIRECT_PICTURE_OFFSET = 25.0;

    Vec2 velocity{100, 0};
    double spell_speed = 1520.0;
    double retargeting_speed_mult = 0.55;
    Vec2 previous_target_pos{};
    Handle<Area2D> previous_target_area;
    Handle<Hat> target;
    bool is_retargeting = false;
    bool screen_exited = false;

    Signal<Hat*> spell_hit;
    Signal<> spell_cast;
    // The event of a miss; the operation of the same name belongs to the run's end.
    Signal<> spell_failed_event;

    Sprite* sprite = nullptr;
    ScreenNotifier* vis_notif = nullptr;
    Particles* magic_fx = nullptr;
    AnimationPlayer* anim = nullptr;

  protected:
    void ready() override;
    void physics_process(double delta) override;
    void unhandled_input(const InputEvent& ev) override;

  private:
    void ride(const Transform2D& anchor);
};

} // namespace vw::game
