// Kills mid-save: whenever the game dies, every save file opens afterwards with its old or its new
// content, and the next start shows no popup for a file the game wrote itself.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/io/user_dir.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/settings.hpp"
#include "support/popup_texts.hpp"
#include "support/temp_dir.hpp"

using namespace vw;
using game::Settings;

namespace {
std::unique_ptr<Settings> settings_on(const std::string& dir, game::GameState& gs) {
    return std::make_unique<Settings>(dir, game::make_file_cipher(io::device_id(dir)), gs.progress);
}

// Save number `i` of every file: each holds `i` in a value of its own, so a file read back
// tells which save it came from.
void save_all(Settings& s, int64_t i) {
    s.s_music_volume = static_cast<double>(i % 1000) / 1000.0;
    s.save_settings();
    s.progress.normal_diff_highscore = static_cast<double>(i);
    s.save_data();
    s.wands_equipped = {i % 4};
    s.save_equipment_data();
}

// The game started on `dir`, as far as its files go: the popups it raised and what it read.
struct Start {
    std::vector<std::string> popups;
    double music_volume;
    double highscore;
    int64_t wand;
};
Start start_on(const std::string& dir) {
    game::GameState gs;
    auto s = settings_on(dir, gs);
    s->start_up();
    return {test::popup_texts(gs), s->s_music_volume, gs.progress.normal_diff_highscore,
            s->wands_equipped.at(0)};
}

// Memory-backed where there is such a place: a save's flush costs nothing there, so the kills
// fall evenly over the whole save rather than mostly into the flush. A kill loses no written
// page on any file system; only a power cut does.
std::filesystem::path scratch_place() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".tmp") out.push_back(e.path().filename());
    return out;
}
} // namespace

// The saving code of the game in a child process that saves all three files over and over, killed
// in its first, second or third round of saves at a random moment of that round: hundreds of
// deaths at every point of a save (the write, the flush, the rename), each followed by a start on
// what it left. The child tells each round it finishes, so how many rounds a kill waits for does
// not depend on how fast this machine runs the child.
TEST(CrashSafety, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewFile) {
    test::TempDir dir(scratch_place());
    {
        game::GameState gs;
        settings_on(dir.path(), gs)->start_up();
    }
    auto t0 = std::chrono::steady_clock::now();
    {
        game::GameState gs;
        auto s = settings_on(dir.path(), gs);
        for (int i = 0; i < 20; ++i)
            save_all(*s, i);
    }
    auto round = (std::chrono::steady_clock::now() - t0) / 20;
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> rounds_done(0, 2);
    std::uniform_int_distribution<int64_t> wait_ns(0, round / std::chrono::nanoseconds(1));
    int64_t saves = 0; // the saves each child starts from, so that every new file differs
    int killed_after_new = 0;
    int killed_after_a_round = 0;
    const int KILLS = 400;
    for (int k = 0; k < KILLS; ++k) {
        Start before = start_on(dir.path());
        ASSERT_TRUE(before.popups.empty());
        saves += 1000;
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            game::GameState gs;
            auto s = settings_on(dir.path(), gs);
            // One byte when set up, then one after each round of saves.
            if (::write(progress[1], "r", 1) != 1) ::_exit(1);
            for (int64_t i = saves;; ++i) {
                save_all(*s, i);
                if (::write(progress[1], "s", 1) != 1) ::_exit(1);
            }
        }
        ::close(progress[1]);
        int rounds = rounds_done(rng);
        char byte = 0;
        for (int r = 0; r <= rounds; ++r)
            ASSERT_EQ(::read(progress[0], &byte, 1), 1);
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait_ns(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (rounds > 0) ++killed_after_a_round;

        Start after = start_on(dir.path());
        ASSERT_TRUE(after.popups.empty()) << "kill " << k << ": " << after.popups.at(0);
        EXPECT_TRUE(leftovers(dir.path()).empty()) << "the start removes a killed save's temporary";
        // Each file is the one before this child, or one of the child's saves; after a whole
        // round it is one of the child's.
        bool old_highscore = after.highscore == before.highscore;
        EXPECT_TRUE(old_highscore || after.highscore >= static_cast<double>(saves)) << k;
        if (rounds > 0) {
            EXPECT_FALSE(old_highscore) << k;
        }
        if (!old_highscore) ++killed_after_new;
        // The same start again reads the same values: nothing was rewritten or deleted.
        Start again = start_on(dir.path());
        EXPECT_EQ(again.highscore, after.highscore);
        EXPECT_EQ(again.music_volume, after.music_volume);
        EXPECT_EQ(again.wand, after.wand);
    }
    // Both outcomes were met: kills fell after renames (at least every kill after a whole round)
    // and before them.
    EXPECT_GE(killed_after_new, killed_after_a_round);
    EXPECT_GT(killed_after_a_round, KILLS / 2);
    EXPECT_LT(killed_after_new, KILLS);
}

// The game itself, toggling a preference and a wardrobe item at every frame, killed at random
// moments after some of its saves; then the game starts on what it left.
TEST(CrashSafety, TheGameKilledWhileItSavesStartsAgainWithoutAPopup) {
    test::TempDir dir(scratch_place());
    // 160 saves of the preferences, then 300 of the equipment.
    std::string script = "1 press settings_btn\n";
    for (int f = 40; f < 200; ++f)
        script += std::to_string(f) + " press btn_sound_fx_toggle\n";
    script += "200 press btn_back\n260 press wizard_real_ward_btn\n";
    for (int f = 300; f < 600; ++f)
        script += std::to_string(f) + " press equip_hat_0\n";
    std::string script_path = dir.file("script.txt");
    {
        std::FILE* f = std::fopen(script_path.c_str(), "w");
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    std::string data = dir.file("data");
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> saves_first(1, 400);
    std::uniform_int_distribution<int> wait_us(0, 200);
    for (int k = 0; k < 20; ++k) {
        int wanted = saves_first(rng);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            std::freopen("/dev/null", "w", stderr);
            ::execl(VW_BINARY, VW_BINARY, "--headless", "--data-dir", data.c_str(), "--script",
                    script_path.c_str(), "--trace", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::FILE* trace = ::fdopen(fds[0], "r");
        int written = 0;
        char line[4096];
        while (written < wanted && std::fgets(line, sizeof line, trace))
            if (std::strstr(line, "\"ev\":\"file_written\"")) ++written;
        std::this_thread::sleep_for(std::chrono::microseconds(wait_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fclose(trace);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before kill " << k;

        std::string check = std::string(VW_BINARY) + " --headless --frames 2 --data-dir '" + data +
                            "' --trace - 2>/dev/null";
        std::FILE* p = ::popen(check.c_str(), "r");
        std::vector<std::string> events;
        while (std::fgets(line, sizeof line, p)) {
            auto j = nlohmann::json::parse(line);
            std::string ev = j["ev"];
            if (ev == "popup" || ev == "file_deleted" || ev == "file_written")
                events.push_back(ev + " " + j.value("file", j.value("text", std::string())));
        }
        ASSERT_EQ(WEXITSTATUS(::pclose(p)), 0);
        EXPECT_TRUE(events.empty()) << "kill " << k << ": " << events.at(0);
        EXPECT_TRUE(leftovers(data).empty());
    }
}
