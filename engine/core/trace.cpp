#include "engine/core/trace.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vw {

namespace {
template <class Sink> void escape_json(std::string_view v, Sink put) {
    put("\"");
    for (const char& ch : v) {
        auto c = static_cast<unsigned char>(ch);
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
                put(std::string_view(&ch, 1));
            }
        }
    }
    put("\"");
}
} // namespace

Trace& Trace::get() {
    static Trace t;
    return t;
}

bool Trace::open(const std::string& path) {
    close();
    if (path == "-") {
        out_ = stdout;
        owns_ = false;
        return true;
    }
    out_ = std::fopen(path.c_str(), "wb");
    owns_ = out_ != nullptr;
    return out_ != nullptr;
}

void Trace::close() {
    if (owns_ && out_)
        std::fclose(out_);
    else if (out_)
        std::fflush(out_);
    out_ = nullptr;
    owns_ = false;
}

void Trace::write(const char* data, size_t len) {
    std::fwrite(data, 1, len, out_);
    std::fflush(out_);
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
}

TraceLine::~TraceLine() {
    if (!on_) return;
    put("}\n");
    Trace::get().write(buf_, len_);
}

void TraceLine::put(std::string_view s) {
    size_t n = std::min(s.size(), CAP - 3 - len_);
    std::memcpy(buf_ + len_, s.data(), n);
    len_ += n;
}

void TraceLine::key(const char* k) {
    put(",\"");
    put(k);
    put("\":");
}

void TraceLine::put_double(double v) {
    if (!std::isfinite(v)) {
        put("null");
        return;
    }
    char tmp[32];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    put({tmp, static_cast<size_t>(r.ptr - tmp)});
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
    if (!on_) return *this;
    key(k);
    put("null");
    return *this;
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

void TraceLine::append_escaped(std::string& out, std::string_view v) {
    escape_json(v, [&out](std::string_view part) { out += part; });
}

} // namespace vw
