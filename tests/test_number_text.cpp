/*
 * Checks that vw::shortest_number_text produces the same characters as std::to_chars for doubles.
 * Each value goes through both small helpers and the resulting strings are compared, first for a
 * fixed table of awkward values, then for 20000 seeded random ones.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/core/number_text.hpp"

namespace {
// Needs no terminator, since the string is cut at r.ptr. The shortest form of a double takes at
// most 24 characters, as in -2.2250738585072014e-308, so 32 suffice.
std::string expected(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, r.ptr};
}

std::string written(double v) {
    char buf[32];
    return {buf, vw::shortest_number_text(v, buf)};
}
} // namespace

// The web's trace writes numbers this way; the desktop's with to_chars. Traces compare byte for
// byte only if the two agree on every value.
TEST(NumberText, WritesWhatToCharsWrites) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so both writers receive
    // 9007199254740992.
    const double table[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            0.5,
                            1.0 / 3,
                            2.0 / 3,
                            1e-7,
                            1.5e-7,
                            123456.0,
                            1e15,
                            1e16,
                            1e17,
                            1e21,
                            1e22,
                            1e23,
                            123e-20,
                            0.001,
                            1e-5,
                            100.0,
                            1200.0,
                            12345678901234567.0,
                            9007199254740993.0,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            1.0 / 60,
                            720.0,
                            3.14159265358979};
    for (double v : table)
        EXPECT_EQ(written(v), expected(v)) << v;
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        double v = unit(gen) * std::pow(10.0, scale(gen));
        // Every third value is cut to three decimals to cover short texts too; a tiny negative one
        // becomes -0.
        if (i % 3 == 0) v = std::round(v * 1000) / 1000;
        ASSERT_EQ(written(v), expected(v)) << v;
    }
}
