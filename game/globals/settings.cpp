/*
 * Turns the preferences, the progress and the equipment into file contents and back, and keeps
 * each in a save file of its own. The free functions deal with bytes and text alone; the Settings
 * methods add the cipher, the popups and the trace. start_up loads the three files in turn through
 * read_or_recover, which hands back the text or has the current values written in its place. Reads
 * go through read_save and writes through write_save, and the two share refused_, so a file that
 * could not be read is not overwritten in the same session. saved_progress_ lets save_pending skip
 * a write when nothing has changed.
 */
#include "game/globals/settings.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/trace.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/storage.hpp"
#include "engine/io/typed_values.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/popups.hpp"
#include "game/globals/services.hpp"

#ifndef VW_SAVE_PASS_PHRASE
#error "VW_SAVE_PASS_PHRASE is a build setting (see game/CMakeLists.txt)"
#endif

namespace vw::game {

using nlohmann::json;

namespace {
constexpr const char* NOT_KEPT_NO_STORAGE =
    "This browser keeps no saves here: progress will not be kept this time";
constexpr const char* NOT_KEPT_OTHER_TAB =
    "The game is open in another tab: progress here will not be kept";
constexpr const char* SETTINGS_OPEN_FAILED =
    "[error] [settings]\nCould not open the settings file to READ. \nExited with error ";
constexpr const char* SETTINGS_INVALID =
    "[error] [settings]\nInvalid settings file. Restarting will fix it.\nError type: ";
constexpr const char* DATA_READ_FAILED =
    "[error] [data]\nCould not open the data file to READ. \nExited with error ";
constexpr const char* DATA_WRITE_FAILED =
    "[error] [data]\nCould not open the data file to WRITE. \nExited with error ";
constexpr const char* EQUIPMENT_OPEN_FAILED =
    "[error] [data]\nCould not open the equipment file to READ. \nExited with error ";
constexpr const char* EQUIPMENT_INVALID =
    "[error] [data]\nInvalid equipment file. The default hats and wand are equipped.";

// A file that fails its check is damaged and goes, and so does one too large to be a save; any
// other failure to read is the system's.
bool damaged(int read_error) {
    return read_error == EBADMSG || read_error == EFBIG;
}

// The texts given here end with a space, so error 13 reads "Exited with error 13."
std::string with_error_number(const char* text, int err) {
    return text + std::to_string(err) + ".";
}

// Keeps the directory out of the trace: "a/b/data.save" gives "data.save", and a path with no
// slash comes back whole.
std::string file_name(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A JSON number, or a truth value as 1 or 0. Text, null, arrays and objects have no number and
// count as missing.
std::optional<double> as_real(const json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    return std::nullopt;
}

// Any number but zero counts as true, so 1, 0.5 and -2 all read as true. A value without a number
// stays missing rather than becoming false.
std::optional<bool> as_truth(const json& v) {
    auto real = as_real(v);
    if (!real) return std::nullopt;
    return *real != 0.0;
}

// Writes `out` only when the key holds a usable value, so the caller's default survives a missing
// or mistyped one. The result tells the two cases apart.
bool take_bool(const json& obj, const char* key, bool& out) {
    auto it = obj.find(key);
    auto v = it == obj.end() ? std::nullopt : as_truth(*it);
    if (v) out = *v;
    return v.has_value();
}

bool take_real(const json& obj, const char* key, double& out) {
    auto it = obj.find(key);
    auto v = it == obj.end() ? std::nullopt : as_real(*it);
    if (v) out = *v;
    return v.has_value();
}

// Keys of a catalogue of `count` entries, once each, in the order given. An element converts to
// an integer by dropping its fraction; one that is no key after that is left out.
std::vector<int64_t> catalogue_keys(const json& list, int64_t count) {
    std::vector<int64_t> keys;
    for (const json& v : list) {
        auto real = as_real(v);
        // The range is tested on the real number, before the cast, because casting a double that
        // does not fit an int64_t is undefined. With a count of 5, -0.5 becomes key 0 and 4.9
        // becomes key 4, while -1 and 5 are left out.
        if (!real || !(*real > -1.0 && *real < double(count))) continue;
        auto key = static_cast<int64_t>(*real);
        // Duplicates are looked for after the fraction is dropped. With a count of 5, the list [2,
        // 2.7, true, 9] gives 2 and 1: 2.7 repeats key 2, true is key 1 and 9 is out of range.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

void take_list(const json& obj, const char* key, int64_t count, std::vector<int64_t>& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array()) return;
    auto keys = catalogue_keys(*it, count);
    // An outcome with no keys is dropped, which keeps the rule that an equipment list is never
    // empty.
    if (!keys.empty()) out = std::move(keys);
}

std::string keys_json(const std::vector<int64_t>& keys) {
    return json(keys).dump();
}
} // namespace

SettingsParse parse_settings(std::string_view text, Preferences& out) {
    auto value = io::parse_json(text);
    if (!value) return SettingsParse::NotJson;
    if (!value->is_object()) return SettingsParse::NotObject;
    // The values gather in a fresh object, so a file that fails at its fourth key leaves `out`
    // exactly as it was.
    Preferences p;
    // Every key is required: the chain stops at the first one that is missing or has no number,
    // and the whole file is then refused.
    bool all = take_bool(*value, "enable_music", p.s_enable_music) &&
               take_bool(*value, "enable_sound", p.s_enable_sound) &&
               take_real(*value, "music_volume", p.s_music_volume) &&
               take_real(*value, "sounds_volume", p.s_sounds_volume) &&
               take_bool(*value, "enable_screenshake", p.s_enable_screenshake) &&
               take_bool(*value, "first_time_tip", p.first_time_tip);
    if (!all) return SettingsParse::MissingKey;
    // When `out` is the Settings service, this assigns its Preferences part only; the equipment
    // and the paths are not touched.
    out = p;
    return SettingsParse::Ok;
}

std::string settings_text(const Preferences& p) {
    // An ordered_json keeps the keys in the order they are added, where a plain json object would
    // sort them by name.
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    obj["enable_music"] = p.s_enable_music;
    obj["enable_sound"] = p.s_enable_sound;
    obj["music_volume"] = p.s_music_volume;
    obj["sounds_volume"] = p.s_sounds_volume;
    obj["enable_screenshake"] = p.s_enable_screenshake;
    obj["first_time_tip"] = p.first_time_tip;
    return io::json_line(obj);
}

EquipmentParse parse_equipment(std::string_view text, Equipment& inout) {
    auto value = io::parse_json(text);
    if (!value) return EquipmentParse::NotJson;
    if (!value->is_object()) return EquipmentParse::NotObject;
    // A list that is missing, is no array or keeps no key is no error: the result is still Ok and
    // that list stays as it came in.
    take_list(*value, "hats_equipped", HAT_TYPE_COUNT, inout.hats_equipped);
    take_list(*value, "wands_equipped", WAND_TYPE_COUNT, inout.wands_equipped);
    return EquipmentParse::Ok;
}

std::string equipment_text(const Equipment& e) {
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    obj["hats_equipped"] = e.hats_equipped;
    obj["wands_equipped"] = e.wands_equipped;
    return io::json_line(obj);
}

void read_progress(std::string_view bytes, Progress& inout) {
    // The values in the file have no names, only places, so this order must match the order in
    // which progress_bytes appends them.
    double* reals[] = {&inout.easier_diff_highscore, &inout.normal_diff_highscore,
                       &inout.harder_diff_highscore, &inout.lifetime_num_hats_hit};
    io::TypedReader in(bytes);
    // Each value counts as the number it converts to; 0 or false leaves its field as it was.
    auto next_real = [&in]() -> double {
        // A file that ends early yields 0 for each value still wanted, so the remaining fields
        // keep what they had.
        if (in.at_end()) return 0.0;
        auto v = in.next();
        if (!v) return 0.0;
        if (const bool* b = std::get_if<bool>(&*v)) return *b ? 1.0 : 0.0;
        return std::get<double>(*v);
    };
    for (double* field : reals) {
        double real = next_real();
        // A score that is no finite number could never be beaten or shown.
        if (real != 0.0 && std::isfinite(real)) *field = real;
    }
    double flag = next_real();
    // The flag can only be raised here: a stored false does not clear one that is already set.
    if (flag != 0.0) inout.progress_flag = true;
}

std::string progress_bytes(const Progress& p) {
    std::string out;
    io::append_typed(out, p.easier_diff_highscore);
    io::append_typed(out, p.normal_diff_highscore);
    io::append_typed(out, p.harder_diff_highscore);
    io::append_typed(out, p.lifetime_num_hats_hit);
    io::append_typed(out, p.progress_flag);
    return out;
}

// A volume of 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB.
double volume_db(double linear) {
    // Written as a negated test so that NaN, which fails every comparison, ends up silent as well.
    if (!(linear > 0.0)) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(linear);
}

// The password is the identifier followed by the pass phrase, so a change to either one gives a
// different password.
io::SaveCipher make_file_cipher(std::string_view device_id) {
    // The pass phrase is a build setting and reaches only this file.
    std::string password(device_id);
    password += VW_SAVE_PASS_PHRASE;
    return io::SaveCipher(password);
}

// Nothing is read here; that waits for start_up. `progress` is held by reference, so the caller's
// object must outlive the service.
Settings::Settings(const std::string& data_dir, io::SaveCipher cipher, Progress& progress)
    : Node("SETTINGS"), SETTINGS_SAVE_PATH(io::join_path(data_dir, SETTINGS_FILE)),
      DATA_SAVE_PATH(io::join_path(data_dir, DATA_FILE)),
      P_DATA_SAVE_PATH(io::join_path(data_dir, P_DATA_FILE)), progress(progress),
      cipher_(std::move(cipher)) {}

void Settings::start_up() {
    for (const std::string* path : {&SETTINGS_SAVE_PATH, &DATA_SAVE_PATH, &P_DATA_SAVE_PATH})
        io::remove_leftover_temporaries(*path);
    // The result is not needed: if the load fails, the preferences keep the values they had, and
    // those are applied just the same.
    load_settings();
    apply_loaded_settings();
    load_data();
    load_equipment_data();
}

void Settings::tell_if_files_not_kept() {
    io::FilesKept kept = io::files_kept();
    if (kept != io::FilesKept::Kept)
        s_notif(kept == io::FilesKept::NoStorage ? NOT_KEPT_NO_STORAGE : NOT_KEPT_OTHER_TAB);
}

int Settings::read_save(const std::string& path, std::string& plain) {
    int err = cipher_.read_file(path, plain);
    // Damaged files stay off this list, because read_or_recover deletes them and then has to write
    // new ones through write_save.
    if (err != 0 && !damaged(err)) refused_.emplace(path, err);
    return err;
}

int Settings::write_save(const std::string& path, std::string_view plain) {
    // The file is not touched, and the caller gets the error of the earlier read. If reading
    // failed with 13, each later save of that path returns 13 too.
    if (auto it = refused_.find(path); it != refused_.end()) {
        trace("file_skipped").str("file", file_name(path)).integer("error", it->second);
        return it->second;
    }
    int err = cipher_.write_file(path, plain);
    if (err == 0) trace("file_written").str("file", file_name(path));
    return err;
}

void Settings::delete_save_file(const std::string& path) {
    if (!io::file_exists(path)) return;
    if (io::remove_file(path) == 0) trace("file_deleted").str("file", file_name(path));
}

void Settings::save_settings() {
    // A failed write is not reported: the sliders save on every step, and memory stays the truth.
    write_save(SETTINGS_SAVE_PATH, settings_text(*this));
}

// There are three outcomes: the text; no text but `rewritten`, when the file was missing or
// damaged; or neither, when the system refused the read.
Settings::SaveRead Settings::read_or_recover(const std::string& path, const char* open_failed,
                                             const std::function<void()>& write_defaults) {
    if (!io::file_exists(path)) {
        // The callback saves whatever is in memory, which during start_up is still the defaults
        // because nothing has been loaded over them.
        write_defaults();
        return {std::nullopt, true};
    }
    std::string text;
    int err = read_save(path, text);
    if (err == 0) return {std::move(text), false};
    s_error(with_error_number(open_failed, err));
    // The file stays on disk, and read_save has already noted its path so that later saves leave
    // it alone.
    if (!damaged(err)) return {};
    delete_save_file(path);
    write_defaults();
    return {std::nullopt, true};
}

// Writes nothing in its place. The next save makes the file anew, or else the next start does when
// it finds it missing.
void Settings::discard_invalid(const std::string& path, const std::string& popup) {
    s_error(popup);
    delete_save_file(path);
}

// True only when a file was read and parsed. Writing the defaults for a missing file also returns
// false.
bool Settings::load_settings() {
    SaveRead read =
        read_or_recover(SETTINGS_SAVE_PATH, SETTINGS_OPEN_FAILED, [this] { save_settings(); });
    if (!read.text) return false;
    SettingsParse result = parse_settings(*read.text, *this);
    if (result == SettingsParse::Ok) return true;
    // The enum's number ends the popup, so a file that lacks a key shows "Error type: 12".
    discard_invalid(SETTINGS_SAVE_PATH,
                    SETTINGS_INVALID + std::to_string(static_cast<int>(result)));
    return false;
}

void Settings::apply_loaded_settings() {
    set_audio_settings();
}

void Settings::set_audio_settings() {
    if (!AUDIO) return;
    AUDIO->set_bus_db(Audio::Bus::Music, volume_db(s_music_volume));
    AUDIO->set_bus_db(Audio::Bus::Sounds, volume_db(s_sounds_volume));
}

void Settings::save_data() {
    // Noted before the write, so that after a failure save_pending does not try again, with
    // another popup, until the progress changes.
    saved_progress_ = progress;
    if (int err = write_save(DATA_SAVE_PATH, progress_bytes(progress)))
        s_error(with_error_number(DATA_WRITE_FAILED, err));
}

void Settings::load_data() {
    SaveRead read = read_or_recover(DATA_SAVE_PATH, DATA_READ_FAILED, [this] { save_data(); });
    if (!read.text) return;
    read_progress(*read.text, progress);
    saved_progress_ = progress;
}

void Settings::save_pending() {
    if (!(progress == saved_progress_)) save_data();
}

// A failure raises no popup here; the result leaves that to the caller, as EquipButton does.
bool Settings::save_equipment_data() {
    trace_equipment();
    return write_save(P_DATA_SAVE_PATH, equipment_text(*this)) == 0;
}

void Settings::load_equipment_data() {
    SaveRead read =
        read_or_recover(P_DATA_SAVE_PATH, EQUIPMENT_OPEN_FAILED, [this] { save_equipment_data(); });
    // A rewrite has traced the equipment as it wrote; every other way traces it here, once.
    if (read.rewritten) return;
    // When the read was refused there is no text to parse, and the equipment in memory is simply
    // traced below.
    if (read.text && parse_equipment(*read.text, *this) != EquipmentParse::Ok)
        discard_invalid(P_DATA_SAVE_PATH, EQUIPMENT_INVALID);
    trace_equipment();
}

void Settings::trace_equipment() const {
    // The lists are turned into text only when the trace line is live.
    if (auto line = trace("equipment"))
        line.raw("hats", keys_json(hats_equipped)).raw("wands", keys_json(wands_equipped));
}

} // namespace vw::game
