/*
 * Carries a panel from opening to closing, while the derived panel adds only its own steps.
 * ready() resets the shared state and calls open(), which starts the fade-in through
 * open_shared(). A press of back raises `should_free`, locks the controls and starts the fade-out.
 * Both fades report to the same completion handler, and that flag is what tells it to close the
 * panel.
 */
#include "game/ui/panel.hpp"

#include "engine/core/trace.hpp"
#include "engine/ui/range.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/layers.hpp"
#include "game/globals/services.hpp"
#include "game/ui/panel_art.hpp"
#include "game/ui/screen_trace.hpp"

namespace vw::game {

namespace {
// Walks the whole subtree, the node itself included, so buttons nested in a row or box are reached
// too.
void set_disabled_under(Node& n, bool on) {
    if (auto* b = dynamic_cast<BaseButton*>(&n)) b->set_disabled(on);
    if (auto* s = dynamic_cast<HSlider*>(&n)) s->set_disabled(on);
    for (const auto& child : n.children())
        set_disabled_under(*child, on);
}
} // namespace

Panel::Panel(std::string name, const char* screen)
    : CanvasLayer(std::move(name), layer_number(LAYER::PANEL)), screen_(screen) {
    backdrop = make_child<Backdrop>("panel_backdrop", panel_art::BACKDROP);
    explosion = make_child<Particles>("explosion");
    panel_art::explosion(*explosion);
    explosion->set_emitting(false);
    tween = make_child<Tween>("tween");
    controls = make_child<Control>("controls");
    controls->set_size(backdrop->size());
    auto* card = controls->make_child<TextureRect>("card");
    panel_art::card(*card);
    btn_back =
        panel_art::picture_button(*controls, "btn_back", "Art/UI/btn_back", panel_art::BACK_AT);
    btn_back->set_cancel(true);
    tween->tween_completed.connect([this](const std::string&) { on_tween_completed(); });
    on_press(*btn_back, [this] { btn_back_pressed(); });
}

void Panel::ready() {
    should_free = false;
    closed_ = false;
    // A kept panel returns with its buttons and sliders still disabled by the last closing. A
    // control that must start disabled has to be set so in open(), after this.
    set_controls_disabled(false);
    tween->remove_all();
    open();
}

void Panel::open_shared() {
    explosion->set_emitting(true);
    explosion->restart();
    fade("fade_in", 0.0, 1.0);
    trace_screen(screen_, "opened");
}

void Panel::on_press(BaseButton& button, std::function<void()> action) {
    button.pressed.connect([action = std::move(action)] {
        AUDIO->play_fx(Fx::button);
        action();
    });
}

// The press itself stays with the back button, so nothing under the panel sees it.
void Panel::btn_back_pressed() {
    should_free = true;
    set_controls_disabled(true);
    disable_for_closing();
    fade("fade_out", 1.0, 0.0);
}

void Panel::set_controls_disabled(bool on) {
    set_disabled_under(*controls, on);
}

void Panel::fade(const char* key, double from, double to) {
    Control* group = controls;
    tween->interpolate_value(key, from, to, FADE_TIME, Trans::Linear, Ease::InOut,
                             [group](double a) {
                                 // Only the alpha is replaced, so a tint on the group survives the
                                 // fade.
                                 Color c = group->modulate();
                                 c.a = static_cast<float>(a);
                                 group->set_modulate(c);
                             });
    tween->start();
}

void Panel::on_tween_completed() {
    if (!should_free || closed_) return;
    // Set before the signal goes out, so a further notice before the queued free takes effect
    // cannot emit `panel_closed` again.
    closed_ = true;
    trace_screen(screen_, "closed");
    panel_closed.emit();
    queue_free();
}

} // namespace vw::game
