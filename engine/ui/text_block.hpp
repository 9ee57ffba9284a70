#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/draw/texture.hpp"
#include "engine/ui/font.hpp"

struct SDL_Surface;

namespace vw {

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
};
using TextLineRuns = std::vector<TextRun>;

// Plain text: one white run a line (empty on an empty line), split at each line break, written
// over `out` so that its storage is reused.
void plain_lines(std::string_view text, std::vector<TextLineRuns>& out);
// The small colour markup: [color=#rrggbb]..[/color], [b]..[/b], and [lb] for a literal '['.
// Anything else in brackets stays as text.
std::vector<TextLineRuns> markup_lines(std::string_view text);
// Escapes '[' so that outside text shows as it is inside markup.
std::string escape_markup(std::string_view text);

enum class Align { Left, Center };

// A block of text measured at once and rendered into one texture on first use after a change,
// so a steady frame draws it without touching the font.
class TextBlock {
  public:
    void set_text(std::string_view text, bool markup);
    const std::string& text() const { return text_; }
    // The text as shown: markup tags gone, lines joined by line breaks.
    std::string shown_text() const;
    void set_font_size(int size);
    int font_size() const { return size_; }
    void set_align(Align a);
    void set_shadow(bool on);
    // Lines wider than `px` break at their last blank that fits, and the rest goes on the next
    // line without the blanks at the break; a line's leading blanks stay. 0: no wrapping.
    void set_wrap_width(int px);

    // Widest shown line by the number of shown lines times the line height.
    Vec2 size() const { return size_px_; }
    size_t line_count() const { return shown_lines().size(); }

    // Draws the block with its top-left at `at`, tinted by mod, with a soft dark shadow if set.
    void draw(RenderQueue& q, const Transform2D& xf, Vec2 at, const Color& mod, int z);

  private:
    // Unwrapped text is shown as it is, with no copy that a changing score would reallocate.
    const std::vector<TextLineRuns>& shown_lines() const {
        return wrap_width_ > 0 ? shown_ : lines_;
    }
    void measure();
    void render();
    SDL_Surface* compose() const;

    std::string text_;
    bool markup_ = false;
    std::vector<TextLineRuns> lines_;
    std::vector<TextLineRuns> shown_; // lines_ as wrapped, when they are
    int wrap_width_ = 0;
    int size_ = FONT_BODY;
    Align align_ = Align::Left;
    bool shadow_ = false;
    Vec2 size_px_{};
    Texture texture_;
    bool dirty_ = true;
};

} // namespace vw
