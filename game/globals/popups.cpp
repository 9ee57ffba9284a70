/*
 * Builds and places the error and notice windows. s_error and s_notif fill in a popup and hang it
 * under GAMESTATE; its ready() then lets the subclass build and size the window before shifting it
 * clear of earlier popups. Hiding the window queues the popup for deletion.
 */
#include "game/globals/popups.hpp"

#include <algorithm>

#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/ui/box.hpp"
#include "engine/ui/label.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/layers.hpp"
#include "game/globals/settings.hpp"

namespace vw::game {

namespace {
constexpr double CANVAS_MID_X = Settings::MAIN_RES.x / 2;
// A popup raised while others still show steps down and right of them, so each can be seen.
constexpr Vec2 STACK_STEP{28, 28};

// The popups raised before `self` that still show.
int popups_under(const Node& self) {
    // Siblings are walked in child order up to `self`, so later popups don't count, nor do those
    // already queued for deletion. Without a parent the result is 0.
    const Node* parent = self.parent();
    int n = 0;
    for (size_t i = 0; parent && i < parent->child_count(); ++i) {
        const Node* c = parent->child(i);
        if (c == &self) break;
        if (dynamic_cast<const MessagePopup*>(c) && !c->is_queued_for_deletion()) ++n;
    }
    return n;
}
const char* HINT_COLOR = "#ff5d5d";
} // namespace

// "Globals/pop_gs_error" becomes "pop_gs_error". With no slash, rfind's npos plus 1 wraps to 0 and
// the whole name is kept.
MessagePopup::MessagePopup(std::string_view scene, const char* kind)
    : CanvasLayer(std::string(scene.substr(scene.rfind('/') + 1)), layer_number(LAYER::POPUP)),
      kind_(kind), window_(make_child<Popup>("window")) {}

void MessagePopup::ready() {
    window_->popup_hide.connect(this, [this] {
        trace("popup_closed").str("kind", kind_);
        del_self();
    });
    // This has to run before the rectangle is read, since it gives the window its size. Only the y
    // it chose survives: x is recomputed to centre the window. With two popups still showing
    // underneath, the window then moves 56 right and 56 down.
    show_message();
    Rect2 r = window_->global_rect();
    window_->set_position(Vec2{CANVAS_MID_X - r.size.x / 2, r.position.y} +
                          STACK_STEP * popups_under(*this));
    trace("popup")
        .str("kind", kind_)
        .str("text", errtxt)
        .integer("lines", line_count())
        .num("w", r.size.x)
        .num("h", r.size.y)
        .num("x", window_->position().x)
        .num("y", window_->position().y);
}

void MessagePopup::describe(TraceLine& line) const {
    window_->describe(line);
    line.str("kind", kind_).str("text", errtxt).integer("lines", line_count());
}

void ErrorPopup::show_message() {
    window()->style().border = Color::from_hex("ff7b7b");
    auto* box = window()->make_child<VBox>("box", 12.0);
    auto* message = box->make_child<Label>("message", errtxt);
    message->set_align(Align::Center);
    auto* hint = box->make_child<Label>("hint", POPUP_HINT);
    hint->set_align(Align::Center);
    hint->set_color(Color::from_hex("b8adf0"));
    box->fit();
    window()->popup_centered(box->size());
}

int ErrorPopup::line_count() const {
    // Counts line breaks plus one, so an empty message is one line.
    return static_cast<int>(std::count(errtxt.begin(), errtxt.end(), '\n')) + 1;
}

void NotifPopup::show_message() {
    // The clamped value is written back so that line_count() reports what was used: 0 becomes 1
    // and 40 becomes 12.
    nmbr_of_lines = std::clamp(nmbr_of_lines, 1, MAX_LINES);
    const Font* font = Font::get(FONT_BODY);
    double w = font ? font->line_width(errtxt) : 0.0;
    double h = font ? font->line_height() : FONT_BODY;
    auto* text = window()->make_child<RichText>("text");
    text->set_align(Align::Center);
    // The message is shown as it is, brackets and all.
    text->set_text("[color=#ffffff]" + escape_markup(errtxt) + "[/color]\n[b][color=" + HINT_COLOR +
                   "]" + POPUP_HINT + "[/color][/b]");
    // With a line height of 20 and 3 lines the window is 80 high: 60 for the message and 20 for
    // the hint.
    Vec2 size{w, h + h * nmbr_of_lines};
    text->set_position({(size.x - text->size().x) / 2, 0});
    window()->set_content_size(text->size());
    window()->set_position({0, top});
    window()->popup(size);
}

int NotifPopup::line_count() const {
    return nmbr_of_lines;
}

void s_error(const std::string& errtxt) {
    if (!GAMESTATE) return;
    auto popup = std::make_unique<ErrorPopup>();
    // The text is set before add_child because ready() reads it to build the window.
    popup->errtxt = errtxt;
    GAMESTATE->add_child(std::move(popup));
}

void s_notif(const std::string& notiftxt, int lines, double top) {
    if (!GAMESTATE) return;
    auto popup = std::make_unique<NotifPopup>();
    popup->errtxt = notiftxt;
    popup->nmbr_of_lines = lines;
    popup->top = top;
    GAMESTATE->add_child(std::move(popup));
}

} // namespace vw::game
