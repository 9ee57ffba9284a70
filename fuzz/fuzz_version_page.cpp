// Any bytes as the version-info page: a version is read only after the marker, begins with a 1
// and is at most the ten characters of its field.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/ui/version_page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vw::game;
    std::string_view page(reinterpret_cast<const char*>(data), size);
    std::optional<int64_t> v = read_page_version(page);
    if (!v) return 0;
    if (page.find(VERSION_MARKER) == std::string_view::npos) std::abort();
    // "1." then at most eight more digits.
    if (*v < 1 || *v > 199999999) std::abort();
    return 0;
}
