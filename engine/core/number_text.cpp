/*
 * Turns a double into the shortest decimal text that strtod reads back as the same value. Digits
 * and exponent are found from the magnitude, both notations are built from them, and the shorter
 * one is copied out behind the sign.
 */
#include "engine/core/number_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vw {

namespace {
// The fewest significant digits that read back as `v`, and the decimal exponent of the first.
struct Digits {
    char text[20];
    int count;
    int exponent;
};

Digits shortest_digits(double v) {
    char sci[40];
    // Seventeen significant digits identify any double, so the loop can stop there unchecked; 0.1
    // already stops at one digit.
    for (int precision = 1;; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision - 1, v);
        if (precision == 17 || std::strtod(sci, nullptr) == v) break;
    }
    Digits d{};
    const char* p = sci;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.text[d.count++] = *p;
    d.exponent = std::atoi(p + 1);
    while (d.count > 1 && d.text[d.count - 1] == '0')
        --d.count;
    return d;
}

std::string scientific(const Digits& d) {
    std::string s(1, d.text[0]);
    if (d.count > 1) s += '.' + std::string(d.text + 1, static_cast<size_t>(d.count - 1));
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + exp;
}

// A whole number is written in full, its exact value, as to_chars does past 2^53.
std::string fixed(const Digits& d, double v) {
    std::string digits(d.text, static_cast<size_t>(d.count));
    // For 0.05 the exponent is -2, which gives one zero after the point.
    if (d.exponent < 0)
        return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + digits;
    auto whole = static_cast<size_t>(d.exponent + 1);
    if (digits.size() <= whole) {
        // The largest double has 309 digits before the point.
        char exact[330];
        std::snprintf(exact, sizeof exact, "%.0f", v);
        return exact;
    }
    return digits.substr(0, whole) + '.' + digits.substr(whole);
}
} // namespace

size_t shortest_number_text(double v, char* out) {
    std::string text = std::signbit(v) ? "-" : "";
    if (v == 0) {
        text += '0';
    } else {
        double magnitude = std::fabs(v);
        Digits d = shortest_digits(magnitude);
        std::string f = fixed(d, magnitude), s = scientific(d);
        // 1000 stays fixed against "1e+03", but 100000 becomes "1e+05".
        text += f.size() <= s.size() ? f : s;
    }
    // No terminator is written; the caller goes by the returned length.
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

} // namespace vw
