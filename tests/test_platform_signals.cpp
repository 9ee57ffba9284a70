// What a process shows of the game under signals and closed pipes: SIGINT and SIGTERM end it as
// a window's close does, and a trace that can no longer be written is said in one line.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "engine/io/files.hpp"
#include "engine/io/replay_file.hpp"
#include "game/globals/settings.hpp"
#include "support/child.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

using vw::test::Child;
using vw::test::slurp;
using vw::test::TempDir;

namespace {
constexpr double DEADLINE = 60.0; // seconds: far beyond a start on a busy machine

// A recording that plays the title for some 190 days: a playback that only a stop ends.
std::string endless_recording() {
    vw::io::Replay r;
    r.game_version = vw::game::Settings::GAME_VERSION_INFO;
    r.seed = 7;
    r.frames = {{1000000000u, 1.0 / 60.0}};
    r.run_ends = 1;
    r.end_frame = 999999999u;
    return vw::io::replay_bytes(r);
}

// Waits until the game has written a whole trace line from its frame loop.
bool wait_for_a_frame(const std::string& trace) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(DEADLINE);
    while (std::chrono::steady_clock::now() < until) {
        if (slurp(trace).find("\"screen\"") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Every line whole and JSON, the last one too.
void expect_whole_lines(const std::string& text, const std::string& where) {
    ASSERT_FALSE(text.empty()) << where;
    EXPECT_EQ(text.back(), '\n') << where << ": the last line was cut";
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        EXPECT_TRUE(nlohmann::json::accept(line)) << where << ": " << line;
}

struct Stop {
    const char* what;
    int sig;
    bool playback; // of a recording, in a temporary data directory
    bool window;   // on SDL's dummy driver
};
} // namespace

TEST(Signals, AStopSignalEndsTheGameAsAWindowsCloseDoes) {
    const Stop cases[] = {
        {"headless, SIGTERM", SIGTERM, false, false},
        {"headless, SIGINT", SIGINT, false, false},
        {"headless playback, SIGTERM", SIGTERM, true, false},
        {"headless playback, SIGINT", SIGINT, true, false},
        {"window playback, SIGTERM", SIGTERM, true, true},
        {"window playback, SIGINT", SIGINT, true, true},
    };
    for (const Stop& c : cases) {
        TempDir dir, tmp;
        std::string recording = dir.file("endless.replay");
        ASSERT_EQ(vw::io::replace_file(recording, endless_recording()), 0);
        std::string trace = dir.file("trace.jsonl");
        std::vector<std::string> args{"--data-dir", dir.file("data"), "--trace", trace};
        if (c.playback)
            args.insert(args.end(), {"--replay", recording});
        else
            args.insert(args.end(), {"--seed", "1"});
        if (!c.window) args.push_back("--headless");
        std::vector<std::string> env{"TMPDIR=" + tmp.path(), "SDL_AUDIODRIVER=dummy"};
        if (c.window) env.push_back("SDL_VIDEODRIVER=dummy");
        int err = ::open(dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Child game(args, env, err, err);
        ::close(err);
        ASSERT_TRUE(game.started()) << c.what;
        ASSERT_TRUE(wait_for_a_frame(trace)) << c.what << ": no frame within the deadline";
        game.signal(c.sig);
        auto status = game.wait(DEADLINE);
        ASSERT_TRUE(status) << c.what << ": the game did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << c.what << ": ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << c.what;
        EXPECT_EQ(slurp(dir.file("stderr")), "") << c.what;
        expect_whole_lines(slurp(trace), c.what);
        EXPECT_TRUE(std::filesystem::is_empty(tmp.path()))
            << c.what << ": the playback's temporary directory was left behind";
    }
}

TEST(Signals, ATraceIntoAClosedPipeStopsWithOneLineAndStatusTwo) {
    TempDir dir;
    int pipe_ends[2];
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    ::close(pipe_ends[0]); // nobody reads: the first line written breaks the pipe
    int err = ::open(dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Child game({"--headless", "--seed", "1", "--frames", "600", "--trace", "-", "--data-dir",
                dir.file("data")},
               {}, pipe_ends[1], err);
    ::close(pipe_ends[1]);
    ::close(err);
    ASSERT_TRUE(game.started());
    auto status = game.wait(DEADLINE);
    ASSERT_TRUE(status) << "the game did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    std::string said = slurp(dir.file("stderr"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot write the trace"), std::string::npos) << said;
}
