/*
 * Plays effects and music, by enum value or by name, through one mixer with a bus for each kind.
 * The enum value is the index into the constant tables and into the matching sounds_ and music_
 * slots. Sounds are decoded on a worker unless the mixer is silent, so code that touches sounds_
 * waits for it first. Files still pending at start-up are listed in late_, and process loads them
 * once they arrive. Music starts a frame after its request, and music_request_ numbers requests
 * and stops so that an overtaken one never starts.
 */
#include "game/globals/audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/decibels.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/late_files.hpp"
#include "game/globals/popups.hpp"

namespace vw::game {

namespace {
// Effects that overlap at the most in a run, each with its player.
constexpr size_t PLAYERS_AT_ONCE = 6;

using Pitch = Audio::Pitch;
// Made with std::to_array, so a row too many or too few fails the build.
constexpr auto SOUND_TABLE = std::to_array<Audio::SoundEntry>({
    {Fx::button, "button", "Audio/Sounds/btn_click.wav", 1.0, Pitch::Argument},
    {Fx::coins, "coins", "Audio/Sounds/coins.wav", 0.25, Pitch::Argument},
    {Fx::spell_cast0, "spell_cast0", "Audio/Sounds/spell_cast.wav", 0.75, Pitch::Random},
    {Fx::spell_cast1, "spell_cast1", "Audio/Sounds/spell_cast_2.wav", 0.75, Pitch::Random},
    {Fx::spell_hit0, "spell_hit0", "Audio/Sounds/spell_hit.wav", 0.75, Pitch::Random},
    {Fx::spell_hit1, "spell_hit1", "Audio/Sounds/spell_hit2.wav", 0.75, Pitch::Random},
    {Fx::spell_hit2, "spell_hit2", "Audio/Sounds/spell_hit3.wav", 0.75, Pitch::Random},
    {Fx::combo_lost, "combo_lost", "Audio/Sounds/combo_lost.wav", 0.75, Pitch::Random},
    {Fx::lost_pop, "lost_pop", "Audio/Sounds/lost_pop.wav", 0.75, Pitch::Random},
    {Fx::retarget_swoosh, "retarget_swoosh", "Audio/Sounds/retarget_swoosh.wav", 0.75,
     Pitch::Random},
    {Fx::nooo, "nooo", "Audio/Sounds/nooo.wav", 0.75, Pitch::Random},
    // Our own, for the moments the table above leaves silent.
    {Fx::level_up, "level_up", "Audio/Sounds/level_up.wav", 0.75, Pitch::Random},
    {Fx::new_best, "new_best", "Audio/Sounds/new_best.wav", 0.75, Pitch::Random},
});
constexpr auto MUSIC_TABLE = std::to_array<Audio::MusicEntry>({
    {Track::main_menu, "main_menu", "Audio/Music/main_menu.ogg", 0.8},
    {Track::ingame0, "ingame0", "Audio/Music/ingame0.ogg", 0.45},
    {Track::ingame1, "ingame1", "Audio/Music/ingame1.ogg", 0.8},
});

// Each row sits where its enum value points.
template <class Table, class Key> constexpr bool indexed_by(const Table& table, Key key) {
    // The key function picks the enum value out of a row, so one check serves both tables. Two
    // swapped rows would otherwise play each other's files without any error.
    for (size_t i = 0; i < table.size(); ++i)
        if (static_cast<size_t>(key(table[i])) != i) return false;
    return true;
}
static_assert(indexed_by(SOUND_TABLE, [](const Audio::SoundEntry& e) { return e.fx; }));
static_assert(indexed_by(MUSIC_TABLE, [](const Audio::MusicEntry& e) { return e.track; }));

// A name that is not in the table gives the table's size, one past the last index; callers must
// test for that before they use the result.
template <class Table> size_t index_of(const Table& table, std::string_view name) {
    auto it = std::find_if(table.begin(), table.end(), [&](auto& e) { return e.name == name; });
    return static_cast<size_t>(it - table.begin());
}

// With the directory "data", the coins row becomes "data/Audio/Sounds/coins.wav"; with an empty
// one the table's path is used unchanged, without a leading slash.
std::string asset_path(const std::string& dir, std::string_view path) {
    return dir.empty() ? std::string(path) : dir + "/" + std::string(path);
}

template <class Table>
void note_late_files(const Table& table, bool music, const std::string& dir,
                     std::vector<Audio::LateFile>& out) {
    for (size_t i = 0; i < table.size(); ++i) {
        std::string path = io::asset_path(asset_path(dir, table[i].path));
        // The index is copied and the path moved only after the pending test has read it; the
        // stored path is already resolved, so take_late_files loads it as it stands.
        if (io::late_file_pending(path)) out.push_back({music, i, std::move(path)});
    }
}

bool is_late(const std::vector<Audio::LateFile>& late, bool music, size_t i) {
    // Both fields have to match, because sounds and music are each numbered from zero: index 1 is
    // coins in one table and ingame0 in the other.
    return std::any_of(late.begin(), late.end(),
                       [&](const Audio::LateFile& f) { return f.music == music && f.index == i; });
}

// Every file is tried at start-up, but for those a page fetches later; a missing one is reported
// when its name is played.
template <class Table, class Slots, class Load>
void load_all(const Table& table, Slots& slots, const std::vector<Audio::LateFile>& late,
              bool music, const std::string& dir, Load load) {
    for (size_t i = 0; i < table.size(); ++i) {
        // The slot of a late file stays empty until take_late_files fills it. The sound worker
        // reads the late list here, so the list must not change while it runs.
        if (is_late(late, music, i)) continue;
        std::string error;
        // The error text is dropped: an empty slot is what marks the failure, and play or
        // request_music reports it.
        slots[i] = load(asset_path(dir, table[i].path), error);
    }
}
} // namespace

const std::array<Audio::SoundEntry, Audio::SOUND_COUNT>& Audio::available_sounds() {
    return SOUND_TABLE;
}

const std::array<Audio::MusicEntry, Audio::MUSIC_COUNT>& Audio::available_music() {
    return MUSIC_TABLE;
}

Audio::Audio(std::unique_ptr<audio::Output> output, std::string asset_dir)
    : Node("AUDIO"), mixer_(std::make_shared<audio::Mixer>(std::move(output))),
      music_bus_(mixer_->add_bus("Music")), sounds_bus_(mixer_->add_bus("Sounds")) {
    // Both calls come before any loading, since load_all consults late_ to know which files to
    // leave out.
    note_late_files(available_sounds(), false, asset_dir, late_);
    note_late_files(available_music(), true, asset_dir, late_);
    // The directory is captured by copy because the worker may still be decoding after this
    // constructor has returned.
    auto decode_sounds = [this, asset_dir] {
        load_all(available_sounds(), sounds_, late_, false, asset_dir, audio::load_sound_file);
    };
    if (mixer_->silent())
        decode_sounds();
    else
        sound_decoding_.emplace(decode_sounds);
    // Music is loaded on this thread, so music_ can be read later without waiting for the worker.
    load_all(available_music(), music_, late_, true, asset_dir, audio::load_music_file);
    music_player_ = make_child<audio::MusicPlayer>("MusicStreamPlayer", mixer_, music_bus_);
    // Players are made ahead with an empty sound; play gives each the right one as it takes it.
    players_.fill(PLAYERS_AT_ONCE, [this] {
        return std::make_unique<audio::SoundPlayer>(mixer_, audio::Sound{}, sounds_bus_);
    });
}

void Audio::process(double dt) {
    mixer_->update(dt);
    if (!late_.empty()) take_late_files();
}

// The sound slots are the decoding worker's until it is done.
void Audio::take_late_files() {
    // This also protects late_ itself, which the worker reads and the erase below changes.
    if (sound_decoding_) sound_decoding_->wait();
    // The track is started only after the erase: until then its entry is still in late_, and
    // request_music would take it for late and put it back to waiting.
    std::optional<size_t> start;
    std::erase_if(late_, [&](const LateFile& f) {
        if (io::late_file_pending(f.path)) return false;
        std::string error;
        if (!f.music) {
            // The entry leaves the list even if loading fails; the slot then stays empty and is
            // reported when played.
            sounds_[f.index] = audio::load_sound_file(f.path, error);
            return true;
        }
        music_[f.index] = audio::load_music_file(f.path, error);
        if (wanted_music_ && wanted_music_->index == f.index) {
            // A newer request or a stop has raised music_request_ since, so if the track waits as
            // number 5 and a stop made it 6, the file is loaded but not started.
            if (wanted_music_->request == music_request_) start = f.index;
            wanted_music_.reset();
        }
        return true;
    });
    // Goes through play_music so that music switched off during the wait stays off.
    if (start) play_music(static_cast<Track>(*start));
}

void Audio::report(const char* what, std::string_view name) {
    // A string_view need not end in a zero byte, so its length is passed along with it; snprintf
    // cuts a message that would overrun the buffer.
    char text[160];
    std::snprintf(text, sizeof text, "[error] [sound]\n %.*s not found in available %s",
                  static_cast<int>(name.size()), name.data(), what);
    s_error(text);
}

// The pitch given here matters only for rows marked Pitch::Argument; rows marked Random draw their
// own.
void Audio::play_fx(Fx fx, double pitch_scale) {
    if (*sound_on_) play(fx, pitch_scale);
}

void Audio::play_fx_named(std::string_view name, double pitch_scale) {
    if (!*sound_on_) return;
    size_t i = index_of(available_sounds(), name);
    if (i == sounds_.size()) return report("sounds", name);
    play(available_sounds()[i].fx, pitch_scale);
}

void Audio::play(Fx fx, double pitch_scale) {
    auto i = static_cast<size_t>(fx);
    // The worker may still be writing this slot, so an effect played early blocks until all sounds
    // are decoded.
    if (sound_decoding_) sound_decoding_->wait();
    const SoundEntry& entry = available_sounds()[i];
    // Drawn even when the file is missing, so a broken install replays the same sounds.
    double pitch = entry.pitch == Pitch::Random
                       ? pitch_rng_.randf_range(RANDOM_PITCH_MIN, RANDOM_PITCH_MAX)
                       : pitch_scale;
    if (!sounds_[i]) return report("sounds", entry.name);
    const audio::Sound& sound = sounds_[i];
    // Either way the player ends up with this sound: a new one is built with it, a reused one has
    // it swapped in.
    auto* player = add_child(players_.take(
        [&] { return std::make_unique<audio::SoundPlayer>(mixer_, sound, sounds_bus_); },
        [&](audio::SoundPlayer& p) { p.set_sound(sound); }));
    // Table gains are linear factors: 0.75 comes to about -2.5 dB and 0.25 to about -12 dB.
    player->gain_db = audio::linear_to_db(entry.gain);
    player->pitch = pitch;
    // The player is freed through the queue because this handler runs inside the player's own
    // signal.
    player->finished.connect_oneshot(player, [player] { player->queue_free(); });
    trace("sound").str("name", entry.name).num("gain_db", player->gain_db).num("pitch", pitch);
    player->play();
}

void Audio::play_music(Track track) {
    if (*music_on_) request_music(static_cast<size_t>(track));
}

void Audio::play_music_named(std::string_view name) {
    if (!*music_on_) return;
    size_t i = index_of(available_music(), name);
    if (i == music_.size()) return report("music", name);
    request_music(i);
}

void Audio::request_music(size_t i) {
    // A track still on its way starts when it arrives, unless another request comes first.
    if (is_late(late_, true, i)) {
        // The old track stops at once, and raising the request number also cancels a start still
        // waiting for its frame.
        music_player_->stop();
        wanted_music_ = WantedMusic{i, ++music_request_};
        return;
    }
    // A missing file is reported like an unknown key: the music playing goes on.
    if (!music_[i]) return report("music", available_music()[i].name);
    music_player_->stop();
    // Two requests in one frame might be numbered 7 and 8: when their callbacks run, 7 no longer
    // equals music_request_, so the second track alone starts.
    uint64_t request = ++music_request_;
    // Only the latest request of a frame starts; a stop in between cancels it.
    tree()->wait_frames(1, this, [this, i, request] {
        if (request == music_request_) start_music(i);
    });
}

// request_music has already turned away empty slots, so the track is loaded by the time this runs.
void Audio::start_music(size_t i) {
    const MusicEntry& entry = available_music()[i];
    double gain_db = audio::linear_to_db(entry.gain);
    trace("music").str("name", entry.name).num("gain_db", gain_db);
    music_player_->play(music_[i], gain_db);
}

void Audio::stop_music_playing() {
    trace("music_stop");
    // Raising the number cancels both a start waiting for the next frame and a late track that has
    // yet to arrive; stopping the player alone would let either begin afterwards.
    ++music_request_;
    music_player_->stop();
}

// The comparison is written so that a NaN fails it too and ends up at the floor.
void Audio::set_bus_db(Bus bus, double db) {
    // Silence has a floor, so the trace never holds an infinity.
    db = db > audio::SILENT_DB ? db : audio::SILENT_DB;
    mixer_->set_bus_db(mixer_bus(bus), db);
    trace("bus").str("name", mixer_->bus_name(mixer_bus(bus))).num("db", db);
}

double Audio::bus_db(Bus bus) const {
    return mixer_->bus_db(mixer_bus(bus));
}

} // namespace vw::game
