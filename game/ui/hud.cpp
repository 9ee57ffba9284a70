#include "game/ui/hud.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/rng.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"
#include "game/globals/art.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/layers.hpp"
#include "game/globals/services.hpp"
#include "game/ui/new_best_moment.hpp"
#include "game/ui/screen_trace.hpp"
#include "game/ui/ui_art.hpp"

namespace vw::game {

namespace {
constexpr double DARKEN = 0.65;
constexpr float MIN_CHANNEL = 0.09f;
constexpr Vec2 SCORE_AT{36, 14};
constexpr Vec2 HEARTS_AT{Camera2D::CANVAS_W - 40 - 32 - 72, 58};
constexpr double HEART_STEP = 72;
constexpr float FLASH_PEAK = 0.22f;
constexpr double FLASH_RISE = 0.1;
constexpr double FLASH_TIME = 0.4;
// The tome's notice rises to just under the score, never over its digits.
constexpr double SPEC_GAP = Hud::NOTIF_RISE + 6.0;

// A soft dark band along the top of the canvas, so the score and the hearts read over any hat
// that passes under them, its darkness falling off with the square of the height. It stops at
// two 64-pixel rows, where its darkness is under 1/255 anyway. It darkens what lies under it
// rather than being blended over it: the software rasterizer then shades those rows once.
constexpr int SHADE_ROWS = 5;
constexpr double SHADE_FADE = 140.0; // where the darkness would reach nothing
constexpr double SHADE_H = 128.0;
constexpr float SHADE_DARKEST = 0.5f;

class TopShade : public CanvasItem {
  public:
    TopShade() : CanvasItem("hud_shade") {}
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override {
        RenderQueue::VeilRow rows[SHADE_ROWS];
        for (int row = 0; row < SHADE_ROWS; ++row) {
            double y = SHADE_H * row / (SHADE_ROWS - 1);
            auto left = static_cast<float>(1.0 - y / SHADE_FADE);
            rows[row] = {static_cast<float>(xf.xform({0, y}).y),
                         mod.a * SHADE_DARKEST * left * left};
        }
        q.push_graded_veil(rows, SHADE_ROWS, z_index());
    }
};

Label* hud_label(Node& parent, const char* name, const char* text, int size) {
    auto* lbl = parent.make_child<Label>(name, text, size);
    lbl->set_shadow(true);
    return lbl;
}
} // namespace

Color sky_tint(const Color& c) {
    auto ch = [](float v) { return std::max(v * static_cast<float>(1.0 - DARKEN), MIN_CHANNEL); };
    return {ch(c.r), ch(c.g), ch(c.b), 1.0f};
}

Hud::Hud() : Node("canvas_HUD") {
    auto* bg = make_child<CanvasLayer>("background", layer_number(LAYER::HUD_BACKGROUND));
    bg_dimension = bg->make_child<ParallaxLayer>("bg_dimension", art::texture(ui_art::BG_SKY));
    bg_dimension2 = bg->make_child<ParallaxLayer>("bg_dimension2", art::texture(ui_art::BG_STARS));
    ui_art::sky_layers(*bg_dimension, *bg_dimension2);

    auto* layer = make_child<CanvasLayer>("hud", layer_number(LAYER::HUD));
    flash_ = layer->make_child<ColorRect>("level_up_flash",
                                          Vec2{Camera2D::CANVAS_W, Camera2D::CANVAS_H}, Color{});
    flash_->hide();
    shade_ = layer->make_child<TopShade>();
    score_box = layer->make_child<HBox>("score_box", 18.0);
    score_box->set_position(SCORE_AT);
    score_lbl = hud_label(*score_box, "score_lbl", "0", FONT_SCORE);
    bonus_lbl = hud_label(*score_box, "bonus_lbl", "0 x", FONT_HEADING);
    bonus_word_lbl = hud_label(*score_box, "bonus_word_lbl", "combo", FONT_BUTTON);
    bonus_notif = hud_label(*layer, "bonus_notif", "", FONT_HEADING);
    spec_score_notif = hud_label(*layer, "spec_score_notif", "", FONT_HEADING);
    spec_score_notif->set_color(ui_art::TOME_GOLD);
    message_lbl = hud_label(*layer, "message_lbl", "", FONT_HEADING);
    ui_art::message_label(*message_lbl);
    // Under the notice it lights.
    layer->make_child<NewBestMoment>(message_lbl->position() + message_lbl->size() / 2.0);
    layer->move_child(message_lbl, layer->child_count() - 1);

    extra_lives = layer->make_child<Node2D>("extra_lives");
    extra_lives->set_position(HEARTS_AT);
    for (size_t i = 0; i < HEART_SLOTS; ++i) {
        bool full = i < HEART_SLOTS / 2;
        auto* slot = extra_lives->make_child<Sprite>(
            full ? "heart_full" : "heart_empty",
            art::texture(full ? ui_art::HEART_FULL : ui_art::HEART_EMPTY));
        slot->set_position({HEART_STEP * (static_cast<double>(i % 3) - 1.0), 0});
        heart_slots[i] = slot;
    }

    message_anim = make_child<AnimationPlayer>("message_anim");
    bonus_anim = make_child<AnimationPlayer>("bonus_anim");
    ex_score_anim = make_child<AnimationPlayer>("ex_score_anim");
    hearts_anim = make_child<AnimationPlayer>("hearts_anim");
    ui_art::hud_animations(*this);
    score_tween_ = make_child<Tween>("score_tween");
    score_tween_->tween_all_completed.connect(this, [this] { fit_to_number(*score_lbl); });
    bonus_rise_ = {bonus_notif, bonus_lbl, make_child<Tween>("bonus_tween")};
    spec_rise_ = {spec_score_notif, score_lbl, make_child<Tween>("spec_tween")};
    bg_tween_ = make_child<Tween>("bg_tween");
    flash_tween_ = make_child<Tween>("flash_tween");
    flash_tween_->tween_all_completed.connect(this, [this] { flash_->hide(); });
}

void Hud::ready() {
    Rng& rng = gameplay_rng();
    Vec2 offset{rng.randf_range(0.0, Camera2D::CANVAS_W), rng.randf_range(0.0, Camera2D::CANVAS_H)};
    bg_dimension->set_motion_offset(offset);
    bg_dimension2->set_motion_offset(offset);
    change_bg_colors();
    hide();
    GAMESTATE->score_changed.connect(
        this, [this](double old, double now, bool tome) { update_score(old, now, tome); });
    GAMESTATE->bonus_changed.connect(this, [this](double b, Color c) { update_bonus(b, c); });
    GAMESTATE->new_highscore.connect(this, [this] { show_message("New highscore!"); });
    GAMESTATE->extra_life_gained.connect(this, [this](int64_t n) { extra_life_changed(n); });
    GAMESTATE->extra_life_lost.connect(this, [this](int64_t n) { extra_life_changed(n); });
    GAMESTATE->pallete_changed.connect(this, [this] { change_bg_colors(); });
    GAMESTATE->fx_requested.connect(this, [this](Fx fx) {
        if (fx == Fx::level_up) level_up_flash();
    });
    b_n_offset = score_box->position();
    bonus_notif->set_position(bonus_lbl->position() + b_n_offset);
    spec_score_notif->set_position(score_lbl->position() + b_n_offset);
    extra_life_changed(0);
}

// A label in the box fits its number, so that the gap to the next one stays the box's own as the
// score widens: the digits differ in width. While the score counts up its label only widens,
// so that the combo beside it holds still; it fits the final number when the count-up ends.
void Hud::set_number(Label& lbl, const char* format, double value, bool widen_only) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    lbl.set_text(text);
    if (widen_only)
        score_box->fit();
    else
        fit_to_number(lbl);
}

void Hud::fit_to_number(Label& lbl) {
    lbl.set_size({});
    score_box->fit();
}

void Hud::update_score(double curr_score, double value, bool spec_score) {
    // The newer count-up takes the label over.
    score_tween_->remove_all();
    score_tween_->interpolate_value("score", curr_score, value, COUNT_UP, Trans::Linear,
                                    Ease::InOut,
                                    [this](double v) { set_number(*score_lbl, "%0.0f", v, true); });
    set_number(*score_lbl, "%0.0f", curr_score, true);
    score_tween_->start();
    if (!spec_score) return;
    char text[48];
    std::snprintf(text, sizeof text, "+%0.0f!", value - curr_score);
    spec_score_notif->set_text(text);
    rise(spec_rise_, score_lbl->size().y + SPEC_GAP);
    ex_score_anim->play("ex_score");
}

void Hud::update_bonus(double value, const Color& _color) {
    set_number(*bonus_lbl, "%0.0f x", value, false);
    bonus_word_lbl->set_self_modulate(_color);
    if (value <= 1) return;
    bonus_notif->set_text(bonus_lbl->text());
    rise(bonus_rise_, 0.0);
    bonus_anim->play("bonus");
}

// A notice starts `below` its label in the box and floats up from there, keeping to the label's
// x while the score's count-up widens the box and moves the label.
void Hud::rise(Rising& r, double below) {
    Vec2 start = r.from->position() + b_n_offset + Vec2{0, below};
    r.notif->set_position(start);
    r.start_y = start.y;
    r.tween->remove_all();
    // Two pointers: small enough for the interpolator to keep without allocating.
    r.tween->interpolate_value(
        "rise", 0.0, NOTIF_RISE, NOTIF_TIME, Trans::Quad, Ease::InOut, [this, &r](double up) {
            r.notif->set_position({r.from->position().x + b_n_offset.x, r.start_y - up});
        });
    r.tween->start();
}

void Hud::show_message(std::string_view text) {
    message_lbl->set_text(text);
    message_anim->play("show_message");
}

void Hud::extra_life_changed(int64_t curr_amt) {
    for (Sprite* s : heart_slots)
        s->hide();
    for (size_t i = HEART_SLOTS / 2; i < HEART_SLOTS; ++i)
        heart_slots[i]->show();
    for (int64_t i = 0; i < curr_amt && i < static_cast<int64_t>(HEART_SLOTS / 2); ++i) {
        heart_slots[static_cast<size_t>(i)]->show();
        heart_slots[static_cast<size_t>(i) + HEART_SLOTS / 2]->hide();
    }
    extra_lives->show();
    if (curr_amt > prev_heart_amt) hearts_anim->play("heart_gained");
    prev_heart_amt = curr_amt;
}

// A level-up is felt: the whole field flashes light over a few frames and fades back.
void Hud::level_up_flash() {
    flash_->set_modulate({1, 1, 1, 0});
    flash_->show();
    flash_tween_->remove_all();
    auto set = [this](double a) { flash_->set_modulate({1, 1, 1, static_cast<float>(a)}); };
    flash_tween_->interpolate_value("flash_in", 0.0, FLASH_PEAK, FLASH_RISE, Trans::Quad, Ease::Out,
                                    set);
    flash_tween_->interpolate_value("flash_out", FLASH_PEAK, 0.0, FLASH_TIME, Trans::Quad,
                                    Ease::Out, set, FLASH_RISE);
    flash_tween_->start();
}

void Hud::change_bg_colors() {
    const Palette& palette = Hats::HAT_PALETTES[static_cast<size_t>(GAMESTATE->stats.rng_palette)];
    Color to = sky_tint(palette[gameplay_rng().pick(static_cast<uint32_t>(palette.size()))]);
    bg_tween_->remove_all();
    bg_tween_->interpolate_color("tint", bg_dimension->modulate(), to, interp_speed, Trans::Linear,
                                 Ease::InOut, [this](Color c) { bg_dimension->set_modulate(c); });
    bg_tween_->start();
}

std::array<CanvasItem*, 6> Hud::overlay() const {
    return {shade_, score_box, message_lbl, bonus_notif, spec_score_notif, extra_lives};
}

void Hud::set_elements_visible(bool hud, bool bg) {
    for (CanvasItem* item : overlay())
        item->set_visible(hud);
    bg_dimension->set_visible(bg);
    bg_dimension2->set_visible(bg);
}

void Hud::hide() {
    set_elements_visible(false, false);
    note_shown(false);
}

void Hud::hide_except_bg() {
    set_elements_visible(false, true);
    note_shown(false);
}

// The notices and the hearts come into view through their own animations and events.
void Hud::show() {
    shade_->show();
    score_box->show();
    bg_dimension->show();
    bg_dimension2->show();
    note_shown(true);
}

void Hud::note_shown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    trace_screen("hud", shown);
}

} // namespace vw::game
