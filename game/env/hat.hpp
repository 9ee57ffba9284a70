#pragma once
#include "engine/anim/animation_player.hpp"
#include "engine/anim/tween.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/ui/label.hpp"
#include "game/globals/hats.hpp"

namespace vw::game {

class Spell;
class HatFx;
class HatFxPools;

// Env/hat: the target of the spell and the thing that carries it. It spins in, drifts while it
// waits, captures the spell, spins with it while counting turns, then spins out and frees itself.
class Hat : public Node2D {
  public:
    Hat();

    // `id` names it in the trace; its effect comes from the field's `effects`.
    void init_hat(HatFxPools& effects, int id, Vec2 position,
                  SPECIAL_KIND special = SPECIAL_KIND::NONE, bool facing_opposite = false);
    // Back from the pool: what its last life changed goes back to how a new hat starts.
    void restore();
    void capture(Spell* spell);
    void implode();
    void appear_anim();
    void disappear_anim();
    void check_orbits();
    void anim_points_gained_hat(double curr_score, double value, bool spec_score = false);
    void on_tween_all_completed();
    // The "hat_spawned" line; `is_bot` for the lower hat of a pair.
    void trace_spawned(bool is_bot) const;

    // What the play field, the spell and the bot read.
    const Area2D& hat_area() const { return *hat_area_; }
    // Where a captured spell rides.
    const Node2D& orbit_spell_position() const { return *orbit_spell_position_; }
    // Not while it spins in or out: a spell is cast from a hat at rest only.
    bool ready_to_cast() const { return !tween_->is_active(); }
    // Spinning out: the spell and the field pass it by.
    bool should_free() const { return should_free_; }
    bool facing_opposite() const { return facing_opposite_; }
    double points_worth() const { return points_worth_; }
    // Spin while it holds the spell, in radians a second; negative the other way round.
    double rotation_speed() const { return rotation_speed_; }
    // How fast its hit area moves now on the drift circle, in pixels a second.
    Vec2 drift_velocity() const;
    Handle<HatFx> special_fx() const { return special_fx_; }
    SPECIAL_KIND special() const { return special_; }
    int id() const { return id_; }

    Signal<> orbit_limit_reached;

    // The hat the hit area belongs to, or null for any other area.
    static Hat* owner_of(const Area2D* area);

  protected:
    void ready() override;
    void process(double dt) override;

  private:
    void set_up_type(HatFxPools& effects, SPECIAL_KIND special);
    void set_up_wand();
    void spin(Vec2 from_scale, Vec2 to_scale, bool spin_in);

    // Parts of the visual assembly.
    Area2D* hat_area_ = nullptr;
    Sprite* hat_sprite_ = nullptr;
    AnimationPlayer* anim_ = nullptr;
    Node2D* pivot_ = nullptr;
    Node2D* orbit_position_ = nullptr;
    Sprite* wand_sprite_ = nullptr;
    Node2D* orbit_spell_position_ = nullptr;
    Tween* tween_ = nullptr;
    AnimationPlayer* wand_anim_ = nullptr;
    Label* points_gained_lbl_ = nullptr;
    AnimationPlayer* points_anim_ = nullptr;

    bool should_free_ = false;
    bool facing_opposite_ = false;
    Vec2 orbit_spell_offset_{82, 0};
    double outer_orbit_radius_ = 25.0;
    double outer_orbit_angle_ = 0.0;
    double outer_orbit_rot_speed_ = 2.0;
    double points_worth_ = 10.0;
    double rotation_speed_ = 6.5;
    Handle<Spell> wizard_boi_spell_;
    double orbit_start_ = 0.0;
    int current_orbits_ = 0;
    int orbit_limit_ = 1;
    double orbit_limit_tau_mult_ = 1.25;
    SPECIAL_KIND special_ = SPECIAL_KIND::NONE;
    Handle<HatFx> special_fx_;

    // Which row and wand it drew, for the trace.
    int id_ = 0;
    int key_ = -1;
    int wand_ = -1;
    bool tinted_ = false;
    Color tint_{};
};

} // namespace vw::game
