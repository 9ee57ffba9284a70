/*
 * Opens font faces through SDL_ttf on first request, keeps them in the runtime's map by size and
 * boldness, and measures lines with them.
 */
#include "engine/ui/font.hpp"

#include <SDL_ttf.h>

#include "engine/core/runtime.hpp"
#include "engine/io/asset_path.hpp"

namespace vw {

namespace {
TTF_Font* open_face(int size) {
    if (TTF_Font* f = TTF_OpenFont(io::asset_path(DEFAULT_FONT).c_str(), size)) return f;
    return TTF_OpenFont(FALLBACK_FONT, size);
}
} // namespace

const Font* Font::get(int size, bool bold) {
    auto& faces = runtime().font_faces().by_size;
    auto key = std::make_pair(size, bold);
    if (auto it = faces.find(key); it != faces.end()) return it->second.get();
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* f = size > 0 ? open_face(size) : nullptr;
    // A failure is not stored, so the next request for this face tries again; a size of zero or
    // less never gets as far as the files.
    if (!f) return nullptr;
    // Synthetic bold works with whatever face the art brings.
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    return faces.emplace(key, std::make_unique<Font>(f)).first->second.get();
}

Font::~Font() {
    TTF_CloseFont(ttf_);
}

int Font::line_height() const {
    return TTF_FontLineSkip(ttf_);
}

int Font::line_width(std::string_view text) const {
    // SDL_ttf needs a terminated string, which a view does not promise, so the text is copied, and
    // "A\nB" is measured as "AB".
    one_line_.clear();
    for (char c : text)
        if (c != '\n' && c != '\r') one_line_ += c;
    int w = 0, h = 0;
    // A nonzero result means the measuring failed, and the width then counts as 0.
    if (one_line_.empty() || TTF_SizeUTF8(ttf_, one_line_.c_str(), &w, &h)) return 0;
    return w;
}

} // namespace vw
