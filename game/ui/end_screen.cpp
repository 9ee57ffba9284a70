/*
 * Lays out the report of a finished run and passes the player's choice on. The constructor builds
 * every node once, ready connects the buttons and hides the layer, and each show refills the same
 * nodes from GAMESTATE. show writes the texts, starts the entrance, switches off continues that
 * are used up and traces the outcome last. Home and Retry go through leave_screen and then
 * GAMESTATE->leave_run, while the two continues ask the advert service or GAMESTATE to carry the
 * run on.
 */
#include "game/ui/end_screen.hpp"

#include <cstdio>

#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/ui/backdrop.hpp"
#include "engine/ui/panel_style.hpp"
#include "game/globals/art.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/layers.hpp"
#include "game/globals/monetize_ads.hpp"
#include "game/globals/services.hpp"
#include "game/ui/screen_trace.hpp"
#include "game/ui/ui_art.hpp"

namespace vw::game {

namespace {
// Right of the wizard, who stands left of centre, so that the lament above him stays in view.
constexpr Rect2 CARD{{520, 36}, {720, 648}};
constexpr float DIM = 0.55f;
// The card comes in: a fade and a small grow about its centre.
constexpr double INTRO_TIME = 0.3;
// The size at the first frame, as a share of the full size; come_in takes it from here to 1.
constexpr double INTRO_SCALE = 0.9;
constexpr const char* NEW_BEST_TEXT = "New best!";
constexpr double CAPTION_LEFT = 96.0; // right of the button's icon

// The rounded card the report sits on.
class Card : public Control {
  public:
    Card() : Control("card"), art_(art::texture(ui_art::CARD)) {}
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override {
        draw_nine_patch(q, art_.get(), xf, {{}, size()}, ui_art::CARD_MARGIN, ui_art::CARD_MARGIN,
                        mod * self_modulate(), z_index());
    }

  private:
    Texture art_;
};

// The label starts empty and spans the whole card, from x 520 to 1240, so its centred text stays
// in the middle of the card at any length.
Label* line(Node& parent, const char* name, int font, double y, double h) {
    auto* lbl = parent.make_child<Label>(name, "", font);
    lbl->set_align(Align::Center);
    lbl->set_shadow(true);
    lbl->set_position({CARD.position.x, y});
    lbl->set_size({CARD.size.x, h});
    return lbl;
}

TextureButton* button(Node& parent, const char* name, std::string_view picture, Vec2 at) {
    auto* btn = parent.make_child<TextureButton>(name);
    ui_art::picture_button(*btn, picture);
    btn->set_position(at);
    return btn;
}

TextureButton* continue_button(Node& parent, const char* name, std::string_view picture, double y) {
    TextureButton* btn = button(parent, name, picture, {CARD.center().x - 220, y});
    // The caption must be the button's first child, because caption_of finds it by that place.
    // Anything added to the button has to come after it.
    auto* caption = btn->make_child<Label>(std::string(name) + "_lbl", "", FONT_BUTTON);
    caption->set_align(Align::Center);
    ui_art::pill_caption(*caption);
    caption->set_position({CAPTION_LEFT, 0});
    // The width is what remains after the icon on the left and a margin of 16 on the right: a
    // button 440 wide would leave 328. The button needs its picture first, since its size is read
    // here.
    caption->set_size({btn->size().x - CAPTION_LEFT - 16, btn->size().y});
    return btn;
}

// Any value other than EASIER and NORMAL reads as Harder.
const char* difficulty_text(DIFFICULTY difficulty) {
    return difficulty == DIFFICULTY::EASIER   ? "Difficulty: Easier"
           : difficulty == DIFFICULTY::NORMAL ? "Difficulty: Normal"
                                              : "Difficulty: Harder";
}

// A continue at its limit stays off and red for the rest of the run.
void spend_if_at_limit(TextureButton& btn, int64_t used, int64_t limit) {
    // Two uses of a limit of two count as spent. With uses left, the button is not touched, so
    // this never switches one back on.
    if (used < limit) return;
    btn.set_disabled(true);
    ui_art::spend(btn, caption_of(btn));
}

// The arguments pass through C varargs unchecked, so each must have exactly the type its format
// names; fill_texts casts its integers for that reason. A text longer than 95 characters is cut
// off.
template <class... Args> void set_formatted(Label& lbl, const char* format, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    lbl.set_text(text);
}
} // namespace

// The cast is not checked, so only buttons made by continue_button may be passed. The Home and
// Retry buttons are given no caption.
Label& caption_of(const TextureButton& btn) {
    return *static_cast<Label*>(btn.child(0));
}

EndScreen::EndScreen() : CanvasLayer("canvas_end_screen", layer_number(LAYER::END_SCREEN)) {
    backdrop_ = make_child<Backdrop>("backdrop", Color{0, 0, 0, DIM}); // black: it only darkens
    report_ = make_child<Node2D>("report");
    auto* card = report_->make_child<Card>();
    card->set_position(CARD.position);
    card->set_size(CARD.size);
    curr_score = line(*report_, "curr_score", FONT_SCORE, 58, 90);
    best_score = line(*report_, "best_score", FONT_BUTTON, 152, 36);
    new_best_lbl = report_->make_child<Label>("new_best_lbl", NEW_BEST_TEXT, FONT_BUTTON);
    new_best_lbl->set_color(ui_art::TOME_GOLD);
    new_best_lbl->set_shadow(true);
    // Sets the label's right edge 48 inside the card's, at x 1192, so a label 150 wide starts at
    // 1042. This works because the text was given when the label was made, so its size is already
    // known.
    new_best_lbl->set_position({CARD.position.x + CARD.size.x - new_best_lbl->size().x - 48, 152});
    level_reached = line(*report_, "level_reached", FONT_BUTTON, 190, 36);
    curr_difficulty_lbl = line(*report_, "curr_difficulty_lbl", FONT_BUTTON, 228, 36);
    continue_lbl = line(*report_, "continue_lbl", FONT_BODY, 282, 30);
    continue_lbl->set_color(ui_art::MESSAGE_BLUE);
    watch_ad_btn = continue_button(*report_, "watch_ad_btn", "btn_continue_ad", 322);
    bonus_heart_btn = continue_button(*report_, "bonus_heart_btn", "btn_continue_heart", 430);
    home_btn = button(*report_, "home_btn", "btn_home", {CARD.center().x - 128, 552});
    retry_btn = button(*report_, "retry_btn", "btn_retry", {CARD.center().x + 24, 552});
    intro_ = make_child<Tween>("intro_tween");
}

void EndScreen::ready() {
    continue_lbl->set_text(CONTINUE_TEXT);
    home_btn->pressed.connect(this, [this] { on_home_btn_pressed(); });
    retry_btn->pressed.connect(this, [this] { on_retry_btn_pressed(); });
    watch_ad_btn->pressed.connect(this, [this] { on_watch_ad_pressed(); });
    bonus_heart_btn->pressed.connect(this, [this] { on_bonus_heart_pressed(); });
    // Hidden until the first show, although all the nodes exist from the start.
    set_visible(false);
}

void EndScreen::fill_texts() {
    const GameState& gs = *GAMESTATE;
    // The scores are shown without a fraction, rounded by the format: 1234 reads "Score: 1234".
    set_formatted(*curr_score, "Score: %.0f", gs.stats.score);
    set_formatted(*best_score, "Best: %.0f", gs.rules.highscore);
    // The cast makes the argument fit %lld on platforms where int64_t is a plain long.
    set_formatted(*level_reached, "Level reached: %lld", static_cast<long long>(gs.stats.level));
    curr_difficulty_lbl->set_text(difficulty_text(gs.rules.selected_difficulty));
    set_formatted(caption_of(*watch_ad_btn), "Watch an ad - %d/%d",
                  static_cast<int>(gs.stats.times_seen_rewarded_ad),
                  static_cast<int>(gs.times_seen_rewarded_ad_limit));
    set_formatted(caption_of(*bonus_heart_btn), "Bonus heart - %d/%d",
                  static_cast<int>(gs.stats.bonus_hearts_used),
                  static_cast<int>(gs.bonus_hearts_limit));
}

void EndScreen::show() {
    // The texts are filled before the layer becomes visible, so the figures of an earlier run
    // never appear.
    fill_texts();
    new_best_lbl->set_visible(GAMESTATE->stats.is_new_highscore);
    set_visible(true);
    come_in();
    const GameState& gs = *GAMESTATE;
    spend_if_at_limit(*bonus_heart_btn, gs.stats.bonus_hearts_used, gs.bonus_hearts_limit);
    spend_if_at_limit(*watch_ad_btn, gs.stats.times_seen_rewarded_ad,
                      gs.times_seen_rewarded_ad_limit);
    trace_screen("end_screen", true);
    // Comes last, because it records which continues are enabled, and that is settled only by the
    // two checks above.
    trace_shown();
}

// The buttons answer from the first frame; only the look eases in.
void EndScreen::come_in() {
    auto at = [this](double t) {
        double s = INTRO_SCALE + (1.0 - INTRO_SCALE) * t;
        report_->set_scale({s, s});
        // Scaling works from the node's origin, so this shift holds the card's centre still. At
        // the start the scale is 0.9 and the centre (880, 360) moves by (88, 36): 880 * 0.9 + 88
        // is 880 again.
        report_->set_position(CARD.center() * (1.0 - s));
        report_->set_modulate({1, 1, 1, static_cast<float>(t)});
        backdrop_->set_modulate({1, 1, 1, static_cast<float>(t)});
    };
    // Sets the starting look at once, so the card is not drawn at full size and strength before
    // the tween's first step.
    at(0.0);
    // Clears the entrance of an earlier show, so that two of them never drive the card together.
    intro_->remove_all();
    intro_->interpolate("come_in", INTRO_TIME, Trans::Quad, Ease::Out, at);
    intro_->start();
}

// Reads the labels and buttons themselves rather than GAMESTATE, so the trace tells what the
// player sees.
void EndScreen::trace_shown() const {
    TraceLine line("end_screen");
    if (!line) return;
    line.str("score_text", curr_score->text())
        .str("best_text", best_score->text())
        .str("level_text", level_reached->text())
        .str("difficulty_text", curr_difficulty_lbl->text())
        .str("ad_caption", caption_of(*watch_ad_btn).text())
        .str("heart_caption", caption_of(*bonus_heart_btn).text())
        .boolean("ad_enabled", !watch_ad_btn->disabled())
        .boolean("heart_enabled", !bonus_heart_btn->disabled())
        .str("prompt", continue_lbl->text());
}

void EndScreen::hide() {
    // A call on a hidden screen does nothing, so the trace gets one closing line for each time the
    // screen was shown.
    if (!visible()) return;
    set_visible(false);
    trace_screen("end_screen", false);
}

void EndScreen::disable_btns() {
    for (TextureButton* b : {watch_ad_btn, bonus_heart_btn, home_btn, retry_btn})
        b->set_disabled(true);
}

// The card fades out as it stood before the press, under the title or the loader that comes, so
// its buttons going dim never shows as a step of its own.
void EndScreen::leave_screen() {
    art::fade_out_scene(*tree());
    // With all four buttons off, a second press during the fade cannot start another way out.
    disable_btns();
}

void EndScreen::on_home_btn_pressed() {
    AUDIO->play_fx(Fx::button);
    leave_screen();
    GAMESTATE->leave_run(GameState::Leave::Home);
}

void EndScreen::on_retry_btn_pressed() {
    AUDIO->play_fx(Fx::button);
    leave_screen();
    GAMESTATE->leave_run(GameState::Leave::Retry);
}

// The run goes on only when the advertising service reports the reward; the button stays on,
// so a player whose advert never came may ask again.
void EndScreen::on_watch_ad_pressed() {
    AUDIO->play_fx(Fx::button);
    // Set before the request, so the player already has an explanation on screen if no advert
    // appears.
    continue_lbl->set_text(CONTINUE_AD_TEXT);
    MONETIZE_ADS->show_ad_reward_vid();
}

// The button is not switched off here. The next show compares the uses with the limit and turns it
// off once they are spent.
void EndScreen::on_bonus_heart_pressed() {
    AUDIO->play_fx(Fx::button);
    GAMESTATE->continue_game_with_extra_life(false);
}

} // namespace vw::game
