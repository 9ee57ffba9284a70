#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/globals/settings.hpp"
#include "game/ui/version_page.hpp"

using namespace vw::game;

namespace {
std::string page_with(const std::string& after_marker) {
    return "<html><body><p>" + std::string(VERSION_MARKER) + after_marker + "</body></html>";
}
} // namespace

TEST(VersionPage, ReadsTheFieldAfterTheMarkerAsJoinedDigits) {
    using std::nullopt;
    struct Case {
        std::string page;
        std::optional<int64_t> version;
        bool newer; // than the running 1.0.21
    } cases[] = {
        {page_with("1.0.22</p>"), 1022, true},
        {page_with("1.0.21</p>"), 1021, false},
        {page_with("1.0.20</p>"), 1020, false},
        {page_with("1.1.0</p>"), 110, false}, // joined digits, not parts
        {page_with("1.0.3</p>"), 103, false},
        {page_with("1.2.00</p>"), 1200, true},
        {page_with("2.0.0</p>"), nullopt, false},
        {"<html><body>Latest version: 1.0.22</body></html>", nullopt, false},
        {"", nullopt, false},
        // Ten characters and no '<' among them: all ten count, only their digits read.
        {std::string(VERSION_MARKER) + "1.0.22 and more words", 1022, true},
        {std::string(VERSION_MARKER) + "1.0.22 5 and more", 10225, true},
        // The page may end inside the field.
        {std::string(VERSION_MARKER) + "1.0.22", 1022, true},
        {std::string(VERSION_MARKER), nullopt, false},
        {std::string(VERSION_MARKER) + "1.", 1, false},
        // The first marker counts; bytes that are no digits are skipped.
        {page_with("1.0.19<") + page_with("1.0.99<"), 1019, false},
        {page_with(std::string("1.0\0\xff"
                               "22<",
                               8)),
         1022, true},
        {page_with(" 1.0.22<"), nullopt, false},
        {"Latest Vortel Wizard version:1.0.22<", nullopt, false},
    };
    const int64_t running = joined_version_digits(Settings::GAME_VERSION_INFO);
    EXPECT_EQ(running, 1021);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        std::optional<int64_t> read = read_page_version(c.page);
        EXPECT_EQ(read, c.version);
        EXPECT_EQ(read && running < *read, c.newer);
    }
}
