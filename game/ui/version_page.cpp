/*
 * Finds the latest version in the page's text and turns it into one comparable number.
 */
#include "game/ui/version_page.hpp"

#include <limits>

namespace vw::game {

int64_t joined_version_digits(std::string_view version) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    int64_t n = 0;
    for (char c : version) {
        if (c < '0' || c > '9') continue;
        // Tested before the multiplication, so n * 10 + 9 cannot overflow; a longer number stops
        // at MAX.
        if (n > (MAX - 9) / 10) return MAX; // a page never names this many digits
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<int64_t> read_page_version(std::string_view page) {
    size_t at = page.find(VERSION_MARKER);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view field = page.substr(at + VERSION_MARKER.size(), VERSION_FIELD_LEN);
    // Without a '<', find() gives npos and the whole field is kept.
    field = field.substr(0, field.find('<'));
    if (!field.starts_with("1.")) return std::nullopt;
    return joined_version_digits(field);
}

} // namespace vw::game
