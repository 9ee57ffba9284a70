#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace {

struct RunsSeen {
    int runs_started = 0;
    int runs_ended = 0;
    int spells_failed = 0;
    int best_level = 0;
};

// Plays `runs` runs of the bot headless on Normal and reads the trace.
RunsSeen play(double skill, int seed, int runs) {
    vw::test::TempDir dir;
    std::string trace = dir.file("trace.jsonl");
    std::ostringstream args;
    args << "--headless --frames 200000 --difficulty 1 --autoplay=" << skill << " --runs " << runs
         << " --seed " << seed << " --data-dir " << dir.file("data") << " --trace " << trace;
    EXPECT_EQ(vw::test::run_game(args.str()).status, 0) << args.str();
    std::istringstream lines(vw::test::slurp(trace));
    static const std::regex level(R"("ev":"level_up","level":(\d+))");
    RunsSeen seen;
    for (std::string line; std::getline(lines, line);) {
        seen.runs_started += line.find("\"ev\":\"run_start\"") != std::string::npos;
        seen.runs_ended += line.find("\"ev\":\"run_end\"") != std::string::npos;
        seen.spells_failed += line.find("\"ev\":\"spell_failed\"") != std::string::npos;
        if (std::smatch m; std::regex_search(line, m, level))
            seen.best_level = std::max(seen.best_level, std::stoi(m[1]));
    }
    return seen;
}

} // namespace

TEST(Bot, CarefulPlayReachesLevelTenInMostSeeds) {
    int reached = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        RunsSeen seen = play(0.9, seed, 1);
        EXPECT_EQ(seen.runs_ended, 1) << "seed " << seed;
        reached += seen.best_level >= 10;
    }
    EXPECT_GE(reached, 5);
}

TEST(Bot, HurriedPlayMissesEarly) {
    for (int seed = 1; seed <= 8; ++seed) {
        RunsSeen seen = play(0.0, seed, 1);
        EXPECT_EQ(seen.runs_ended, 1) << "seed " << seed;
        EXPECT_GE(seen.spells_failed, 1) << "seed " << seed;
        EXPECT_LT(seen.best_level, 10) << "seed " << seed;
    }
}

TEST(Bot, PlaysTheAskedNumberOfRunsInOneProcessThroughRetries) {
    RunsSeen seen = play(0.0, 3, 3);
    EXPECT_EQ(seen.runs_started, 3);
    EXPECT_EQ(seen.runs_ended, 3);
}
