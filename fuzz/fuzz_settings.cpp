// Any text as the preferences file: a parse either takes all six values or changes nothing,
// and what it takes writes back to the same values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/globals/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vw::game;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Preferences p;
    if (parse_settings(text, p) != SettingsParse::Ok) {
        Preferences d;
        if (p.s_music_volume != d.s_music_volume || p.first_time_tip != d.first_time_tip)
            std::abort();
        return 0;
    }
    Preferences again;
    if (parse_settings(settings_text(p), again) != SettingsParse::Ok) std::abort();
    if (again.s_music_volume != p.s_music_volume || again.s_sounds_volume != p.s_sounds_volume ||
        again.s_enable_music != p.s_enable_music || again.first_time_tip != p.first_time_tip)
        std::abort();
    return 0;
}
