#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vw::io {

// Parses JSON text without throwing; nothing when the text is not JSON.
std::optional<nlohmann::json> parse_json(std::string_view text);

// The value as one line of JSON text followed by a line break, members in insertion order. Reals
// are written so that they read back as the same number.
std::string json_line(const nlohmann::ordered_json& value);

} // namespace vw::io
