/*
 * Tests how preferences, progress and equipment are saved, loaded and recovered when a file is
 * missing, damaged, foreign or refused by the system. The SaveFiles fixture places a file in a
 * temporary directory, runs a Settings service over it and compares the values in memory, the
 * error popups under the game state and what is left on disk. Tables hold one outcome per row,
 * with marker strings for files that plain text cannot describe. Sealing and reading back go
 * through the save tool, and some tests run the game binary itself as a separate process.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/decibels.hpp"
#include "engine/core/trace.hpp"
#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/typed_values.hpp"
#include "engine/io/user_dir.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/settings.hpp"
#include "support/popup_texts.hpp"
#include "support/trace_capture.hpp"
#include "test_io_support.hpp"

using namespace vw;
using game::Progress;
using game::Settings;
using vw::test::TempDir;

namespace {
// Compared byte for byte with the decrypted file, so key order, number format and the final line
// break are part of the expectation.
const std::string DEFAULT_SETTINGS = "{\"enable_music\":true,\"enable_sound\":true,"
                                     "\"music_volume\":0.4,\"sounds_volume\":0.6,"
                                     "\"enable_screenshake\":true,\"first_time_tip\":true}\n";
const std::string DEFAULT_EQUIPMENT = "{\"hats_equipped\":[11,3,5],\"wands_equipped\":[0]}\n";
// The control-byte strings from here down are markers, not file contents. place() compares the
// whole string with them and builds the special case, so a new marker needs its own value and its
// own branch there.
const std::string FOREIGN = "\x01";
const std::string DAMAGED = "\x02";
const std::string TRUNCATED = "\x03";
const std::string NO_FILE = "\x04";
const std::string AS_PLACED = "\x05";  // the file afterwards is the one placed
const std::string UNREADABLE = "\x06"; // a good file without read permission
const std::string UNWRITABLE = "\x07"; // no file, and a disk that takes no more bytes
const std::string A_DIRECTORY = "\x08";
const std::string A_FIFO = "\x09";
const std::string A_DEVICE_LINK = "\x0a"; // a symbolic link to /dev/null
const std::string OVERSIZE = "\x0b";      // a sparse file of 2 GiB, far beyond any save

// An open-failure text with another platform error number than EBADMSG's 74.
std::string with_errno(std::string text, int err) {
    // The last "74." is replaced together with its full stop, so numbers of another length fit
    // too: with EACCES, 13 on Linux, "error 74." becomes "error 13.". A text without "74." would
    // make replace throw std::out_of_range.
    return text.replace(text.rfind("74."), 3, std::to_string(err) + ".");
}

// Appends the encoded values one after another, with no count or separator added here. That is why
// a progress file with four values instead of five is simply a shorter string in the rows below.
std::string typed(std::initializer_list<io::TypedValue> values) {
    std::string out;
    for (const auto& v : values)
        io::append_typed(out, v);
    return out;
}

// A data directory and a service on it that records what it reports.
class SaveFiles : public ::testing::Test {
  protected:
    // The key is derived from the device id of the same directory. The save tool is given that
    // directory too, so what it seals opens here, while a file sealed under another id does not.
    std::unique_ptr<Settings> make_settings(const std::string& dir) {
        return std::make_unique<Settings>(dir, game::make_file_cipher(io::device_id(dir)),
                                          gs.progress);
    }
    // Created on first use, so that a test can place files, or construct an Audio, before the
    // service exists. Later calls return the same object with its values in memory.
    Settings& settings() {
        if (!s_) s_ = make_settings(dir.path());
        return *s_;
    }
    // The game started again on the same directory: the old service goes first.
    Settings& restart() {
        // Assigning a new service straight to the pointer would construct it while the old one
        // still lived; the reset makes the order explicit. What was held in the old service is
        // lost, so the next load must get it from disk.
        s_.reset();
        return settings();
    }

    // Puts a file made with the save tool, or one of the special cases, at NAME.
    void place(const std::string& name, const std::string& plain) {
        // The game is then started on a disk that takes no more bytes.
        if (plain == NO_FILE || plain == UNWRITABLE) return;
        if (plain == OVERSIZE) {
            vw::test::write_plain_file(dir.file(name), "");
            // The cast comes before the shift because 2 << 30 is 2147483648, one more than a
            // 32-bit int can hold. truncate extends the empty file without writing data, so the
            // row costs next to no disk space.
            ASSERT_EQ(::truncate(dir.file(name).c_str(), off_t(2) << 30), 0);
            return;
        }
        if (plain == A_DIRECTORY) {
            ASSERT_TRUE(std::filesystem::create_directory(dir.file(name)));
            return;
        }
        if (plain == A_FIFO) {
            ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0600), 0);
            return;
        }
        if (plain == A_DEVICE_LINK) {
            std::filesystem::create_symlink("/dev/null", dir.file(name));
            return;
        }
        if (plain == FOREIGN) {
            // The file is whole and properly sealed, but under another id's key. It thus tests the
            // refusal of a foreign key apart from that of damaged bytes.
            auto other = game::make_file_cipher("another-device");
            ASSERT_EQ(other.write_file(dir.file(name), "{}\n"), 0);
            return;
        }
        bool spoil = plain == DAMAGED || plain == TRUNCATED;
        // For a marker the string itself is no content, so a small JSON object is sealed in its
        // place and then damaged, cut or locked. Other strings are sealed exactly as given,
        // including the empty one.
        bool sealed_as_given = !spoil && plain != UNREADABLE;
        ASSERT_EQ(vw::test::tool_encrypt(dir.path(), name, sealed_as_given ? plain : "{}\n"), 0);
        // The permissions go last, since the tool must first be able to write the file.
        if (plain == UNREADABLE) {
            ASSERT_EQ(::chmod(dir.file(name).c_str(), 0), 0);
        }
        if (!spoil) return;
        std::string bytes = vw::test::slurp_file(dir.file(name));
        // One flipped bit in the middle byte keeps the length, so it is the content check that
        // must notice it; the other branch leaves the bytes intact but drops the last three.
        if (plain == DAMAGED)
            bytes[bytes.size() / 2] ^= 0x40;
        else
            bytes.resize(bytes.size() - 3);
        vw::test::write_plain_file(dir.file(name), bytes);
    }
    // A fresh service over the file NAME placed as `plain`; `placed` gets what the tool reads.
    std::unique_ptr<Settings> with_file(const std::string& name, const std::string& plain,
                                        std::optional<std::string>& placed) {
        // Clears the previous row's file first. Without this a NO_FILE row, for which place()
        // writes nothing, would find the file of the row before.
        io::remove_file(dir.file(name));
        place(name, plain);
        // Taken before the service exists, so it shows the file as placed and not as the load
        // leaves it.
        placed = content(name);
        // The popups hang under the fixture's game state, which outlives the services of single
        // rows, so they would otherwise add up from row to row.
        clear_errors();
        return make_settings(dir.path());
    }
    void expect_file(const std::string& name, const std::optional<std::string>& expected,
                     const std::optional<std::string>& placed) {
        // An empty optional never equals the marker, so it passes through as it is and demands
        // that the file is gone.
        EXPECT_EQ(content(name), expected == AS_PLACED ? placed : expected);
    }

    // The plain content on disk as the save tool reads it, or nothing when the file is gone.
    std::optional<std::string> content(const std::string& name) {
        if (!io::file_exists(dir.file(name))) return std::nullopt;
        auto r = vw::test::tool_decrypt(dir.path(), name);
        // A file the tool cannot open gives a text of its own, so it is not mistaken for a deleted
        // one, which gives nothing.
        return r.status == 0 ? r.out : "unreadable: " + r.out;
    }

    // The error popups raised so far, under the run state as in the game.
    std::vector<std::string> errors() const { return vw::test::popup_texts(gs); }
    void clear_errors() {
        // Removing the first child moves the next one into its place, so index 0 is right until
        // none is left.
        while (gs.child_count() > 0)
            gs.remove_child(gs.child(0));
    }
    // The bus levels the sound service was given, in order.
    std::vector<std::pair<std::string, double>> buses() const {
        std::vector<std::pair<std::string, double>> out;
        // Read from the trace and not from the service, so repeated settings of a bus show up as
        // extra entries and the order is kept.
        for (const auto& j : trace.lines("bus"))
            out.emplace_back(j["name"], j["db"]);
        return out;
    }

    // Members are destroyed in reverse order: the service goes first, then the directory, the
    // trace capture and last the game state, whose progress the service was given. Moving this
    // below the service pointer would turn that round.
    game::GameState gs;
    vw::test::TraceCapture trace;
    TempDir dir;

  private:
    // Private, so tests reach the service through settings() and restart(), which keep the order
    // of creation and destruction right.
    std::unique_ptr<Settings> s_;
};

// Number 74 is EBADMSG on Linux, expected when the bytes were read but the seal did not open. When
// the system itself refuses the file, with_errno puts its number in place of this one.
const std::string OPEN_FAILED =
    "[error] [settings]\nCould not open the settings file to READ. \nExited with error 74.";
// The rows below fix the types: 10 for text that is not JSON, 11 for JSON that is not an object,
// 12 for a key that is missing or holds a value of an unusable type.
std::string invalid_settings(int type) {
    return "[error] [settings]\nInvalid settings file. Restarting will fix it.\nError type: " +
           std::to_string(type);
}
} // namespace

TEST_F(SaveFiles, FirstStartWritesEveryFileWithTheDefaults) {
    // Must exist before start_up, because the levels checked below are set on it while the service
    // starts.
    game::Audio audio(std::make_unique<audio::NullOutput>());
    settings().start_up();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(content("settings.save"), DEFAULT_SETTINGS);
    // Four numbers and a flag, in the order of the fields of Progress.
    EXPECT_EQ(content("data.save"), typed({0.0, 0.0, 0.0, 0.0, false}));
    EXPECT_EQ(content("p_data.save"), DEFAULT_EQUIPMENT);
    const auto set = buses();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].first, "Music");
    // From the default volumes: 20 * log10(0.4) = -7.96 and 20 * log10(0.6) = -4.44.
    EXPECT_NEAR(set[0].second, -7.96, 0.005);
    EXPECT_EQ(set[1].first, "Sounds");
    EXPECT_NEAR(set[1].second, -4.44, 0.005);
    EXPECT_NEAR(audio.bus_db(game::Audio::Bus::Music), -7.96, 0.005);
    EXPECT_NEAR(audio.bus_db(game::Audio::Bus::Sounds), -4.44, 0.005);
}

TEST_F(SaveFiles, SettingsFailureRows) {
    struct Case {
        const char* what;
        std::string file;
        std::string popup;                // empty: none
        std::optional<std::string> after; // the file's content afterwards; nothing: deleted
    };
    // Three outcomes: a missing file, one whose seal does not open or one that is too large is
    // replaced by the defaults; one that opens but holds unusable settings is deleted, which is
    // what its popup's promise about restarting rests on; one the system will not let the game
    // read stays as it is.
    const Case cases[] = {
        {"no file", NO_FILE, "", DEFAULT_SETTINGS},
        {"foreign device", FOREIGN, OPEN_FAILED, DEFAULT_SETTINGS},
        {"damaged byte", DAMAGED, OPEN_FAILED, DEFAULT_SETTINGS},
        {"truncated", TRUNCATED, OPEN_FAILED, DEFAULT_SETTINGS},
        {"unreadable", UNREADABLE, with_errno(OPEN_FAILED, EACCES), AS_PLACED},
        {"larger than any save", OVERSIZE, with_errno(OPEN_FAILED, EFBIG), DEFAULT_SETTINGS},
        {"not JSON", "{\"enable_music\":", invalid_settings(10), std::nullopt},
        {"JSON array", "[true,true,0.4,0.6,true,true]\n", invalid_settings(11), std::nullopt},
        {"missing key",
         "{\"enable_music\":false,\"enable_sound\":false,\"music_volume\":0.9,"
         "\"sounds_volume\":0.9,\"enable_screenshake\":false}\n",
         invalid_settings(12), std::nullopt},
        {"toggle of the wrong type",
         "{\"enable_music\":\"no\",\"enable_sound\":false,\"music_volume\":0.9,"
         "\"sounds_volume\":0.9,\"enable_screenshake\":false,\"first_time_tip\":false}\n",
         invalid_settings(12), std::nullopt},
        {"volume as text",
         "{\"enable_music\":false,\"enable_sound\":false,\"music_volume\":\"0.9\","
         "\"sounds_volume\":0.9,\"enable_screenshake\":false,\"first_time_tip\":false}\n",
         invalid_settings(12), std::nullopt},
        {"toggle as null",
         "{\"enable_music\":false,\"enable_sound\":null,\"music_volume\":0.9,"
         "\"sounds_volume\":0.9,\"enable_screenshake\":false,\"first_time_tip\":false}\n",
         invalid_settings(12), std::nullopt},
    };
    // The unreadable row rests on permission bits, which a process running as root passes over, so
    // this guard is held while the rows run.
    vw::test::PermissionBitsBind bind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> placed;
        auto s = with_file("settings.save", c.file, placed);
        EXPECT_FALSE(s->load_settings());
        EXPECT_EQ(errors(), c.popup.empty() ? std::vector<std::string>{} : std::vector{c.popup});
        expect_file("settings.save", c.after, placed);
        // Several rejected files hold 0.9 and false, so finding the defaults here shows that a bad
        // file is refused whole: good values standing before the bad key are not taken either.
        EXPECT_EQ(s->s_music_volume, 0.4);
        EXPECT_TRUE(s->first_time_tip && s->s_enable_music && s->s_enable_screenshake);
    }
}

TEST_F(SaveFiles, AGoodSettingsFileIsTakenWholeAndLeftAlone) {
    // Goes past the usual values on purpose: a whole number for a volume, a volume above 1 and a
    // key the game does not know. None of these makes the file invalid.
    const std::string text = "{\"enable_music\":true,\"enable_sound\":false,\"music_volume\":0,"
                             "\"sounds_volume\":1.5,\"enable_screenshake\":false,"
                             "\"first_time_tip\":false,\"later\":1}\n";
    place("settings.save", text);
    // The sealed bytes are kept, not the plain text, because saving the same settings again would
    // give the same text under different bytes.
    std::string before = vw::test::slurp_file(dir.file("settings.save"));
    game::Audio audio(std::make_unique<audio::NullOutput>());
    Settings& s = settings();
    EXPECT_TRUE(s.load_settings());
    // Loading and applying together must set each bus once; the size check below would catch a
    // second round.
    s.apply_loaded_settings();
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(s.s_enable_music);
    EXPECT_FALSE(s.s_enable_sound || s.s_enable_screenshake || s.first_time_tip);
    EXPECT_EQ(s.s_music_volume, 0.0);
    EXPECT_EQ(s.s_sounds_volume, 1.5);
    EXPECT_EQ(vw::test::slurp_file(dir.file("settings.save")), before);
    const auto set = buses();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].second, audio::SILENT_DB) << "volume 0 silences the bus";
    // A volume above 1 is not cut back: 20 * log10(1.5) = 3.52 dB, louder than the original.
    EXPECT_NEAR(set[1].second, 3.52, 0.005);
}

TEST_F(SaveFiles, NumbersAndTruthValuesConvertToThePreferenceType) {
    // A number counts as true when it is not zero, so 2 and even -0.5 switch a toggle on, while 0
    // and 0.0 switch it off. In the other direction true becomes volume 1 and false volume 0. Text
    // and null do not convert; they fail with type 12.
    place("settings.save", "{\"enable_music\":0,\"enable_sound\":2,\"music_volume\":true,"
                           "\"sounds_volume\":false,\"enable_screenshake\":-0.5,"
                           "\"first_time_tip\":0.0}\n");
    Settings& s = settings();
    EXPECT_TRUE(s.load_settings());
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(s.s_enable_music || s.first_time_tip);
    EXPECT_TRUE(s.s_enable_sound && s.s_enable_screenshake);
    EXPECT_EQ(s.s_music_volume, 1.0);
    EXPECT_EQ(s.s_sounds_volume, 0.0);
}

TEST_F(SaveFiles, SavedPreferencesReadBackExactly) {
    Settings& s = settings();
    // The sum is 0.30000000000000004 in binary floating point, which needs 17 digits. A writer
    // that rounded to fewer would read back 0.3, and the exact comparison below would fail.
    s.s_music_volume = 0.1 + 0.2;
    s.s_sounds_volume = 1.0 / 3.0;
    s.s_enable_sound = false;
    s.save_settings();
    // The reference to the old service dangles after this call, so the test goes on with the new
    // one.
    Settings& again = restart();
    ASSERT_TRUE(again.load_settings());
    EXPECT_EQ(again.s_music_volume, 0.1 + 0.2);
    EXPECT_EQ(again.s_sounds_volume, 1.0 / 3.0);
    EXPECT_FALSE(again.s_enable_sound);
}

TEST(VolumeDb, AtOrBelowZeroTheBusIsSilent) {
    // A logarithm alone would not do here: for 0 it gives minus infinity, but for a negative
    // volume it gives NaN, so values below zero need a case of their own.
    EXPECT_EQ(game::volume_db(-0.5), -INFINITY);
    EXPECT_EQ(game::volume_db(0.0), -INFINITY);
    EXPECT_DOUBLE_EQ(game::volume_db(1.0), 0.0);
}

namespace {
const std::string DATA_READ_FAILED =
    "[error] [data]\nCould not open the data file to READ. \nExited with error 74.";
const std::string DATA_WRITE_FAILED =
    "[error] [data]\nCould not open the data file to WRITE. \nExited with error 74.";
} // namespace

TEST_F(SaveFiles, ProgressRows) {
    // The 3s differ from a fresh start's zeros and from the numbers in the files, so each field
    // shows whether it was taken from the file, kept or reset.
    const Progress in_memory{3.0, 3.0, 3.0, 3.0, false};
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> popups;
        Progress expect;
        std::optional<std::string> after; // nothing: deleted
    };
    // A missing or unopenable file is written anew from what is in memory at that moment, so these
    // bytes hold 3s and not zeros.
    const std::string memory_bytes = typed({3.0, 3.0, 3.0, 3.0, false});
    // Fields are read one by one, unlike the settings, which are taken whole or not at all. A
    // zero, a false or a number that is not finite keeps the value in memory: 10, 0, 30, 400 over
    // 3s gives 10, 3, 30, 400. Values missing at the end keep theirs too, and a file that opens is
    // left as placed, even when it is empty.
    const Case cases[] = {
        {"no file", NO_FILE, {}, in_memory, memory_bytes},
        {"foreign device", FOREIGN, {DATA_READ_FAILED}, in_memory, memory_bytes},
        {"damaged byte", DAMAGED, {DATA_READ_FAILED}, in_memory, memory_bytes},
        {"truncated", TRUNCATED, {DATA_READ_FAILED}, in_memory, memory_bytes},
        {"unreadable", UNREADABLE, {with_errno(DATA_READ_FAILED, EACCES)}, in_memory, AS_PLACED},
        {"larger than any save",
         OVERSIZE,
         {with_errno(DATA_READ_FAILED, EFBIG)},
         in_memory,
         memory_bytes},
        {"all five",
         typed({10.0, 20.0, 30.0, 400.0, true}),
         {},
         {10, 20, 30, 400, true},
         AS_PLACED},
        {"four values", typed({10.0, 20.0, 30.0, 400.0}), {}, {10, 20, 30, 400, false}, AS_PLACED},
        {"zero keeps the field",
         typed({10.0, 0.0, 30.0, 400.0, false}),
         {},
         {10, 3, 30, 400},
         AS_PLACED},
        {"truth values and reals convert",
         typed({true, 20.0, false, 400.0, 2.0}),
         {},
         {1, 20, 3, 400, true},
         AS_PLACED},
        {"no finite number keeps the field",
         typed({NAN, INFINITY, -INFINITY, 400.0, false}),
         {},
         {3, 3, 3, 400},
         AS_PLACED},
        {"bytes that are no value", typed({10.0}) + "garbage", {}, {10, 3, 3, 3}, AS_PLACED},
        {"empty", "", {}, in_memory, AS_PLACED},
    };
    vw::test::PermissionBitsBind bind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> placed;
        auto s = with_file("data.save", c.file, placed);
        // Set after construction and before the load, since the load merges the file into whatever
        // progress holds.
        s->progress = in_memory;
        s->load_data();
        EXPECT_EQ(errors(), c.popups);
        const Progress& p = s->progress;
        EXPECT_EQ(p.easier_diff_highscore, c.expect.easier_diff_highscore);
        EXPECT_EQ(p.normal_diff_highscore, c.expect.normal_diff_highscore);
        EXPECT_EQ(p.harder_diff_highscore, c.expect.harder_diff_highscore);
        EXPECT_EQ(p.lifetime_num_hats_hit, c.expect.lifetime_num_hats_hit);
        EXPECT_EQ(p.progress_flag, c.expect.progress_flag);
        expect_file("data.save", c.after, placed);
    }
}

TEST_F(SaveFiles, ProgressWriteFailureIsReportedAndKeepsTheEarlierFile) {
    // This first save puts a good file on disk, which the failed one must not harm.
    Settings& s = settings();
    s.progress = {1, 2, 3, 4, true};
    s.save_data();
    // A directory that takes no new file fails the write of the temporary.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    // Changed in memory only. If the failed save touched the file, 99 would replace the 1 expected
    // at the end.
    s.progress.easier_diff_highscore = 99;
    {
        // Covers just the save and ends before the directory is made writable again, which reading
        // back and cleaning up need.
        vw::test::PermissionBitsBind bind;
        s.save_data();
    }
    ::chmod(dir.path().c_str(), 0700);
    // One popup with the number of the failed write, 13 for EACCES on Linux, and not the 74 of the
    // plain text.
    EXPECT_EQ(errors(), std::vector<std::string>{with_errno(DATA_WRITE_FAILED, EACCES)});
    EXPECT_EQ(content("data.save"), typed({1.0, 2.0, 3.0, 4.0, true}));
}

TEST_F(SaveFiles, ReadOnlyDirectoryKeepsTheEarlierFilesAndMemory) {
    Settings& s = settings();
    // Writes all three files with the defaults while the directory still accepts them, so each row
    // has an earlier file to keep.
    s.start_up();
    struct Case {
        const char* file;
        std::function<void(Settings&)> save;
        std::vector<std::string> popups;
        std::string earlier;
    };
    // The same failure is reported differently by file: progress raises a popup, settings fail
    // silently, and equipment fails without a popup but returns false to its caller. A change to
    // one of the save methods must keep this difference.
    const Case cases[] = {
        {"settings.save",
         [](Settings& s) {
             s.s_music_volume = 0.9;
             s.save_settings();
         },
         {},
         DEFAULT_SETTINGS},
        {"data.save",
         [](Settings& s) {
             s.progress.normal_diff_highscore = 50;
             s.save_data();
         },
         {with_errno(DATA_WRITE_FAILED, EACCES)},
         typed({0.0, 0.0, 0.0, 0.0, false})},
        {"p_data.save",
         [](Settings& s) {
             s.hats_equipped.push_back(7);
             EXPECT_FALSE(s.save_equipment_data());
         },
         {},
         DEFAULT_EQUIPMENT},
    };
    // Mode 0500 still allows listing and reading, but no file can be created or renamed in the
    // directory.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        clear_errors();
        {
            vw::test::PermissionBitsBind bind;
            c.save(s);
        }
        EXPECT_EQ(errors(), c.popups);
        EXPECT_EQ(content(c.file), c.earlier);
    }
    ::chmod(dir.path().c_str(), 0700);
    // The changes stay in memory although none of them reached the disk, so the player goes on
    // with them for the rest of the session.
    EXPECT_EQ(s.s_music_volume, 0.9);
    EXPECT_EQ(s.progress.normal_diff_highscore, 50);
    EXPECT_EQ(s.hats_equipped, (std::vector<int64_t>{11, 3, 5, 7}));
}

TEST_F(SaveFiles, UnwritableDataDirectoryNeverStopsTheGame) {
    vw::test::write_plain_file(dir.file("file"), "x");
    // Nothing can be created below a regular file, so not even the data directory comes into
    // being. Unlike permission bits this binds root as well, so no guard is needed.
    auto s = make_settings(dir.file("file") + "/saves"); // parent is a regular file
    s->start_up();
    // All three files fail to be written at start-up, yet one popup appears, because of the three
    // just the progress file reports a failed write.
    EXPECT_EQ(errors(), std::vector<std::string>{with_errno(DATA_WRITE_FAILED, ENOTDIR)});
    EXPECT_FALSE(s->save_equipment_data());
    EXPECT_EQ(s->hats_equipped, (std::vector<int64_t>{11, 3, 5}));
    EXPECT_EQ(s->s_music_volume, 0.4);
}

namespace {
const std::string EQUIPMENT_OPEN_FAILED =
    "[error] [data]\nCould not open the equipment file to READ. \nExited with error 74.";
const std::string EQUIPMENT_INVALID =
    "[error] [data]\nInvalid equipment file. The default hats and wand are equipped.";
} // namespace

TEST_F(SaveFiles, EquipmentRows) {
    using Keys = std::vector<int64_t>;
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> popups;
        Keys hats, wands;
        std::optional<std::string> after; // nothing: deleted
    };
    // Each list is cleaned on its own and falls back to its default when nothing usable is left.
    // Fractions are cut toward zero, so 2.5 is 2 and -0.5 is 0; then keys outside 0 to 15 for hats
    // or 0 to 3 for wands and repeats go, the first of equals keeping its place. So 4, 2, 2, -0.5,
    // 0 gives wands 2, 0. A value like 1e30 fits no int64_t and has to be dropped before it is
    // converted. Cleaning changes memory, not the file.
    const Case cases[] = {
        {"no file", NO_FILE, {}, {11, 3, 5}, {0}, DEFAULT_EQUIPMENT},
        {"foreign device", FOREIGN, {EQUIPMENT_OPEN_FAILED}, {11, 3, 5}, {0}, DEFAULT_EQUIPMENT},
        {"damaged byte", DAMAGED, {EQUIPMENT_OPEN_FAILED}, {11, 3, 5}, {0}, DEFAULT_EQUIPMENT},
        {"truncated", TRUNCATED, {EQUIPMENT_OPEN_FAILED}, {11, 3, 5}, {0}, DEFAULT_EQUIPMENT},
        {"unreadable",
         UNREADABLE,
         {with_errno(EQUIPMENT_OPEN_FAILED, EACCES)},
         {11, 3, 5},
         {0},
         AS_PLACED},
        {"larger than any save",
         OVERSIZE,
         {with_errno(EQUIPMENT_OPEN_FAILED, EFBIG)},
         {11, 3, 5},
         {0},
         DEFAULT_EQUIPMENT},
        {"not JSON", "{\"hats_equipped\":[1,", {EQUIPMENT_INVALID}, {11, 3, 5}, {0}, std::nullopt},
        {"JSON array", "[[1],[2]]\n", {EQUIPMENT_INVALID}, {11, 3, 5}, {0}, std::nullopt},
        {"both lists",
         "{\"hats_equipped\":[15,0,7],\"wands_equipped\":[3,1]}\n",
         {},
         {15, 0, 7},
         {3, 1},
         AS_PLACED},
        {"only wands", "{\"wands_equipped\":[2,0]}\n", {}, {11, 3, 5}, {2, 0}, AS_PLACED},
        {"hats as text",
         "{\"hats_equipped\":\"11\",\"wands_equipped\":[1]}\n",
         {},
         {11, 3, 5},
         {1},
         AS_PLACED},
        {"whole reals",
         "{\"hats_equipped\":[3.0,4.0],\"wands_equipped\":[1.0]}\n",
         {},
         {3, 4},
         {1},
         AS_PLACED},
        {"foreign keys and repeats dropped, fractions cut",
         "{\"hats_equipped\":[3,3,16,-1,2.5,15.9,15,0,1e30,-1e30],"
         "\"wands_equipped\":[4,2,2,-0.5,0]}\n",
         {},
         {3, 2, 15, 0},
         {2, 0},
         AS_PLACED},
        {"truth values convert, text and null are no keys",
         "{\"hats_equipped\":[\"4\",true,null,[5],{\"k\":6},false],"
         "\"wands_equipped\":[\"1\",null]}\n",
         {},
         {1, 0},
         {0},
         AS_PLACED},
        {"nothing usable left",
         "{\"hats_equipped\":[],\"wands_equipped\":[7,9]}\n",
         {},
         {11, 3, 5},
         {0},
         AS_PLACED},
    };
    vw::test::PermissionBitsBind bind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> placed;
        auto s = with_file("p_data.save", c.file, placed);
        s->load_equipment_data();
        EXPECT_EQ(errors(), c.popups);
        EXPECT_EQ(s->hats_equipped, c.hats);
        EXPECT_EQ(s->wands_equipped, c.wands);
        expect_file("p_data.save", c.after, placed);
    }
}

TEST_F(SaveFiles, DeletedEquipmentFileComesBackWithTheFirstChange) {
    // Valid JSON but no object, so the load deletes the file and equips the defaults.
    place("p_data.save", "[1]\n");
    Settings& s = settings();
    s.load_equipment_data();
    EXPECT_FALSE(io::file_exists(dir.file("p_data.save")));
    s.hats_equipped.push_back(7);
    // The save writes both lists in full, so the new file also holds the default hats and wand
    // that were in memory.
    EXPECT_TRUE(s.save_equipment_data());
    EXPECT_EQ(content("p_data.save"), "{\"hats_equipped\":[11,3,5,7],\"wands_equipped\":[0]}\n");
}

namespace {
// What stands at a path, told apart well enough to show that nothing touched it: a rewrite
// changes the bytes of even the same content, since every seal draws a fresh nonce.
std::string what_stands_at(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Looks at the link itself and not at its target, so replacing the link by a file would show.
    // The error code version reports a missing path as a type instead of throwing.
    auto st = fs::symlink_status(path, ec);
    std::ostringstream out;
    out << static_cast<int>(st.type()) << " " << static_cast<int>(st.permissions());
    if (fs::is_symlink(st)) out << " -> " << fs::read_symlink(path, ec).string();
    // Limited to regular files, since reading a FIFO here would block the test until something
    // wrote to it.
    if (fs::is_regular_file(st)) out << " " << vw::test::slurp_file(path);
    return out.str();
}

bool readable(const std::string& path) {
    // Tries the open itself instead of reading the mode bits, because the bits do not tell whether
    // they bind this process. O_NONBLOCK keeps the open from waiting on a FIFO.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search goes on one character after the last match, so overlapping matches would count as
    // well.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
} // namespace

TEST_F(SaveFiles, AFileTheSystemWillNotReadIsLeftAloneForTheWholeSession) {
    struct Kind {
        const char* what;
        std::string file;
        int err;
    };
    // Four kinds for three files make twelve sessions. In contrast to a file whose seal fails,
    // which is replaced, these are things the game could not look into, so it must neither
    // overwrite nor delete them, even when a later save is asked for.
    const Kind kinds[] = {
        {"no read permission", UNREADABLE, EACCES},
        {"a directory", A_DIRECTORY, EISDIR},
        // Opened plainly, a FIFO would hold the start until something writes into it.
        {"a FIFO", A_FIFO, EINVAL},
        {"a link to a device", A_DEVICE_LINK, EINVAL},
    };
    struct File {
        const char* name;
        std::string read_failed;
        std::string skipped_save_popup; // empty: a failed save of this file raises none
        std::function<void(Settings&)> save;
    };
    const File files[] = {
        {"settings.save", OPEN_FAILED, "",
         [](Settings& s) {
             s.s_music_volume = 0.9;
             s.save_settings();
         }},
        {"data.save", DATA_READ_FAILED, DATA_WRITE_FAILED,
         [](Settings& s) {
             s.progress.normal_diff_highscore = 50;
             s.save_data();
         }},
        {"p_data.save", EQUIPMENT_OPEN_FAILED, "",
         [](Settings& s) {
             s.hats_equipped.push_back(7);
             EXPECT_FALSE(s.save_equipment_data()) << "a skipped save is no written one";
         }},
    };
    // Kept apart from the data directory, which is emptied for each row and whose contents are
    // being checked.
    TempDir traces;
    for (const Kind& k : kinds) {
        for (const File& f : files) {
            SCOPED_TRACE(std::string(k.what) + " as " + f.name);
            // remove_all also takes the directory of the second kind, and it removes a link
            // without touching the device behind it.
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                std::filesystem::remove_all(entry.path());
            std::string path = dir.file(f.name);
            place(f.name, k.file);
            std::string before = what_stands_at(path);
            clear_errors();
            gs.progress = {}; // a fresh start: nothing of the previous row's session is held
            auto s = make_settings(dir.path());
            {
                vw::test::PermissionBitsBind bind;
                // Tested by opening the file, after the guard is in place. Without a refusal the
                // file would load normally and the expectations below would not apply. The other
                // kinds fail whatever the user's rights, so they are not skipped.
                if (k.err == EACCES && readable(path)) {
                    std::printf("[  SKIPPED ] %s: permission bits do not bind this process\n",
                                k.what);
                    continue;
                }
                ASSERT_TRUE(Trace::get().open(traces.file("trace.jsonl")));
                s->start_up();
                // The refused file must leave the defaults in memory, and the two absent files
                // give them too, so the three texts are the same in each row.
                EXPECT_EQ(game::settings_text(*s), DEFAULT_SETTINGS);
                EXPECT_EQ(game::progress_bytes(s->progress), typed({0.0, 0.0, 0.0, 0.0, false}));
                EXPECT_EQ(game::equipment_text(*s), DEFAULT_EQUIPMENT);
                f.save(*s);
                // Closed before the trace is read below, so that the lines written so far are in
                // the file.
                Trace::get().close();
            }
            // The load reports first. The skipped save then repeats the number of the failed read:
            // for progress standing as a directory both popups carry EISDIR, 21 on Linux, although
            // no write was tried.
            std::vector<std::string> popups{with_errno(f.read_failed, k.err)};
            if (!f.skipped_save_popup.empty())
                popups.push_back(with_errno(f.skipped_save_popup, k.err));
            EXPECT_EQ(errors(), popups);
            EXPECT_EQ(what_stands_at(path), before);
            std::string trace = vw::test::slurp_file(traces.file("trace.jsonl"));
            std::string name = std::string("\"file\":\"") + f.name + "\"";
            // For progress as a directory on Linux this looks for
            // "file_skipped","file":"data.save","error":21. One match in the session means that
            // the later save was skipped and that start-up tried none of its own.
            EXPECT_EQ(
                count_of(trace, "\"file_skipped\"," + name + ",\"error\":" + std::to_string(k.err)),
                1u)
                << trace;
            EXPECT_EQ(count_of(trace, "\"file_written\"," + name), 0u);
            EXPECT_EQ(count_of(trace, "\"file_deleted\"," + name), 0u);
            EXPECT_EQ(count_of(trace, "\"file_written\""), 2u) << "the other files are written";
        }
    }
}

TEST_F(SaveFiles, TwoUnreadableFilesRaiseTwoPopupsInLoadOrder) {
    // Both files open under no key of this directory. The equipment file is absent, which is no
    // error, so it adds no popup.
    place("settings.save", FOREIGN);
    place("data.save", FOREIGN);
    settings().start_up();
    EXPECT_EQ(errors(), (std::vector<std::string>{OPEN_FAILED, DATA_READ_FAILED}));
    clear_errors();
    // The second start reads the files that the first one replaced, now sealed with this
    // directory's key.
    restart().start_up();
    EXPECT_TRUE(errors().empty()) << "the files were rewritten for this device";
}

TEST_F(SaveFiles, TraceReportsFilesAndEquipment) {
    std::string trace_path = dir.file("trace.jsonl");
    ASSERT_TRUE(Trace::get().open(trace_path));
    // An array instead of an object makes start-up delete the file, which gives the first expected
    // line.
    place("settings.save", "[1]\n");
    settings().start_up();
    settings().wands_equipped = {0, 2};
    settings().save_equipment_data();
    Trace::get().close();
    std::string lines = vw::test::slurp_file(trace_path);
    // The closing brace in each piece pins the end of the line, so an extra field after the file
    // name or the lists would fail the test.
    const char* expected[] = {
        "\"ev\":\"file_deleted\",\"file\":\"settings.save\"}",
        "\"ev\":\"file_written\",\"file\":\"data.save\"}",
        "\"ev\":\"equipment\",\"hats\":[11,3,5],\"wands\":[0]}",
        "\"ev\":\"file_written\",\"file\":\"p_data.save\"}",
        "\"ev\":\"equipment\",\"hats\":[11,3,5],\"wands\":[0,2]}",
    };
    size_t at = 0;
    for (const char* e : expected) {
        size_t found = lines.find(e, at);
        ASSERT_NE(found, std::string::npos) << e << "\nin\n" << lines;
        // Searching on from the last match makes the order part of the check, while other lines
        // may stand in between.
        at = found;
    }
    // The deleted settings file is not written again in the same session; that is left to the next
    // start.
    EXPECT_EQ(lines.find("file_written\",\"file\":\"settings.save"), std::string::npos);
    EXPECT_EQ(lines.find(dir.path()), std::string::npos) << "names only, never paths";
}

TEST_F(SaveFiles, TheGameShowsStartUpFailuresInPopupsWithTheseTexts) {
    struct Case {
        const char* what;
        std::string settings, data, equipment;
        std::vector<std::string> popups;
    };
    // The texts appear in load order: settings, progress, equipment. In the unwritable row the
    // size limit hits the three files alike, but a failed write of settings or equipment raises no
    // popup, so one text is left.
    const Case cases[] = {
        {"every file from another device",
         FOREIGN,
         FOREIGN,
         FOREIGN,
         {OPEN_FAILED, DATA_READ_FAILED, EQUIPMENT_OPEN_FAILED}},
        {"not JSON",
         "enable_music=true\n",
         NO_FILE,
         "{",
         {invalid_settings(10), EQUIPMENT_INVALID}},
        {"JSON arrays", "[]\n", NO_FILE, "[11,3,5]\n", {invalid_settings(11), EQUIPMENT_INVALID}},
        {"a key missing", "{}\n", NO_FILE, NO_FILE, {invalid_settings(12)}},
        {"progress file unwritable",
         NO_FILE,
         UNWRITABLE,
         NO_FILE,
         {with_errno(DATA_WRITE_FAILED, EFBIG)}},
        {"files larger than any save",
         OVERSIZE,
         OVERSIZE,
         OVERSIZE,
         {with_errno(OPEN_FAILED, EFBIG), with_errno(DATA_READ_FAILED, EFBIG),
          with_errno(EQUIPMENT_OPEN_FAILED, EFBIG)}},
        {"files the system will not read",
         A_DIRECTORY,
         A_FIFO,
         A_DEVICE_LINK,
         {with_errno(OPEN_FAILED, EISDIR), with_errno(DATA_READ_FAILED, EINVAL),
          with_errno(EQUIPMENT_OPEN_FAILED, EINVAL)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes directories, FIFOs and links as well as files, so the special cases of one row do
        // not stand in the way of the next.
        for (const char* name : {"settings.save", "data.save", "p_data.save"})
            std::filesystem::remove_all(dir.file(name));
        place("settings.save", c.settings);
        place("data.save", c.data);
        place("p_data.save", c.equipment);
        std::string trace = dir.file("trace.jsonl");
        // The trace goes to standard output and the error stream is dropped, so that each line
        // reaching the parser is JSON.
        std::string game = std::string(VW_BINARY) + " --headless --frames 2 --data-dir '" +
                           dir.path() + "' --trace - 2>/dev/null";
        // The trace goes through a pipe, which the size limit of a full disk does not bind.
        bool full = c.settings == UNWRITABLE || c.data == UNWRITABLE || c.equipment == UNWRITABLE;
        // A limit of 0 makes writes to regular files fail. The signal for it is ignored, and stays
        // so across exec, so the game gets EFBIG instead of being killed. The parentheses keep the
        // limit in a subshell; cat runs outside it and can still write the trace file.
        if (full) game = "(trap '' XFSZ; ulimit -f 0; exec " + game + ")";
        std::string cmd = game + " | cat > '" + trace + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::vector<std::string> popups;
        std::istringstream lines(vw::test::slurp_file(trace));
        for (std::string line; std::getline(lines, line);) {
            auto ev = nlohmann::json::parse(line);
            // Popups of other kinds may appear in a normal start, so they are passed over.
            if (ev["ev"] == "popup" && ev["kind"] == "error") popups.push_back(ev["text"]);
        }
        EXPECT_EQ(popups, c.popups);
    }
}

TEST_F(SaveFiles, TheNextStartRemovesWhatAKilledSaveLeftBehind) {
    // A real save stands beside its own leftovers, to show that the clean-up takes the temporary
    // and not the file it was meant to replace.
    ASSERT_EQ(vw::test::tool_encrypt(dir.path(), "settings.save", DEFAULT_SETTINGS), 0);
    // Of this version's names, and of older versions' (".NAME.tmp").
    const char* leftovers[] = {
        ".settings.save.tmp",        ".data.save.tmp",        ".p_data.save.tmp",
        ".settings.save.x7Gq2Z.tmp", ".data.save.000000.tmp", ".p_data.save.AbCdEf.tmp",
        ".last.replay.q1w2e3.tmp",   ".best_2.replay.tmp",    ".device.id.Zz9Zz9.tmp"};
    // The names follow one pattern: a dot, the name of a file the game writes, optionally a dot
    // with six letters or digits, then ".tmp".
    for (const char* name : leftovers)
        vw::test::write_plain_file(dir.file(name), "half a fi");
    // Names the game does not write stay, and so does a directory under a temporary's name.
    const char* others[] = {".notes.save.tmp",      "settings.save.tmp",
                            ".settings.save.tmp.1", ".data.save.1234567.tmp",
                            ".data.save.12345.tmp", ".data.save.abcdef.tmp.old"};
    // Near misses: an unknown file name, no leading dot, something after ".tmp", and a middle part
    // of seven or five characters where six are needed. A looser match would delete files that
    // belong to somebody else.
    for (const char* name : others)
        vw::test::write_plain_file(dir.file(name), "mine");
    // The name matches the pattern, so it is the type alone that must save it.
    ASSERT_TRUE(std::filesystem::create_directory(dir.file(".device.id.tmp")));
    std::string cmd = std::string(VW_BINARY) + " --headless --frames 2 --data-dir '" + dir.path() +
                      "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const char* name : others)
        EXPECT_EQ(vw::test::slurp_file(dir.file(name)), "mine") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(".device.id.tmp")));
    EXPECT_EQ(content("settings.save"), DEFAULT_SETTINGS);
    // Start-up wrote fresh zeros here; the half-written temporary was not taken for progress.
    EXPECT_EQ(content("data.save"), typed({0.0, 0.0, 0.0, 0.0, false}));
}

// The largest files the game can write: every hat and wand in use, and numbers at their longest.
// Printed, they show how far below the cap a real save stays.
TEST(SaveSizes, TheLargestSavesStayFarBelowTheCap) {
    game::Preferences p;
    // The numbers are chosen for the length of their text: 17 significant digits here, and below
    // the smallest normal double, which adds a three-digit exponent.
    p.s_music_volume = 0.30000000000000004;
    p.s_sounds_volume = 2.2250738585072014e-308;
    game::Equipment e;
    e.hats_equipped = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    e.wands_equipped = {3, 2, 1, 0};
    // The lowest finite double. It has to be finite, as a load does not take infinities.
    const double longest = -1.7976931348623157e308;
    const Progress progress{longest, longest, longest, longest, true};
    const auto cipher = game::make_file_cipher(std::string(64, 'f'));
    const std::pair<const char*, std::string> saves[] = {
        {Settings::SETTINGS_FILE, game::settings_text(p)},
        {Settings::DATA_FILE, game::progress_bytes(progress)},
        {Settings::P_DATA_FILE, game::equipment_text(e)},
    };
    for (const auto& [name, plain] : saves) {
        // Measured after sealing, because the cap is compared with the size of the file and not
        // with that of the text in it.
        size_t sealed = cipher.seal(plain).size();
        std::printf("largest %s: %zu bytes sealed, cap %zu\n", name, sealed,
                    io::SaveCipher::MAX_FILE_BYTES);
        // Demands a tenfold margin. Multiplying the size avoids the rounding that dividing the cap
        // would bring.
        EXPECT_LE(sealed * 10, io::SaveCipher::MAX_FILE_BYTES) << name;
    }
}

TEST(SaveTool, FailuresExitNonZeroWithOneLineAndChangeNoFile) {
    TempDir dir, empty;
    vw::test::write_plain_file(dir.file("file"), "x");
    ASSERT_EQ(vw::test::tool_encrypt(dir.path(), "p_data.save", "{}\n"), 0);
    ASSERT_EQ(vw::test::tool_encrypt(dir.path(), "data.save", "{}\n"), 0);
    // The damaged and the foreign bytes are kept, so that the end of the test can show that the
    // failing runs left them exactly as they were.
    std::string damaged = vw::test::slurp_file(dir.file("data.save"));
    damaged[damaged.size() / 2] ^= 0x40;
    vw::test::write_plain_file(dir.file("data.save"), damaged);
    ASSERT_EQ(
        game::make_file_cipher("another-device").write_file(dir.file("settings.save"), "{}\n"), 0);
    std::string foreign = vw::test::slurp_file(dir.file("settings.save"));
    struct Case {
        const char* what;
        std::string dir;
        const char* action;
        const char* name;
        const char* redirect;
    };
    // The rows cover names outside the fixed set of saves, files that do not open, and broken
    // standard streams. "<&-" starts the tool with its input closed, "< /" makes the input a
    // directory that cannot be read, and writes to /dev/full fail as on a full disk.
    const Case cases[] = {
        {"name outside the data dir", dir.path(), "decrypt", "../settings.save", ""},
        {"absolute name", dir.path(), "decrypt", "/etc/passwd", ""},
        {"the device id", dir.path(), "decrypt", "device.id", ""},
        {"name with a slash", dir.path(), "encrypt", "settings.save/", "< /dev/null"},
        {"unknown name", dir.path(), "encrypt", "notes.txt", "< /dev/null"},
        {"missing file", empty.path(), "decrypt", "data.save", ""},
        {"damaged file", dir.path(), "decrypt", "data.save", ""},
        {"file of another device", dir.path(), "decrypt", "settings.save", ""},
        {"standard input a directory", dir.path(), "encrypt", "p_data.save", "< /"},
        {"standard input closed", dir.path(), "encrypt", "p_data.save", "<&-"},
        {"standard output full", dir.path(), "decrypt", "p_data.save", "> /dev/full"},
        {"data dir under a file", dir.file("file") + "/saves", "encrypt", "p_data.save",
         "< /dev/null"},
    };
    for (const Case& c : cases) {
        auto r = vw::test::tool_run(c.dir, c.action, c.name, c.redirect);
        EXPECT_NE(r.status, 0) << c.what;
        // Exactly one line break: a silent failure would have none, and a message for both a cause
        // and its consequence would have two.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.what << ": " << r.out;
    }
    // Several failing rows try to encrypt into this file. Had the tool taken unreadable input for
    // empty input, the content would be gone.
    EXPECT_EQ(vw::test::tool_decrypt(dir.path(), "p_data.save").out, "{}\n");
    EXPECT_EQ(vw::test::slurp_file(dir.file("data.save")), damaged);
    EXPECT_EQ(vw::test::slurp_file(dir.file("settings.save")), foreign);
}

TEST(SaveTool, EncryptThenDecryptGivesTheBytesBackAndSaysNothing) {
    TempDir dir;
    using namespace std::string_literals;
    // The s suffix builds the string with its full length; without it the text would end at the
    // first zero byte, after the "r". The zeros, a byte above 127 and the missing line break show
    // that the tool passes bytes through without treating them as text.
    const std::string bytes = "r\0\0\0\0\0\0\xf0?b\1 and no line break"s;
    vw::test::write_plain_file(dir.file("in"), bytes);
    auto put = vw::test::tool_run(dir.path(), "encrypt", "data.save", "< " + dir.file("in"));
    EXPECT_EQ(put.status, 0);
    // Success prints nothing, so the output of a later decrypt holds the file's bytes and no
    // message.
    EXPECT_EQ(put.out, "");
    auto got = vw::test::tool_decrypt(dir.path(), "data.save");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, bytes);
}
