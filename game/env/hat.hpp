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

    // Its effect comes from the field's `effects`.
    void init_hat(HatFxPools& effects, Vec2 position, SPECIAL_KIND special = SPECIAL_KIND::NONE,
                  bool facing_opposite = false);
    // Back from the pool: what its last life changed goes back to how a new hat starts.
    void restore();
    void capture(Spell* spell);
    void implode();
    void appear_anim();
    void disappear_anim();
    void check_orbits();
    void anim_points_gained_hat(double curr_score, double value, bool spec_score = false);
    void on_tween_all_completed();
    // Not while it spins in or out: a spell is cast from a hat at rest only.
    bool ready_to_cast() const { return !tween->is_active(); }

    // Parts of the visual assembly.
    Area2D* hat_area = nullptr;
    Sprite* hat_sprite = nullptr;
    AnimationPlayer* anim = nullptr;
    Node2D* pivot = nullptr;
    Node2D* orbit_position = nullptr;
    Sprite* wand_sprite = nullptr;
    Node2D* orbit_spell_position = nullptr;
    Tween* tween = nullptr;
    AnimationPlayer* wand_anim = nullptr;
    Label* points_gained_lbl = nullptr;
    AnimationPlayer* points_anim = nullptr;

    bool should_free = false;
    bool facing_opposite = false;
    Vec2 orbit_spell_offset{82, 0};
    double outer_orbit_radius = 25.0;
    double outer_orbit_angle = 0.0;
    double outer_orbit_rot_speed = 2.0;
    double points_worth = 10.0;
    double rotation_speed = 6.5;
    Handle<Spell> wizard_boi_spell;
    double orbit_start = 0.0;
    int current_orbits = 0;
    int orbit_limit = 1;
    double orbit_limit_tau_mult = 1.25;
    SPECIAL_KIND special = SPECIAL_KIND::NONE;
    Handle<HatFx> special_fx;

    // Which row and wand it drew, for the trace and the tests.
    int id = 0;
    int key = -1;
    int wand = -1;
    bool tinted = false;
    Color tint{};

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
};

} // namespace vw::game
