#include <gtest/gtest.h>

#include <string>

#include "engine/core/trace.hpp"
#include "tests/support/trace_capture.hpp"

using namespace std::string_literals;

TEST(Trace, TextThatIsNoUtf8IsEscapedSoEveryLineStaysJson) {
    // U+FFFD, the replacement character, once for every byte that is no part of UTF-8.
    auto fffd = [](int n) {
        std::string out;
        while (n-- > 0)
            out += "\xef\xbf\xbd";
        return out;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"plain \"quoted\"\n\x01", "plain \"quoted\"\n\x01"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa9", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa9"},
        {"a\xff"s + "b", "a" + fffd(1) + "b"}, // a byte no UTF-8 has
        {"\x80\xbf", fffd(2)},                 // stray continuation bytes
        {"\xc0\xaf", fffd(2)},                 // an overlong '/'
        {"\xe0\x80\xaf", fffd(3)},             // overlong in three bytes
        {"\xed\xa0\x80", fffd(3)},             // a surrogate
        {"\xf4\x90\x80\x80", fffd(4)},         // past U+10FFFF
        {"end\xe2\x82", "end" + fffd(2)},      // cut short
        {"\0nul"s, "\0nul"s},
    };
    vw::test::TraceCapture capture;
    for (const auto& [text, _] : cases)
        vw::trace("popup").str("text", text);
    vw::trace("dump").str("text", std::string(20000, '\xff'));
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), std::size(cases) + 1) << "a line that is no JSON was written";
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i]["text"], cases[i].second) << i;
    EXPECT_EQ(lines.back()["ev"], "dump");
    EXPECT_EQ(lines.back()["cut"], true) << "too long for a line: its fields are dropped whole";
}
