/*
 * Fits a TextBlock into a Control: setters that change the text's measure hand the value to the
 * block and then refit the rectangle, while draw() and shown_text() place and colour the text by
 * the same rules.
 */
#include "engine/ui/label.hpp"

#include "engine/core/trace.hpp"

namespace vw {

Label::Label(std::string name, std::string text, int font_size) : Control(std::move(name)) {
    block_.set_font_size(font_size);
    set_text(text);
}

Label::Label(std::string name, Markup) : Control(std::move(name)), markup_(true) {
    // set_text() reads markup_, which the initialiser list has already set.
    set_text({});
}

void Label::set_text(std::string_view text) {
    block_.set_text(text, markup_);
    refit();
}

void Label::set_font_size(int size) {
    block_.set_font_size(size);
    refit();
}

void Label::set_wrap_width(int px) {
    block_.set_wrap_width(px);
    refit();
}

void Label::set_align(Align a) {
    align_ = a;
    block_.set_align(a);
}

// A label grows to hold its text; a bigger rectangle set by its owner stays.
void Label::refit() {
    // Text that gets shorter leaves the rectangle as it was, so a centred label then centres in
    // the wider space.
    set_size(size());
}

Vec2 Label::text_at() const {
    // Text of 120 by 24 centred in 200 by 40 starts at (40, 8); any other alignment starts at the
    // top left corner.
    return align_ == Align::Center ? (size() - block_.size()) / 2.0 : Vec2{};
}

void Label::draw(RenderQueue& q, const Transform2D& xf, const Color& mod) {
    block_.draw(q, xf, text_at(), mod * self_modulate() * color_, z_index());
}

std::optional<Control::ShownText> Label::shown_text() const {
    if (text().empty()) return std::nullopt;
    return ShownText{{global_transform().xform(text_at()), block_.size()},
                     inherited_modulate() * self_modulate() * color_};
}

void Label::describe(TraceLine& line) const {
    Control::describe(line);
    line.str("text", text());
}

void RichText::describe(TraceLine& line) const {
    Label::describe(line);
    line.str("shown", block_.shown_text());
}

} // namespace vw
