/*
 * Checks the game from end to end: the bot plays whole headless games, which are judged by exit
 * status and trace. play() runs one game and parses its trace, only() picks out one kind of event,
 * and first_life() sums up what came before the first run ended. The skill tests count how many of
 * eight fixed seeds reach level ten, while the loop tests compare each end screen with an expected
 * sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace {

using Json = nlohmann::json;

// Plays the bot headless on Normal from a fresh data directory and returns its trace.
std::vector<Json> play(const std::string& flags, int seed, int runs) {
    vw::test::TempDir dir;
    std::string trace = dir.file("trace.jsonl");
    std::ostringstream args;
    // The frame limit bounds a game that never completes the requested number of runs.
    args << "--headless --frames 400000 --difficulty 1 " << flags << " --runs " << runs
         << " --seed " << seed << " --data-dir " << dir.file("data") << " --trace " << trace;
    // A bad status is recorded but does not stop the helper, so the trace is still read. A line
    // that is not valid JSON throws and fails the test.
    EXPECT_EQ(vw::test::run_game(args.str()).status, 0) << args.str();
    std::vector<Json> lines;
    std::istringstream in(vw::test::slurp(trace));
    for (std::string l; std::getline(in, l);)
        lines.push_back(Json::parse(l));
    return lines;
}

// Keeps the order of the trace, which the sequence checks rely on. Each line must have an "ev"
// key, since reading a missing key from a const object is not allowed.
std::vector<Json> only(const std::vector<Json>& lines, const std::string& ev) {
    std::vector<Json> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const Json& j) { return j["ev"] == ev; });
    return out;
}

// The highest level reached before the run first ended, and whether a miss ended it.
struct FirstLife {
    // Stays 0 if no level_up comes before the first run_end.
    int best_level = 0;
    bool ended_on_a_miss = false;
};
FirstLife first_life(const std::vector<Json>& lines) {
    FirstLife seen;
    for (const Json& j : lines) {
        // Later events belong to continues or new runs and must not raise the result.
        if (j["ev"] == "run_end") break;
        if (j["ev"] == "level_up")
            seen.best_level = std::max(seen.best_level, j["level"].get<int>());
        if (j["ev"] == "spell_failed") seen.ended_on_a_miss = true;
    }
    return seen;
}

} // namespace

TEST(Bot, CarefulPlayReachesLevelTenInMostSeeds) {
    int reached = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        auto lines = play("--autoplay=0.9", seed, 1);
        EXPECT_EQ(only(lines, "run_end").size(), 1u) << "seed " << seed;
        // The comparison adds 1 or 0, so `reached` counts seeds, and the 5 asked for below is a
        // majority of the 8.
        reached += first_life(lines).best_level >= 10;
    }
    EXPECT_GE(reached, 5);
}

TEST(Bot, HurriedPlayMissesEarly) {
    int reached = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        FirstLife seen = first_life(play("--autoplay=0", seed, 1));
        EXPECT_TRUE(seen.ended_on_a_miss) << "seed " << seed;
        reached += seen.best_level >= 10;
    }
    EXPECT_LE(reached, 1) << "a lucky hurry may go far, not a habit of it";
}

// Without adverts: three bonus hearts a run, then Retry, and Home after the third run started.
TEST(Bot, PlaysTheWholeLoopThroughContinuesRetriesAndHome) {
    auto lines = play("--autoplay=0", 3, 13);
    auto ends = only(lines, "end_screen");
    ASSERT_EQ(ends.size(), 13u) << "it quits at the 13th end screen";
    // Each full run shows four end screens, for 0 to 3 hearts used. Thirteen screens are three
    // full runs and the first screen of a fourth, hence four starts and the `i % 4` below.
    EXPECT_EQ(only(lines, "run_start").size(), 4u);
    const char* hearts[] = {"Bonus heart - 0/3", "Bonus heart - 1/3", "Bonus heart - 2/3",
                            "Bonus heart - 3/3"};
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i]["heart_caption"], hearts[i % 4]) << i;
        EXPECT_EQ(ends[i]["heart_enabled"], i % 4 != 3) << i;
        EXPECT_EQ(ends[i]["ad_caption"], "Watch an ad - 0/2") << i;
    }
    std::vector<std::string> loads;
    for (const Json& j : only(lines, "loader"))
        loads.push_back(j["text"]);
    EXPECT_EQ(loads,
              (std::vector<std::string>{"Loading hat dimension...", "Consoling the wizard...",
                                        "Consoling the wizard...", "Loading hat dimension..."}));
    int titles = 0;
    for (const Json& j : only(lines, "screen"))
        titles += j["name"] == "title" && j["state"] == "shown";
    EXPECT_EQ(titles, 2) << "at start-up and after Home";
    // The first-time tip came up over the first run and the bot tapped it away.
    EXPECT_EQ(only(lines, "popup").size(), 1u);
    EXPECT_EQ(only(lines, "popup_closed").size(), 1u);
}

TEST(Bot, WithFakeAdsWatchesBothAdvertsBeforeTheHearts) {
    auto lines = play("--autoplay=0 --fake-ads", 5, 6);
    auto ends = only(lines, "end_screen");
    ASSERT_EQ(ends.size(), 6u);
    // One step is spent per end screen: the two adverts go first, so the heart count stays at 0/3
    // through the third screen and reaches 3/3 on the sixth.
    const char* ads[] = {"0/2", "1/2", "2/2", "2/2", "2/2", "2/2"};
    const char* hearts[] = {"0/3", "0/3", "0/3", "1/3", "2/3", "3/3"};
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i]["ad_caption"], std::string("Watch an ad - ") + ads[i]) << i;
        EXPECT_EQ(ends[i]["heart_caption"], std::string("Bonus heart - ") + hearts[i]) << i;
        EXPECT_EQ(ends[i]["ad_enabled"], i < 2) << i;
        // The longer prompt is expected from the second screen on, even though both adverts were
        // rewarded.
        EXPECT_EQ(ends[i]["prompt"], i == 0 ? "Continue?"
                                            : "Continue? - If no ad is shown, the request to "
                                              "the ad network failed.")
            << i;
    }
    std::vector<std::string> adverts;
    for (const Json& j : only(lines, "advert"))
        adverts.push_back(j["state"]);
    EXPECT_EQ(adverts, (std::vector<std::string>{"shown", "rewarded", "closed", "shown", "rewarded",
                                                 "closed"}));
    // Adverts and hearts continue the same run, so five continues add no further start.
    EXPECT_EQ(only(lines, "run_start").size(), 1u);
}
