#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace vw {

class TraceLine;

// JSON Lines sink for everything the game does. Modules only build lines; where they go is the
// app's business. Each line is flushed as it is written so another program can follow it.
class Trace {
  public:
    // The current runtime's.
    static Trace& get();
    Trace() = default;
    ~Trace() { close(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool open(const std::string& path); // "-" is standard output
    void close();
    // Off once a write has failed: the lines after it are dropped, and error() says why.
    bool enabled() const { return out_ != nullptr && error_ == 0; }
    // The error number of the failed open, write or close; 0 while all is well.
    int error() const { return error_; }
    void set_frame(uint64_t frame) { frame_ = frame; }
    uint64_t frame() const { return frame_; }

  private:
    friend class TraceLine;
    void write(const char* data, size_t len);
    void fail();
    std::FILE* out_ = nullptr;
    int error_ = 0;
    bool owns_ = false;
    uint64_t frame_ = 0;
};

// One trace line, written when it goes out of scope; inert when the trace is off.
class TraceLine {
  public:
    explicit TraceLine(const char* ev);
    ~TraceLine();
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;

    explicit operator bool() const { return on_; }
    TraceLine& num(const char* key, double v);
    TraceLine& integer(const char* key, int64_t v);
    TraceLine& boolean(const char* key, bool v);
    TraceLine& str(const char* key, std::string_view v);
    TraceLine& color(const char* key, const Color& c);
    TraceLine& null(const char* key);
    // A pre-formatted JSON value (array or object) written as is.
    TraceLine& raw(const char* key, std::string_view json);

    // JSON string escaping, shared with whoever builds raw values.

  private:
    void key(const char* k);
    void put(std::string_view s);
    void put_double(double v);

    static constexpr size_t CAP = 16384;
    char buf_[CAP];
    size_t len_ = 0;
    size_t head_ = 0; // where the fields begin
    bool cut_ = false;
    bool on_;
};

inline TraceLine trace(const char* ev) {
    return TraceLine(ev);
}

} // namespace vw
