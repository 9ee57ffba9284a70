#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/io/save_cipher.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/progress.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

struct Preferences {
    bool s_enable_music = true;
    bool s_enable_sound = true;
    double s_music_volume = 0.4;
    double s_sounds_volume = 0.6;
    bool s_enable_screenshake = true;
    bool first_time_tip = true;
};

// Which hat types may appear in play and which wands the wizard may use. Neither list is ever
// empty and each holds catalogue keys only, each once.
struct Equipment {
    std::vector<int64_t> hats_equipped{Hats::HAT_12_KEY, Hats::HAT_4_KEY, Hats::HAT_6_KEY};
    std::vector<int64_t> wands_equipped{Hats::MAGUS_WAND_KEY};
};

// File contents, kept apart from the service so that every reader can be fed any bytes.
enum class SettingsParse { Ok, NotJson = 10, NotObject = 11, MissingKey = 12 };
SettingsParse parse_settings(std::string_view text, Preferences& out);
std::string settings_text(const Preferences& p);

enum class EquipmentParse { Ok, NotJson, NotObject };
// Takes each list that is present as an array, keeping catalogue keys once each in file order;
// a list that keeps nothing stays at its default.
EquipmentParse parse_equipment(std::string_view text, Equipment& inout);
std::string equipment_text(const Equipment& e);

// Overlays the non-zero values of the progress file on `inout`.
void read_progress(std::string_view bytes, Progress& inout);
std::string progress_bytes(const Progress& p);

// The mix-bus gain of a linear volume; silent (-inf dB) at 0 or below.
double volume_db(double linear);

// The cipher of the save files of the device with this identifier. Derive it once per process.
io::SaveCipher make_file_cipher(std::string_view device_id);

// The persistence service: shared constants, preferences, and the three save files. Memory is
// the truth: files are read only by start_up, and every save rewrites its whole file. The
// progress it loads and saves is the run state's, lent when the service is made.
class Settings : public Node, public Preferences, public Equipment {
    ServiceSlot<Settings> slot_{SETTINGS, this};

  public:
    // The project version of the build (CMakeLists.txt), shown by --version and the title.
    static constexpr const char* GAME_VERSION_INFO = VW_GAME_VERSION;
    // The reference canvas, the engine's.
    static constexpr Vec2 MAIN_RES{Camera2D::CANVAS_W, Camera2D::CANVAS_H};
    static constexpr const char* SETTINGS_FILE = "settings.save";
    static constexpr const char* DATA_FILE = "data.save";
    static constexpr const char* P_DATA_FILE = "p_data.save";

    Settings(const std::string& data_dir, io::SaveCipher cipher, Progress& progress);

    const std::string SETTINGS_SAVE_PATH;
    const std::string DATA_SAVE_PATH;
    const std::string P_DATA_SAVE_PATH;
    // The run state's progress values, which the progress file stores.
    Progress& progress;

    // Removes what saves killed half-way left behind, then loads preferences, applies them, then
    // progress, then equipment. Errors raise popups under GAMESTATE, which exists before.
    void start_up();
    // A notice when this session's files will not outlast it (a browser's choice).
    void tell_if_files_not_kept();

    void save_settings();
    bool load_settings();
    void apply_loaded_settings();
    // The volume preferences to the buses of AUDIO, when it is there.
    void set_audio_settings();
    void delete_save_file(const std::string& path);

    void save_data();
    void load_data();
    // Writes the progress if it has changed since it was last read or written (a run counts
    // its hats as it goes), so that nothing waits in memory while the window is away.
    void save_pending();
    bool save_equipment_data();
    void load_equipment_data();

  private:
    // What a save file gave: its text, or nothing.
    struct SaveRead {
        std::optional<std::string> text;
        // The defaults were written in place of a missing or damaged file.
        bool rewritten = false;
    };
    // Reads the save file at `path`. A missing one gets `write_defaults`; one that cannot be read
    // raises `open_failed` with the error number, and if it is damaged it is deleted and gets
    // `write_defaults` too.
    SaveRead read_or_recover(const std::string& path, const char* open_failed,
                             const std::function<void()>& write_defaults);
    // A save file that was read but holds no valid content: raises `popup` and deletes it.
    void discard_invalid(const std::string& path, const std::string& popup);
    int read_save(const std::string& path, std::string& plain);
    int write_save(const std::string& path, std::string_view plain);
    void trace_equipment() const;

    io::SaveCipher cipher_;
    // Files the system refused to read this session, with the error: they may hold the player's
    // progress, so they are never written over until the next start.
    std::map<std::string, int> refused_;
    // The progress as the file last had it, or as the last write tried to leave it.
    Progress saved_progress_;
};

} // namespace vw::game
