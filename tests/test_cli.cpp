#include <gtest/gtest.h>

#include "game/globals/settings.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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
        // A recording carries its own session, and one that is not there cannot be played.
        "--replay last --seed 3",
        "--replay best --autoplay",
        "--replay last",
        "--replay " + dir.path(),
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

namespace {
// A seeded run from no saved files, as the first run on a new device would be; its trace without
// the update check's line (the network answers when it answers).
std::string seeded_trace(const std::string& trace_name, const std::string& args,
                         const std::string& env = {}) {
    // A directory of its own: /tmp is shared with every other checkout running these tests.
    vw::test::TempDir data, out;
    std::string trace = out.file(trace_name);
    EXPECT_EQ(
        run_game(args + " --seed 11 --autoplay --data-dir " + data.path() + " --trace " + trace, {},
                 env)
            .status,
        0);
    std::string kept, line;
    std::istringstream lines(slurp(trace));
    while (std::getline(lines, line))
        if (line.find("\"ev\":\"update_notice\"") == std::string::npos) kept += line + "\n";
    return kept;
}
} // namespace

TEST(Cli, SeededHeadlessRunsGiveIdenticalTraces) {
    std::string a = seeded_trace("det_a.jsonl", "--headless --frames 1200 --start-run");
    std::string b = seeded_trace("det_b.jsonl", "--headless --frames 1200 --start-run");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// A shot aims at a frame the headless trace found: a window's run, the title's loader included,
// keeps the same frames, and the same flags give the same picture, moments drawn from the visual
// generator and pictures of a screen that has gone included.
TEST(Cli, AScreenshotShowsTheHeadlessTracesFrameEveryTime) {
    const std::string window = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120";
    struct Case {
        int frames, shot;
        const char* moment;
    };
    // The bot presses Play at frame 31; the run's first points, a new best, come at frame 219.
    const Case cases[] = {{40, 38, "the title fading out under the loader"},
                          {500, 233, "the new best's light and stars"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        std::string frames = "--frames " + std::to_string(c.frames);
        std::string headless = seeded_trace("shot_h.jsonl", "--headless " + frames);
        std::string pictures[2];
        vw::test::TempDir shots;
        for (int i = 0; i < 2; ++i) {
            std::string png = shots.file("shot_" + std::to_string(i) + ".png");
            std::string traced = seeded_trace(
                "shot_w.jsonl",
                frames + " --screenshot " + png + " --at-frame " + std::to_string(c.shot), window);
            EXPECT_EQ(traced, headless);
            pictures[i] = slurp(png);
            std::filesystem::remove(png);
        }
        EXPECT_FALSE(pictures[0].empty());
        EXPECT_TRUE(pictures[0] == pictures[1])
            << "two runs of the same flags drew different frames";
    }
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

// Without a HOME that names a folder, the saves go to the account's home, which nss_wrapper
// makes a scratch folder; with no home there either, the game stops with one line that says
// what was wrong with HOME. Neither the working directory nor the source tree ever gets a save.
TEST(Cli, WithoutAUsableHomeTheSavesGoToTheAccountsHome) {
    namespace fs = std::filesystem;
    struct Case {
        const char* home_env; // "@file" stands for a regular file
        bool account_has_home;
        const char* fault; // said when there is no home at all
    };
    const Case cases[] = {
        {"-u HOME", true, ""},
        {"HOME=", true, ""},
        {"HOME=relative/home", true, ""},
        {"HOME=/no/such/home", true, ""},
        {"HOME=@file", true, ""},
        {"-u HOME", false, "(HOME is not set, and the account has no home folder)"},
        {"HOME=relative/home", false, "(HOME (relative/home) is no absolute path, and the"},
        {"HOME=@file", false, "/file) names no folder, and the account has no home folder)"},
    };
    for (const auto& [home_env_text, account_has_home, fault] : cases) {
        vw::test::TempDir root;
        const std::string cwd = root.file("cwd"), home = root.file("home");
        fs::create_directories(cwd);
        fs::create_directories(home);
        std::ofstream(root.file("file")) << "not a folder\n";
        std::string home_env = home_env_text;
        if (auto at = home_env.find("@file"); at != std::string::npos)
            home_env.replace(at, 5, root.file("file"));
        const std::string account_home = account_has_home ? home : root.file("gone");
        std::ofstream(root.file("passwd"))
            << "player:x:" << getuid() << ":" << getgid() << "::" << account_home << ":/bin/sh\n";
        std::ofstream(root.file("group")) << "player:x:" << getgid() << ":\n";
        // Sanitizer builds take the wrapper only without deep binding and after their runtime.
        const std::string env =
            std::string("-u XDG_DATA_HOME ") + home_env +
            " LD_PRELOAD=" VW_NSS_WRAPPER " NSS_WRAPPER_PASSWD=" + root.file("passwd") +
            " NSS_WRAPPER_GROUP=" + root.file("group") + " NSS_WRAPPER_DISABLE_DEEPBIND=1" +
            " ASAN_OPTIONS=verify_asan_link_order=0";
        auto run = run_game("--headless --frames 30", cwd, env);
        const std::string label = home_env + (account_has_home ? "" : ", no home");
        EXPECT_TRUE(fs::is_empty(cwd)) << label;
        EXPECT_FALSE(fs::exists(VW_SOURCE_DIR "/vortel-wizard")) << label;
        if (!account_has_home) {
            EXPECT_EQ(run.status, 2) << label;
            EXPECT_EQ(run.err.rfind("vortel-wizard: no folder for the saves (", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(fault), std::string::npos) << label << ": " << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 0) << label << ": " << run.err;
        EXPECT_TRUE(fs::exists(home + "/.local/share/vortel/vortel-wizard/settings.save")) << label;
    }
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
