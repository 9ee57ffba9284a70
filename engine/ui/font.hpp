#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace vw {

// The game's face; the fallback ships with every Debian desktop (fonts-dejavu-core).
inline constexpr const char* DEFAULT_FONT = "Fonts/Quicksand-Bold.ttf";
inline constexpr const char* FALLBACK_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline constexpr int FONT_BODY = 20;
inline constexpr int FONT_BUTTON = 28;
inline constexpr int FONT_HEADING = 44;
inline constexpr int FONT_SCORE = 72;

// One face at one size, opened once per runtime on the main thread and kept by it. Needs no
// video: measurement works headless.
class Font {
  public:
    // Null when neither font file opens.
    static const Font* get(int size, bool bold = false);

    // Distance between two baselines: one line of text fits in it.
    int line_height() const;
    // Width of the text set as one single line: line breaks take no room.
    int line_width(std::string_view text) const;
    TTF_Font* handle() const { return ttf_; }

    explicit Font(TTF_Font* ttf) : ttf_(ttf) {}
    ~Font(); // with the runtime
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

  private:
    TTF_Font* ttf_;
    // Measured on the main thread only; one kept buffer spares an allocation per line.
    mutable std::string one_line_;
};

// The faces opened so far, by size and boldness. Kept by the runtime.
struct FontFaces {
    std::map<std::pair<int, bool>, std::unique_ptr<Font>> by_size;
};

} // namespace vw
