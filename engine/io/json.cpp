#include "engine/io/json.hpp"

namespace vw::io {

std::optional<nlohmann::json> parse_json(std::string_view text) {
    auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string json_line(const nlohmann::ordered_json& value) {
    // Replace bad UTF-8 rather than throw: the game writes no text members, but a dump must
    // never fail.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace vw::io
