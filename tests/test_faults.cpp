// A broken machine through the whole game: saves that cannot be written, assets missing or
// damaged. The game keeps running, says what went wrong in one message, and loses no file.
// Elsewhere: files the user may not read (test_settings.cpp), no sound device and one lost
// mid-run (test_audio_device.cpp), an update server that never answers, answers 10 MB or bytes
// that are no text (test_http.cpp, test_title_screen.cpp).
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

using vw::test::run_game;
using vw::test::slurp;

namespace {
namespace fs = std::filesystem;

const char* const SAVE_FILES[] = {"settings.save", "data.save", "p_data.save"};
const std::string DATA_WRITE_FAILED_EXIT =
    "[error] [data]\nCould not open the data file to WRITE. \nExited with error ";

// What a run of the game left in its trace.
struct FaultRun {
    int status = -1;
    std::string err;
    int end_screens = 0;
    int titles = 0;
    std::set<std::string> error_popups;
    std::vector<std::string> deleted;
};

FaultRun play(const std::string& args, const std::string& trace, const std::string& cwd = {},
              const std::string& env = {}, const std::string& binary = VW_BINARY) {
    auto run = run_game(args + " --trace " + trace, cwd, env, binary);
    FaultRun p;
    p.status = run.status;
    p.err = run.err;
    std::istringstream lines(slurp(trace));
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["ev"] == "end_screen") ++p.end_screens;
        if (j["ev"] == "screen" && j["name"] == "title" && j["state"] == "shown") ++p.titles;
        if (j["ev"] == "popup" && j["kind"] == "error") p.error_popups.insert(j["text"]);
        if (j["ev"] == "file_deleted") p.deleted.push_back(j["file"]);
    }
    return p;
}

std::map<std::string, std::string> save_bytes(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const char* name : SAVE_FILES)
        out[name] = slurp(dir + "/" + name);
    return out;
}

// Fills the file system that holds `dir` to the last byte.
void fill_up(const std::string& dir) {
    std::ofstream filler(dir + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()))
        filler.flush();
    filler.clear();
    for (int i = 0; i < 4096 && filler.put('x'); ++i)
        filler.flush();
}

// A copy of the directory `from` whose files are links to the originals.
void link_tree(const fs::path& from, const fs::path& to) {
    fs::create_directory(to);
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        fs::path at = to / fs::relative(e.path(), from);
        if (e.is_directory())
            fs::create_directory(at);
        else
            fs::create_symlink(e.path(), at);
    }
}

// The game as a user whom permission bits bind; root is made one by dropping the capabilities
// that let it ignore them, so the test means the same as root and as anyone else.
std::string bound_by_permissions() {
    if (::geteuid() != 0) return {};
    const char* caps = "-dac_override,-dac_read_search";
    return std::string("setpriv --bounding-set=") + caps + " --inh-caps=" + caps;
}
} // namespace

// The bot plays two runs; each run's end cannot save the progress. It says so each time, plays
// on, and the earlier files stay as they were.
TEST(Faults, SavesThatCannotBeWrittenNeverStopTheGame) {
    struct Case {
        const char* what;
        int error;
    } cases[] = {{"a read-only data directory", EACCES}, {"a full disk", ENOSPC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vw::test::TempDir dir;
        std::string data = dir.file("data");
        fs::create_directory(data);
        bool full = c.error == ENOSPC;
        if (full && ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k") != 0) {
            std::printf("Faults: no full-disk case here: cannot mount a tmpfs (%s)\n",
                        std::strerror(errno));
            continue;
        }
        ASSERT_EQ(run_game("--headless --frames 2 --data-dir " + data).status, 0);
        auto before = save_bytes(data);
        if (full) fill_up(data);
        if (!full) {
            ASSERT_EQ(::chmod(data.c_str(), 0500), 0);
        }
        FaultRun p = play("--headless --autoplay --runs 2 --seed 3 --data-dir " + data,
                          dir.file("t.jsonl"), {}, full ? "" : bound_by_permissions());
        ::chmod(data.c_str(), 0700);
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.end_screens, 2);
        EXPECT_EQ(p.error_popups,
                  std::set<std::string>{DATA_WRITE_FAILED_EXIT + std::to_string(c.error) + "."});
        EXPECT_EQ(save_bytes(data), before);
        EXPECT_TRUE(p.deleted.empty());
        if (full) ::umount2(data.c_str(), MNT_DETACH);
    }
}

namespace {
const std::string LOAD_FAILED =
    "[error] [load]\nThere was an error loading the game.\nThe wizards are confused.";

struct BrokenAsset {
    const char* file;
    bool damaged; // cut to its first 100 bytes, else gone
    std::string popup;
};

const BrokenAsset BROKEN_ASSETS[] = {
    {"Art/Hats/hat_11.png", false, LOAD_FAILED},
    {"Art/Hats/hat_11.png", true, LOAD_FAILED},
    {"Fonts/Quicksand-Bold.ttf", false, ""},
    {"Fonts/Quicksand-Bold.ttf", true, ""},
    {"Audio/Sounds/spell_hit.wav", false,
     "[error] [sound]\n spell_hit0 not found in available sounds"},
    {"Audio/Sounds/spell_hit.wav", true, ""},
    {"Audio/Music/main_menu.ogg", false,
     "[error] [sound]\n main_menu not found in available music"},
    {"Audio/Music/main_menu.ogg", true, ""},
};

// "hat_11_png_missing": a name ctest can run on its own.
std::string case_name(const ::testing::TestParamInfo<BrokenAsset>& info) {
    std::string name = fs::path(info.param.file).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + (info.param.damaged ? "_damaged" : "_missing");
}

class AMissingOrDamagedAsset : public ::testing::TestWithParam<BrokenAsset> {};
} // namespace

// Each case breaks one file of a copy of the asset tree, the game runs from there, and the bot
// tries two runs. A picture the hat scene needs fails its load, which says so and leaves the
// player on the title; a sound or a track that is gone gives its catalogue message each time it
// is asked for; a damaged one, and a broken font, play on without a word.
TEST_P(AMissingOrDamagedAsset, NeverStopsTheGame) {
    const BrokenAsset& c = GetParam();
    vw::test::TempDir dir;
    // The game reads its assets from beside the program when they are there.
    for (const char* tree : {"Art", "Audio", "Fonts"})
        link_tree(fs::path(VW_SOURCE_DIR) / tree, dir.file(tree));
    std::string game = dir.file("vortel-wizard");
    std::error_code linked;
    fs::create_hard_link(VW_BINARY, game, linked);
    if (linked) fs::copy_file(VW_BINARY, game);
    std::string victim = dir.file(c.file);
    fs::remove(victim);
    if (c.damaged)
        std::ofstream(victim, std::ios::binary)
            << slurp(std::string(VW_SOURCE_DIR) + "/" + c.file).substr(0, 100);
    std::string data = dir.file("data");
    ASSERT_EQ(run_game("--headless --frames 2 --data-dir " + data).status, 0);
    auto before = save_bytes(data);
    bool plays = c.popup != LOAD_FAILED;
    // Where no run can start, the bound on frames ends the bot's tries: a try from the title to
    // the failed load and back takes under 50 frames.
    std::string frames = plays ? "20000" : "300";
    FaultRun p =
        play("--headless --autoplay --runs 2 --frames " + frames + " --seed 3 --data-dir " + data,
             dir.file("t.jsonl"), dir.path(), {}, game);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.end_screens, plays ? 2 : 0);
    if (!plays) {
        EXPECT_GT(p.titles, 1) << "back on the title after the failed load";
    }
    std::set<std::string> expected;
    if (!c.popup.empty()) expected.insert(c.popup);
    EXPECT_EQ(p.error_popups, expected);
    EXPECT_TRUE(p.deleted.empty());
    if (!plays) {
        EXPECT_EQ(save_bytes(data), before) << "no run ended, so nothing was saved";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, AMissingOrDamagedAsset, ::testing::ValuesIn(BROKEN_ASSETS),
                         case_name);
