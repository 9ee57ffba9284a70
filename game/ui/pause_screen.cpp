#include "game/ui/pause_screen.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/ui/panel_style.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/layers.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/title_screen.hpp"
#include "game/ui/ui_art.hpp"

namespace vw::game {

namespace {
constexpr Vec2 CARD_SIZE{520, 230};
constexpr Color SHADE{0.02f, 0.01f, 0.06f, 0.6f};

// The rounded window of the popups, drawn from generated shapes: nothing to load.
class PopupCard : public Control {
  public:
    PopupCard() : Control("card") {
        style_.fill = Color::from_hex("241747");
        style_.border = Color::from_hex("b3a4ff");
        style_.radius = 22.0;
    }
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override {
        draw_panel(q, xf, {{}, size()}, style_, mod * self_modulate(), z_index());
    }

  private:
    PanelStyle style_;
};

Label* centred(Control& card, const char* name, const char* text, int font, double y, double h) {
    auto* lbl = card.make_child<Label>(name, text, font);
    lbl->set_align(Align::Center);
    lbl->set_shadow(true);
    lbl->set_position({0, y});
    lbl->set_size({card.size().x, h});
    return lbl;
}
} // namespace

PauseScreen::PauseScreen() : CanvasLayer("pause_screen", layer_number(LAYER::PAUSE)) {
    set_runs_when_paused(true);
    make_child<ColorRect>("dim", Settings::MAIN_RES, SHADE);
    auto* card = make_child<PopupCard>();
    card->set_size(CARD_SIZE);
    card->set_position((Settings::MAIN_RES - CARD_SIZE) / 2.0);
    paused_lbl = centred(*card, "paused_lbl", TEXT, FONT_SCORE, 36, 100);
    hint_lbl = centred(*card, "hint_lbl", HINT, FONT_BUTTON, 146, 44);
    hint_lbl->set_color(ui_art::MESSAGE_BLUE);
    set_visible(false);
}

void PauseScreen::ready() {
    tree()->window_focus_changed.connect(this, [this](bool gained) { on_focus_changed(gained); });
}

void PauseScreen::on_focus_changed(bool gained) {
    if (!gained)
        pause();
    else if (!shown())
        resume();
}

bool PauseScreen::on_title() const {
    for (Node* n : tree()->group(TitleScreen::GROUP))
        if (!n->is_queued_for_deletion()) return true;
    return false;
}

void PauseScreen::pause() {
    if (tree()->paused()) return;
    tree()->set_paused(true);
    AUDIO->set_paused(true);
    SETTINGS->save_pending();
    set_visible(!on_title());
    trace("paused");
}

void PauseScreen::resume() {
    if (!tree()->paused()) return;
    set_visible(false);
    tree()->set_paused(false);
    AUDIO->set_paused(false);
    trace("resumed");
}

// While shown it has every touch and key; a tap or an Accept goes on.
bool PauseScreen::gui_input(const InputEvent& ev) {
    if (ev.type == InputEvent::Type::TouchDown || ev.type == InputEvent::Type::Accept) resume();
    return true;
}

// Paused on the title, a window back without word of its focus (restored, not raised) goes on
// at the first tap, which nothing else sees.
void PauseScreen::unhandled_input(const InputEvent& ev) {
    if (ev.type == InputEvent::Type::TouchDown) resume();
}

} // namespace vw::game
