/*
 * Turns the text of a script into actions in frame order. parse_script() goes line by line:
 * words_of() drops the comment and splits the rest, then parse_line() checks the words and fills
 * one action, or returns its complaint as text. The first bad line ends the parse. The table in
 * key_event() both checks a key's name here and gives callers the event for it.
 */
#include "app/script.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace vw::app {

namespace {
// Reads what std::from_chars reads (no '+', no hex, nothing around the number), which the web's
// C++ library cannot do for a double.
bool to_number(const std::string& s, double& out) {
    // strtod would also take leading white space, a plus sign and hex such as 0x10, so these are
    // refused first.
    if (s.empty() || s[0] == '+' || s.find_first_of("xX") != std::string::npos ||
        std::isspace(static_cast<unsigned char>(s[0])))
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // spoil a good number.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // The whole word must be used up: "12px" stops at the p and is refused, as is 1e999 for its
    // range.
    return end == s.c_str() + s.size() && errno != ERANGE;
}

bool to_frame(const std::string& s, int64_t& out) {
    // from_chars accepts "-5", hence the check of the sign; "12a" fails because the pointer stops
    // before the end.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word cuts it
    // too: "5 press a#b" leaves 5, press, a.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

constexpr Vec2 MIDDLE{640, 360};
} // namespace

std::optional<InputEvent> key_event(const std::string& name) {
    using T = InputEvent::Type;
    // Up is negative y. The four directions share one event type and differ only in the last
    // field.
    const std::pair<const char*, InputEvent> keys[] = {
        {"accept", {T::Accept, MIDDLE, false, {}}},
        {"back", {T::Back, MIDDLE, false, {}}},
        {"left", {T::Navigate, MIDDLE, false, {-1, 0}}},
        {"right", {T::Navigate, MIDDLE, false, {1, 0}}},
        {"up", {T::Navigate, MIDDLE, false, {0, -1}}},
        {"down", {T::Navigate, MIDDLE, false, {0, 1}}}};
    for (const auto& [word, ev] : keys)
        if (name == word) return ev;
    return std::nullopt;
}

namespace {
// Empty on success, otherwise what is wrong with the line.
std::string parse_line(const std::vector<std::string>& w, ScriptAction& a) {
    using K = ScriptAction::Kind;
    // Needs at least one word, which parse_script() ensures by skipping empty lines.
    if (!to_frame(w[0], a.frame)) return "frame must be a whole number >= 0, not '" + w[0] + "'";
    if (w.size() < 2) return "missing action after the frame";
    const std::string& act = w[1];
    // Counts the words after the action: "10 slider volume 0.5" gives 2, with the name in w[2] and
    // the value in w[3]. Each branch tests the count before it reads them.
    size_t args = w.size() - 2;
    if (act == "tap") {
        a.kind = K::Tap;
        // A bare tap keeps the action's default point, 640, 360.
        if (args == 0) return {};
        if (args != 2 || !to_number(w[2], a.x) || !to_number(w[3], a.y))
            return "tap takes no arguments or X Y";
        return {};
    }
    if (act == "press" || act == "dump") {
        a.kind = act == "press" ? K::Press : K::Dump;
        if (args != 1) return act + " takes one NODE_NAME";
        a.name = w[2];
        return {};
    }
    if (act == "key") {
        a.kind = K::Key;
        if (args != 1 || !key_event(w[2])) return "key takes accept, back, left, right, up or down";
        a.name = w[2];
        return {};
    }
    if (act == "slider") {
        a.kind = K::Slider;
        if (args != 2 || !to_number(w[3], a.value)) return "slider takes NODE_NAME VALUE";
        a.name = w[2];
        return {};
    }
    const std::pair<const char*, K> bare[] = {{"focus_lost", K::FocusLost},
                                              {"focus_gained", K::FocusGained},
                                              {"dump_texts", K::DumpTexts},
                                              {"quit", K::Quit}};
    for (auto& [word, kind] : bare) {
        if (act != word) continue;
        a.kind = kind;
        return args == 0 ? std::string{} : act + " takes no arguments";
    }
    return "unknown action '" + act + "'";
}
} // namespace

bool parse_script(const std::string& text, std::vector<ScriptAction>& out, std::string& error) {
    std::istringstream in(text);
    int line_no = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_no;
        auto words = words_of(line);
        if (words.empty()) continue;
        ScriptAction a;
        std::string what = parse_line(words, a);
        if (!what.empty()) {
            error = "line " + std::to_string(line_no) + ": " + what;
            // Actions from earlier lines stay in out, not yet sorted.
            return false;
        }
        out.push_back(std::move(a));
    }
    // The sort is stable, so actions of one frame keep their written order: 30 quit, 10 tap, 10
    // dump_texts run as tap, dump_texts, quit.
    std::stable_sort(out.begin(), out.end(), [](const ScriptAction& a, const ScriptAction& b) {
        return a.frame < b.frame;
    });
    return true;
}

} // namespace vw::app
