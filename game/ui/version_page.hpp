#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vw::game {

// What the version-info page says before the latest version (ends with a blank).
inline constexpr std::string_view VERSION_MARKER = "Latest Vortel Wizard version: ";
// How many characters after the marker are read.
inline constexpr size_t VERSION_FIELD_LEN = 10;

// The digits of a version joined into one number, every other character skipped: "1.0.22" gives
// 1022. Versions are compared this way, not part by part, so 1.1.0 (110) is older than 1.0.21.
int64_t joined_version_digits(std::string_view version);

// The version the page names, as joined digits: the field after the first marker, cut at the
// first '<'. Nothing when the page has no marker or the field does not begin with "1.".
std::optional<int64_t> read_page_version(std::string_view page);

} // namespace vw::game
