#include <gtest/gtest.h>

#include "game/globals/settings.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.hpp"
#include "app/script.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

using vw::test::run_game;
using vw::test::slurp;

TEST(Cli, BadInputGivesOneLineAndStatusTwo) {
    vw::test::TempDir dir;
    std::ofstream(dir.file("too_long.txt")) << std::string((1 << 20) + 1, '#');
    const std::string cases[] = {
        "--bogus",
        "--frames -3",
        "--frames ten",
        "--difficulty 7",
        "--autoplay=2",
        "--runs 3",
        "--screenshot x.png",
        "--save-tool shred settings.save",
        "--script /nonexistent/file",
        "--script " + dir.path(),
        // Past 1 MiB a script is refused, and one without end is never read whole.
        "--script " + dir.file("too_long.txt"),
        "--script /dev/zero",
        "--data-dir /dev/null",
        "--data-dir " + dir.file("too_long.txt") + "/saves",
        "--trace " + dir.path(),
        "--trace /nonexistent/dir/t.jsonl",
        // Opened, but every write fails: the device is full, or the file takes no writing.
        "--trace /dev/full",
        "--trace /proc/version",
    };
    for (const std::string& args : cases) {
        // Saves go to the scratch directory unless the case names one.
        bool names_dir = args.find("--data-dir") != std::string::npos;
        vw::test::GameRun r = run_game("--headless --frames 60 " + args +
                                       (names_dir ? "" : " --data-dir " + dir.path()));
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

TEST(Cli, AScriptOfUpTo1MiBIsRead) {
    vw::test::TempDir dir;
    std::string text = "2 quit\n";
    text += std::string((1 << 20) - text.size() - 1, '#') + "\n";
    std::ofstream(dir.file("script.txt")) << text;
    auto r = run_game("--headless --frames 60 --data-dir " + dir.path() + " --script " +
                      dir.file("script.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Cli, HelpAndVersionExitZero) {
    EXPECT_EQ(run_game("--help").status, 0);
    EXPECT_EQ(run_game("--version").status, 0);
}

// The version printed is the project version the build was made from.
TEST(Cli, VersionIsTheProjectVersion) {
    FILE* p = popen((std::string(VW_BINARY) + " --version").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    pclose(p);
    EXPECT_EQ(std::string(line), std::string("Vortel Wizard ") + VW_GAME_VERSION + "\n");
    EXPECT_STREQ(vw::game::Settings::GAME_VERSION_INFO, VW_GAME_VERSION);
}

TEST(Cli, BadScriptLinesAreRejectedWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"10 tap 1", "line 1"},   {"x tap", "line 1"},        {"# fine\n5 dance", "line 2"},
        {"5 press", "line 1"},    {"5 slider vol", "line 1"}, {"-1 tap", "line 1"},
        {"3 quit now", "line 1"},
    };
    for (auto& [text, where] : cases) {
        std::vector<vw::app::ScriptAction> out;
        std::string error;
        EXPECT_FALSE(vw::app::parse_script(text, out, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
    }
    std::vector<vw::app::ScriptAction> out;
    std::string error;
    ASSERT_TRUE(
        vw::app::parse_script("20 tap 1 2 # later\n5 press play_med_btn\n\n7 quit", out, error));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].name, "play_med_btn"); // ordered by frame
    EXPECT_EQ(out[2].x, 1);
}

TEST(Cli, SeededHeadlessRunsGiveIdenticalTraces) {
    // Each run starts from no saved files, as the first run on a new device would.
    auto run_once = [](const std::string& trace_name) {
        vw::test::TempDir data;
        std::string trace = testing::TempDir() + "/" + trace_name;
        EXPECT_EQ(run_game("--headless --frames 1200 --seed 11 --start-run --autoplay --data-dir " +
                           data.path() + " --trace " + trace)
                      .status,
                  0);
        // The network answers when it answers: the update check's line may come in any frame.
        std::istringstream lines(slurp(trace));
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"ev\":\"update_notice\"") == std::string::npos) kept += line + "\n";
        return kept;
    };
    std::string a = run_once("det_a.jsonl"), b = run_once("det_b.jsonl");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(Cli, AutoplaySkillDefaultsToNineTenths) {
    const std::pair<std::vector<std::string>, double> cases[] = {
        {{"--autoplay"}, 0.9},
        {{"--autoplay", "--runs", "2"}, 0.9},
        {{"--autoplay", "--headless"}, 0.9},
        {{"--autoplay=0"}, 0.0},
        {{"--autoplay", "0.25"}, 0.25},
    };
    for (const auto& [args, skill] : cases) {
        std::vector<std::string> words = {"vortel-wizard"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        vw::app::Options opts;
        vw::app::parse_options(static_cast<int>(argv.size()), argv.data(), opts);
        ASSERT_TRUE(opts.autoplay.has_value()) << args[0];
        EXPECT_DOUBLE_EQ(*opts.autoplay, skill) << args.size() << " words from " << args[0];
    }
}

TEST(Cli, StartedElsewhereItFindsItsAssetsAndKeepsRelativePaths) {
    vw::test::TempDir cwd;
    auto run = run_game(
        "--headless --frames 120 --seed 2 --autoplay --data-dir data --trace t.jsonl", cwd.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::string trace = slurp(cwd.file("t.jsonl"));
    EXPECT_NE(trace.find("\"ev\":\"done_bg_loading\""), std::string::npos);
    EXPECT_EQ(trace.find("\"kind\":\"error\""), std::string::npos) << "no load failure popup";
    EXPECT_TRUE(std::filesystem::exists(cwd.file("data/settings.save")));
}

TEST(Cli, AWindowWithNoDisplayFailsAtOnceUnlessADriverIsNamed) {
    vw::test::TempDir data;
    const std::string args = "--frames 3 --data-dir " + data.path();
    // `timeout` only bounds a game that would otherwise run unseen for ever.
    const std::string no_display = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60";
    // Once SDL has probed for a display, the system's libraries behind it (D-Bus, EGL) keep
    // memory to the end, which the leak checker of sanitizer builds would count as the game's.
    const std::string probed = " ASAN_OPTIONS=detect_leaks=0";
    const std::pair<std::string, int> cases[] = {
        {no_display, 2},
        // Nothing listens there; those libraries may add a line of their own.
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97" + probed + " timeout 60", 2},
        {no_display + " env SDL_VIDEODRIVER=dummy", 0},
        {no_display + " env SDL_VIDEODRIVER=offscreen" + probed, 0},
    };
    for (const auto& [env, status] : cases) {
        auto r = run_game(args, {}, env);
        EXPECT_EQ(r.status, status) << env << ": " << r.err;
        if (status == 0) continue;
        EXPECT_NE(r.err.find("vortel-wizard: cannot open a window: no display"), std::string::npos)
            << r.err;
        if (env == no_display) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

TEST(Cli, EveryTraceLineIsJsonWhateverBytesTheInputHolds) {
    vw::test::TempDir dir;
    std::ofstream(dir.file("script.txt"))
        << "1 dump caf\xc3\xa9\n2 dump \xff\xfe\xc0\xaf\n3 quit\n";
    auto r = run_game("--headless --frames 10 --data-dir " + dir.path() + " --script " +
                      dir.file("script.txt") + " --trace " + dir.file("t.jsonl"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(slurp(dir.file("t.jsonl")));
    std::vector<std::string> dumped;
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j["ev"] == "dump") dumped.push_back(j["node"]);
    }
    const std::string fffd = "\xef\xbf\xbd"; // U+FFFD for each byte that is no UTF-8
    EXPECT_EQ(dumped, (std::vector<std::string>{"caf\xc3\xa9", fffd + fffd + fffd + fffd}));
}
