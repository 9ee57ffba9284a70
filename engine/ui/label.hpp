#pragma once
#include <string>
#include <string_view>

#include "engine/ui/control.hpp"
#include "engine/ui/text_block.hpp"

namespace vw {

// Text in the interface: its minimum size is its measured text; it takes no touches.
class Label : public Control {
  public:
    explicit Label(std::string name = "Label", std::string text = {}, int font_size = FONT_BODY);

    // Takes a view so that a caller formatting into its own buffer allocates nothing.
    void set_text(std::string_view text);
    const std::string& text() const { return block_.text(); }
    void set_font_size(int size);
    int font_size() const { return block_.font_size(); }
    // Text alignment inside the control's rectangle, both ways.
    void set_align(Align a);
    void set_color(const Color& c) { color_ = c; }
    // White text on the sky reads best over a soft dark shadow.
    void set_shadow(bool on) { block_.set_shadow(on); }
    // See TextBlock::set_wrap_width.
    void set_wrap_width(int px);
    size_t line_count() const { return block_.line_count(); }

    Vec2 min_size() const override { return block_.size(); }
    std::optional<ShownText> shown_text() const override;
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override;
    void describe(TraceLine& line) const override;

  protected:
    struct Markup {};
    Label(std::string name, Markup);
    TextBlock block_;

  private:
    void refit();
    Vec2 text_at() const;

    bool markup_ = false;
    Align align_ = Align::Left;
    Color color_{};
};

// A label whose text carries the colour markup of TextBlock ([color=#rrggbb], [b], [lb]).
class RichText : public Label {
  public:
    explicit RichText(std::string name = "RichText") : Label(std::move(name), Markup{}) {}
    // Adds `shown`: the text without its markup.
    void describe(TraceLine& line) const override;
};

} // namespace vw
