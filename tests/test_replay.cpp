#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"
#include "test_io_support.hpp"

using vw::test::run_game;
using vw::test::slurp;

namespace {
// A seeded bot run from no saved files (or from `settings` placed first), as the binary plays it;
// its whole trace but the update check's line, which comes when the network answers.
std::string bot_trace(const std::string& args, const std::string& settings = {}) {
    vw::test::TempDir data;
    if (!settings.empty()) {
        EXPECT_EQ(vw::test::tool_encrypt(data.path(), "settings.save", settings), 0);
    }
    std::string trace = data.file("trace.jsonl");
    EXPECT_EQ(run_game(args + " --data-dir " + data.path() + " --trace " + trace).status, 0);
    std::string kept;
    std::istringstream in(slurp(trace));
    for (std::string l; std::getline(in, l);)
        if (nlohmann::json::parse(l)["ev"] != "update_notice") kept += l + "\n";
    return kept;
}

std::vector<std::string> lines_of(const std::string& trace, const std::string& ev) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);)
        if (nlohmann::json::parse(l)["ev"] == ev) out.push_back(l);
    return out;
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016" PRIx64, h);
    return out;
}
} // namespace

// A preference must not change the run: sound pitches come from the sound service's own
// generator, so a seed places the same hats with sound on or off.
TEST(Replay, SoundOnOrOffTheSameSeedSpawnsTheSameHats) {
    const std::string args = "--headless --frames 3000 --seed 3 --start-run --autoplay";
    const std::string sound_off = "{\"enable_music\":true,\"enable_sound\":false,"
                                  "\"music_volume\":0.4,\"sounds_volume\":0.6,"
                                  "\"enable_screenshake\":true,\"first_time_tip\":true}\n";
    std::string on = bot_trace(args), off = bot_trace(args, sound_off);
    EXPECT_FALSE(lines_of(on, "sound").empty());
    EXPECT_TRUE(lines_of(off, "sound").empty());
    auto spawned = lines_of(on, "hat_spawned");
    EXPECT_GT(spawned.size(), 10u);
    EXPECT_EQ(spawned, lines_of(off, "hat_spawned"));
}

// The whole trace of one seeded bot run, pinned. Every build must give it byte for byte, so a
// change that moves every build alike (an engine step, a draw order, a rule) fails here. When a
// change of play is meant, take the new hash from this test's failure message (run it alone:
// `build/tests/vw_tests --gtest_filter=Replay.GoldenRun*`) and commit it with a message that
// says why the play changed.
TEST(Replay, GoldenRunKeepsItsTraceHash) {
    constexpr const char* GOLDEN_HASH = "c4486114d178c6ee";
    std::string trace = bot_trace("--headless --frames 3000 --seed 7 --start-run --autoplay");
    EXPECT_GT(lines_of(trace, "hat_captured").size(), 10u);
    EXPECT_EQ(fnv1a(trace), GOLDEN_HASH) << "the trace of the golden run changed";
}
