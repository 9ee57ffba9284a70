#include "engine/ui/text_block.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace vw {

namespace {
// A few faint offset copies of the text under it read as a soft shadow without a blur pass.
struct ShadowCopy {
    int x, y;
};
constexpr ShadowCopy SHADOW_COPIES[] = {{1, 2}, {2, 3}, {3, 3}, {2, 1}};
constexpr int SHADOW_REACH = 3;       // the farthest copy, in pixels right and down
constexpr double SHADOW_ALPHA = 0.22; // each copy's opacity

// How much of what is under it one black copy lets through, by the text's alpha there, in 1/65536.
const std::array<uint32_t, 256>& shadow_keep() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (int a = 0; a < 256; ++a)
            t[a] = static_cast<uint32_t>((1.0 - SHADOW_ALPHA * a / 255.0) * 65536.0 + 0.5);
        return t;
    }();
    return table;
}

// The text's alpha at (x, y), zero outside it (RGBA32: alpha is the fourth byte).
uint8_t alpha_at(const SDL_Surface& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return 0;
    return static_cast<const uint8_t*>(s.pixels)[y * s.pitch + x * 4 + 3];
}

// The text over its shadow copies, composed once into one picture as the canvas would blend
// them one by one: drawn, it is one quad instead of five. Takes the text's surface; returns it
// unchanged when no room can be had for the larger one.
SDL_Surface* with_shadow(SDL_Surface* text) {
    SDL_Surface* out = make_rgba_surface(text->w + SHADOW_REACH, text->h + SHADOW_REACH);
    if (!out) return text;
    const auto& keep_of = shadow_keep();
    for (int y = 0; y < out->h; ++y) {
        auto* row = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < out->w; ++x) {
            uint64_t keep = 65536; // what the copies let through
            for (const ShadowCopy& c : SHADOW_COPIES)
                keep = keep * keep_of[alpha_at(*text, x - c.x, y - c.y)] >> 16;
            uint32_t ta = alpha_at(*text, x, y);
            // Coverage in 1/(255 * 65536): the text's, then the shadow's share of the rest.
            uint64_t a = ta * 65536 + (255 - ta) * (65536 - keep);
            uint8_t* px = row + x * 4;
            if (a == 0) continue;
            const uint8_t* src =
                ta ? static_cast<const uint8_t*>(text->pixels) + y * text->pitch + x * 4 : nullptr;
            // The shadow is black: the colour is the text's, weighed by its share of the cover.
            for (int ch = 0; ch < 3; ++ch)
                px[ch] =
                    src ? static_cast<uint8_t>((uint64_t{src[ch]} * ta * 65536 + a / 2) / a) : 0;
            px[3] = static_cast<uint8_t>((a + 32768) >> 16);
        }
    }
    SDL_FreeSurface(text);
    return out;
}

bool parse_hex_color(std::string_view hex, Color& out) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    // isxdigit of a byte above 0x7f as a negative char is undefined: ask of it as unsigned.
    auto hex_digit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), hex_digit)) return false;
    out = Color::from_hex(std::string(hex).c_str());
    return true;
}

struct MarkupState {
    std::vector<Color> colors{Color::white()};
    int bold = 0;
    std::vector<TextLineRuns> lines{TextLineRuns{}};

    void add(std::string_view text) {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n') continue;
            append(text.substr(start, i - start));
            if (i < text.size()) lines.emplace_back();
            start = i + 1;
        }
    }
    void append(std::string_view piece) {
        if (piece.empty()) return;
        auto& line = lines.back();
        bool b = bold > 0;
        if (!line.empty() && line.back().color == colors.back() && line.back().bold == b)
            line.back().text += piece;
        else
            line.push_back({std::string(piece), colors.back(), b});
    }
    // Applies a known tag; false leaves it to be shown as text.
    bool tag(std::string_view t) {
        Color c;
        if (t == "b")
            ++bold;
        else if (t == "/b" && bold > 0)
            --bold;
        else if (t == "/color" && colors.size() > 1)
            colors.pop_back();
        else if (t == "lb")
            add("[");
        else if (t.starts_with("color=") && parse_hex_color(t.substr(6), c))
            colors.push_back(c);
        else
            return false;
        return true;
    }
};

int line_width(const TextLineRuns& line, int size) {
    int w = 0;
    for (auto& run : line)
        if (const Font* f = Font::get(size, run.bold)) w += f->line_width(run.text);
    return w;
}

// The bytes [from, to) of a line, its runs cut to them.
TextLineRuns slice(const TextLineRuns& line, size_t from, size_t to) {
    TextLineRuns out;
    size_t at = 0;
    for (const TextRun& run : line) {
        size_t a = std::max(from, at), b = std::min(to, at + run.text.size());
        if (a < b) out.push_back({run.text.substr(a - at, b - a), run.color, run.bold});
        at += run.text.size();
    }
    return out;
}

// Appends `line` to `out` broken into lines no wider than `width` where it can be: after a
// word, the blanks at a break dropped. A word wider than `width` stands on a line of its own.
void wrap_line(const TextLineRuns& line, int width, int size, std::vector<TextLineRuns>& out) {
    std::string text;
    for (const TextRun& run : line)
        text += run.text;
    constexpr size_t none = std::string::npos;
    size_t start = 0;
    while (start != none) {
        if (line_width(slice(line, start, text.size()), size) <= width) break;
        size_t fit = none; // the end of the last word that fits, or of the first word
        size_t word = text.find_first_not_of(' ', start);
        while (word != none) {
            size_t end = text.find(' ', word);
            if (end == none || (fit != none && line_width(slice(line, start, end), size) > width))
                break;
            fit = end;
            word = text.find_first_not_of(' ', end);
        }
        if (fit == none) break;
        out.push_back(slice(line, start, fit));
        start = text.find_first_not_of(' ', fit);
    }
    if (start != none) out.push_back(slice(line, start, text.size()));
}

SDL_Surface* render_run(const TextRun& run, int size) {
    const Font* f = Font::get(size, run.bold);
    if (!f || run.text.empty()) return nullptr;
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    SDL_Color c{byte(run.color.r), byte(run.color.g), byte(run.color.b), 255};
    return TTF_RenderUTF8_Blended(f->handle(), run.text.c_str(), c);
}
} // namespace

void plain_lines(std::string_view text, std::vector<TextLineRuns>& out) {
    size_t count = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        if (out.size() == count) out.emplace_back();
        TextLineRuns& line = out[count++];
        line.resize(1);
        line[0].text.assign(text.substr(start, i - start));
        line[0].color = Color::white();
        line[0].bold = false;
        start = i + 1;
    }
    out.resize(count);
}

std::vector<TextLineRuns> markup_lines(std::string_view text) {
    MarkupState s;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('[', i);
        size_t close = open == std::string_view::npos ? open : text.find(']', open);
        if (close == std::string_view::npos) {
            s.add(text.substr(i));
            break;
        }
        s.add(text.substr(i, open - i));
        if (!s.tag(text.substr(open + 1, close - open - 1)))
            s.add(text.substr(open, close - open + 1));
        i = close + 1;
    }
    return std::move(s.lines);
}

std::string escape_markup(std::string_view text) {
    std::string out;
    for (char c : text)
        c == '[' ? out += "[lb]" : out += c;
    return out;
}

void TextBlock::set_text(std::string_view text, bool markup) {
    if (text == text_ && markup == markup_ && !lines_.empty()) return;
    text_.assign(text);
    markup_ = markup;
    if (markup)
        lines_ = markup_lines(text_);
    else
        plain_lines(text_, lines_);
    measure();
}

std::string TextBlock::shown_text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += '\n';
        for (const TextRun& run : lines_[i])
            out += run.text;
    }
    return out;
}

void TextBlock::set_font_size(int size) {
    if (size == size_) return;
    size_ = size;
    measure();
}

void TextBlock::set_align(Align a) {
    if (a == align_) return;
    align_ = a;
    dirty_ = true;
}

void TextBlock::set_wrap_width(int px) {
    if (px == wrap_width_) return;
    wrap_width_ = px;
    measure();
}

void TextBlock::measure() {
    shown_.clear();
    if (wrap_width_ > 0)
        for (const TextLineRuns& line : lines_)
            wrap_line(line, wrap_width_, size_, shown_);
    int w = 0;
    for (auto& line : shown_lines())
        w = std::max(w, line_width(line, size_));
    const Font* f = Font::get(size_);
    int lh = f ? f->line_height() : size_;
    size_px_ = {static_cast<double>(w),
                static_cast<double>(lh * std::max<size_t>(shown_lines().size(), 1))};
    dirty_ = true;
}

void TextBlock::set_shadow(bool on) {
    if (on == shadow_) return;
    shadow_ = on;
    dirty_ = true;
}

void TextBlock::render() {
    dirty_ = false;
    SDL_Surface* s = compose();
    if (s && shadow_) s = with_shadow(s);
    texture_ = s ? texture_from_surface(s, text_) : nullptr;
}

SDL_Surface* TextBlock::compose() const {
    auto w = static_cast<int>(size_px_.x), h = static_cast<int>(size_px_.y);
    const Font* f = Font::get(size_);
    if (w <= 0 || h <= 0 || !f) return nullptr;
    SDL_Surface* dst = make_rgba_surface(w, h);
    if (!dst) return nullptr;
    int lh = f->line_height();
    const std::vector<TextLineRuns>& lines = shown_lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = align_ == Align::Center ? (w - line_width(lines[i], size_)) / 2 : 0;
        for (auto& run : lines[i]) {
            SDL_Surface* s = render_run(run, size_);
            if (!s) continue;
            // Runs do not overlap: a straight copy keeps the glyph edges' alpha intact.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, static_cast<int>(i) * lh, s->w, s->h};
            SDL_BlitSurface(s, nullptr, dst, &at);
            x += s->w;
            SDL_FreeSurface(s);
        }
    }
    return dst;
}

void TextBlock::draw(RenderQueue& q, const Transform2D& xf, Vec2 at, const Color& mod, int z) {
    if (dirty_) render();
    if (!texture_) return;
    Vec2 sz{static_cast<double>(texture_->width), static_cast<double>(texture_->height)};
    q.push_quad(texture_.get(), xf, at, sz, 0, 0, 1, 1, mod, z);
}

} // namespace vw
