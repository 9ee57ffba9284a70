// Any text as the equipment file: the lists that come out are never empty and hold catalogue
// keys only, each once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/globals/settings.hpp"

namespace {
void check(const std::vector<int64_t>& keys, int64_t count) {
    if (keys.empty()) std::abort();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] < 0 || keys[i] >= count) std::abort();
        if (std::find(keys.begin() + i + 1, keys.end(), keys[i]) != keys.end()) std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vw::game;
    Equipment e;
    parse_equipment(std::string_view(reinterpret_cast<const char*>(data), size), e);
    check(e.hats_equipped, HAT_TYPE_COUNT);
    check(e.wands_equipped, WAND_TYPE_COUNT);
    Equipment again;
    if (parse_equipment(equipment_text(e), again) != EquipmentParse::Ok ||
        again.hats_equipped != e.hats_equipped || again.wands_equipped != e.wands_equipped)
        std::abort();
    return 0;
}
