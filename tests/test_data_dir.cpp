// Nothing a player keeps is lost to a second game on the same data directory, to links planted
// under the names the game writes through, or to several writers at once: each case is played
// by real processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/io/files.hpp"
#include "game/globals/settings.hpp"
#include "support/run_game.hpp"
#include "test_io_support.hpp"

using vw::test::run_game;
using vw::test::TempDir;
using vw::test::temporaries_in;
namespace fs = std::filesystem;

namespace {
bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

vw::game::Progress progress_in(const std::string& dir) {
    vw::game::Progress p;
    vw::game::read_progress(vw::test::tool_decrypt(dir, "data.save").out, p);
    return p;
}

int count_lines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}
} // namespace

// A game holds its data directory from start to end: a second game, or the save tool writing,
// is refused with one line and status 2 while it runs, and the first game's best score reaches
// the file. Reading the saves, and a playback (which plays in a directory of its own), go on.
TEST(DataDir, ASecondGameIsRefusedWhileTheFirstRunsAndTheFirstLosesNothing) {
    TempDir dir, work;
    const std::string data = " --data-dir '" + dir.path() + "'";
    ASSERT_EQ(run_game("--headless --start-run --autoplay --runs 1 --seed 3" + data).status, 0);
    // The first game's trace goes into a pipe that is read only after the second starts have
    // ended: the game fills the pipe in its first run and waits there, holding the directory.
    const std::string fifo = work.file("trace.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string first = std::string(VW_BINARY) +
                              " --headless --start-run --autoplay --runs 3 --seed 5" + data +
                              " --trace '" + fifo + "' 2>&1 >/dev/null";
    FILE* game = ::popen(first.c_str(), "r");
    ASSERT_NE(game, nullptr);
    std::ifstream trace(fifo);
    std::string line;
    ASSERT_TRUE(std::getline(trace, line)) << "the first game never started";
    struct Case {
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"--headless --frames 30", 2},
        {"--headless --start-run --autoplay --runs 1 --seed 6", 2},
        {"--headless --replay last", 0},
    };
    for (const Case& c : cases) {
        auto r = run_game(c.args + data);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        if (c.status != 2) continue;
        EXPECT_EQ(count_lines(r.err), 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("another game is using the data directory"), std::string::npos)
            << r.err;
    }
    auto encrypt = vw::test::tool_run(dir.path(), "encrypt", "data.save", "< /dev/null");
    EXPECT_EQ(encrypt.status, 2) << encrypt.out;
    EXPECT_EQ(count_lines(encrypt.out), 1) << encrypt.out;
    EXPECT_EQ(vw::test::tool_decrypt(dir.path(), "settings.save").status, 0);
    double best = 0;
    for (; std::getline(trace, line);) {
        auto ev = nlohmann::json::parse(line);
        if (ev["ev"] == "run_end") best = std::max(best, ev["highscore"].get<double>());
    }
    EXPECT_EQ(WEXITSTATUS(::pclose(game)), 0);
    EXPECT_GT(best, 0.0);
    EXPECT_EQ(progress_in(dir.path()).normal_diff_highscore, best);
    // Ended, the game holds nothing.
    EXPECT_EQ(run_game("--headless --frames 2" + data).status, 0);
}

// Links planted under every temporary name the game ever used, and under one of the shape it
// uses now, to a file outside: the game writes all its files past them, the outside file stays
// as it was, every file the game keeps is its own, and the start-up's clean-up leaves the links.
TEST(DataDir, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
    TempDir dir, outside;
    const std::string target = outside.file("precious");
    vw::test::write_plain_file(target, "precious");
    const char* kept[] = {"settings.save", "data.save", "p_data.save", "last.replay",
                          "best_1.replay"};
    std::vector<std::string> links;
    for (const char* name : kept)
        links.push_back(dir.file(std::string(".") + name + ".tmp"));
    links.push_back(dir.file(".data.save.AAAAAA.tmp"));
    links.push_back(dir.file(".device.id.tmp"));
    for (const std::string& link : links)
        fs::create_symlink(target, link);
    auto r = run_game("--headless --start-run --autoplay --runs 1 --seed 3 --data-dir '" +
                      dir.path() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vw::test::slurp_file(target), "precious");
    for (const char* name : kept) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file(name)))) << name;
        EXPECT_NE(vw::test::slurp_file(dir.file(name)), "precious") << name;
    }
    for (const std::string& link : links)
        EXPECT_TRUE(is_link(link)) << link;
    EXPECT_GT(progress_in(dir.path()).normal_diff_highscore, 0.0);
}

// Writers in several processes replacing one file at once: every write succeeds, the file ends
// whole as one writer's last, and no temporary is left.
TEST(DataDir, SeveralProcessesSavingAtOnceLoseNoWrite) {
    TempDir dir;
    const std::string path = dir.file("data.save");
    constexpr int WRITERS = 4;
    constexpr int WRITES = 200;
    auto content = [](int writer, int i) {
        return std::string(1000 + writer * 700, char('a' + writer)) + std::to_string(i);
    };
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < WRITERS; ++w) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            char byte;
            // All start as the parent closes the pipe.
            if (::read(go[0], &byte, 1) != 0) ::_exit(100);
            int failed = 0;
            for (int i = 0; i < WRITES; ++i)
                failed += vw::io::replace_file(path, content(w, i)) != 0;
            ::_exit(std::min(failed, 99));
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes failed in one process";
    }
    std::string last = vw::test::slurp_file(path);
    bool whole = false;
    for (int w = 0; w < WRITERS; ++w)
        whole = whole || last == content(w, WRITES - 1);
    EXPECT_TRUE(whole) << last.size() << " bytes";
    EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
}
