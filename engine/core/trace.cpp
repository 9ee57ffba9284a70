/*
 * Builds JSON Lines records in a fixed buffer and hands each finished one to a single output. A
 * TraceLine decides once, in its constructor, whether it is on. It writes the frame and event, its
 * chained field methods append through key() and put(), and its destructor closes the line and
 * passes it to Trace::write(). Trace keeps the first error until the next open(), and lines begun
 * meanwhile are inert. Text values are escaped, while event names, keys and raw values go out as
 * they come, so callers must supply valid JSON there.
 */
#include "engine/core/trace.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/number_text.hpp"
#include "engine/core/runtime.hpp"

namespace vw {

namespace {
// The length of the well-formed UTF-8 sequence that `s` starts with, or 0 when it starts with
// none: a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or
// a sequence cut short.
size_t utf8_length(std::string_view s) {
    // Needs a non-empty view, since the lead byte is read at once.
    auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        // The lead narrows only the second byte: E0 needs at least A0 to rule out overlong forms,
        // ED at most 9F to rule out surrogates, so ED A0 80 gives 0.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The size test must come first: byte(1) would read past the end of a sequence cut after its
    // lead.
    if (s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

// Text from outside (file names, script words, a node's text) may be any bytes: each byte that
// is no part of well-formed UTF-8 becomes U+FFFD, so every line stays valid JSON.
template <class Sink> void escape_json(std::string_view v, Sink put) {
    put("\"");
    for (size_t i = 0; i < v.size();) {
        auto c = static_cast<unsigned char>(v[i]);
        if (c >= 0x80) {
            size_t n = utf8_length(v.substr(i));
            put(n ? v.substr(i, n) : std::string_view("\\ufffd"));
            // A bad byte advances by one only: E2 82 before an A gives two replacement marks, and
            // the A survives.
            i += n ? n : 1;
            continue;
        }
        switch (c) {
        case '"':
            put("\\\"");
            break;
        case '\\':
            put("\\\\");
            break;
        case '\n':
            put("\\n");
            break;
        case '\r':
            put("\\r");
            break;
        case '\t':
            put("\\t");
            break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                put(esc);
            } else {
                put(v.substr(i, 1));
            }
        }
        ++i;
    }
    put("\"");
}
} // namespace

Trace& Trace::get() {
    return runtime().trace;
}

bool Trace::open(const std::string& path) {
    close();
    // Cleared after close(), so a failure to finish the former output does not keep the new one
    // off.
    error_ = 0;
    if (path == "-") {
        out_ = stdout;
        owns_ = false;
        return true;
    }
    out_ = std::fopen(path.c_str(), "wb");
    owns_ = out_ != nullptr;
    if (!out_) error_ = errno;
    return out_ != nullptr;
}

void Trace::close() {
    bool ok = true;
    if (owns_ && out_)
        ok = std::fclose(out_) == 0;
    else if (out_)
        ok = std::fflush(out_) == 0;
    if (!ok) fail();
    out_ = nullptr;
    owns_ = false;
}

void Trace::fail() {
    // The first error wins; EIO stands in when errno is 0, so error_ is nonzero after any failure.
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void Trace::write(const char* data, size_t len) {
    // Another line may have failed since this one found the trace on.
    if (error_ != 0) return;
    if (std::fwrite(data, 1, len, out_) != len || std::fflush(out_) != 0) fail();
}

TraceLine::TraceLine(const char* ev) : on_(Trace::get().enabled()) {
    if (!on_) return;
    put("{\"f\":");
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, Trace::get().frame());
    put({tmp, static_cast<size_t>(r.ptr - tmp)});
    put(",\"ev\":\"");
    put(ev);
    put("\"");
    head_ = len_;
}

TraceLine::~TraceLine() {
    if (!on_) return;
    // A line cut at its end would be no JSON: it keeps its frame and event, and says so.
    if (cut_) {
        // Drops all fields, not just the last, because the cut may fall inside a string or a
        // nested value.
        len_ = head_;
        put(",\"cut\":true");
    }
    put("}\n");
    Trace::get().write(buf_, len_);
}

void TraceLine::put(std::string_view s) {
    // len_ never passes CAP - 3, so this subtraction cannot wrap.
    size_t n = std::min(s.size(), CAP - 3 - len_);
    if (n < s.size()) cut_ = true;
    std::memcpy(buf_ + len_, s.data(), n);
    len_ += n;
}

void TraceLine::key(const char* k) {
    put(",\"");
    put(k);
    put("\":");
}

void TraceLine::put_double(double v) {
    // JSON has no form for infinities or NaN.
    if (!std::isfinite(v)) {
        put("null");
        return;
    }
    char tmp[32];
#ifdef __cpp_lib_to_chars
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    put({tmp, static_cast<size_t>(r.ptr - tmp)});
#else
    put({tmp, shortest_number_text(v, tmp)});
#endif
}

TraceLine& TraceLine::num(const char* k, double v) {
    if (!on_) return *this;
    key(k);
    put_double(v);
    return *this;
}

TraceLine& TraceLine::integer(const char* k, int64_t v) {
    if (!on_) return *this;
    key(k);
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    put({tmp, static_cast<size_t>(r.ptr - tmp)});
    return *this;
}

TraceLine& TraceLine::boolean(const char* k, bool v) {
    if (!on_) return *this;
    key(k);
    put(v ? "true" : "false");
    return *this;
}

TraceLine& TraceLine::null(const char* k) {
    return raw(k, "null");
}

TraceLine& TraceLine::raw(const char* k, std::string_view json) {
    if (!on_) return *this;
    key(k);
    put(json);
    return *this;
}

TraceLine& TraceLine::color(const char* k, const Color& c) {
    if (!on_) return *this;
    char hex[7];
    c.to_hex(hex);
    key(k);
    put("\"");
    put(hex);
    put("\"");
    return *this;
}

TraceLine& TraceLine::str(const char* k, std::string_view v) {
    if (!on_) return *this;
    key(k);
    escape_json(v, [this](std::string_view part) { put(part); });
    return *this;
}

} // namespace vw
