/*
 * Turns a recorded session into one hashed string of bytes and back. Writing puts the magic,
 * format number, game version and body into a Writer, then appends a hash of it all. Parsing
 * checks magic, format, hash and version in that order and only then reads the body. write_body
 * and read_body must handle the same fields in the same order and widths, since the bytes carry no
 * field names.
 */
#include "engine/io/replay_file.hpp"

#include <sodium.h>

#include <cstring>

#include "engine/core/same_bits.hpp"

namespace vw::io {

namespace {
constexpr std::string_view REPLAY_MAGIC = "VWREPLAY";
constexpr uint32_t FORMAT = 1;
constexpr size_t HASH_BYTES = 16;

void hash_of(std::string_view bytes, unsigned char (&out)[HASH_BYTES]) {
    crypto_generichash(out, HASH_BYTES, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), nullptr, 0);
}

class Writer {
  public:
    std::string out;
    void uint(uint64_t v, int bytes) {
        // Lowest byte first, whatever the machine's own order: 0x0102 in 4 bytes is written as 02
        // 01 00 00.
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
    }
    void u8(uint8_t v) { uint(v, 1); }
    void u32(uint32_t v) { uint(v, 4); }
    void u64(uint64_t v) { uint(v, 8); }
    void real(double v) { u64(same_bits<uint64_t>(v)); }
    void str(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        out += s;
    }
};

// Reads until the bytes run out; after that every read gives zero and ok() stays false.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool at_end() const { return pos_ == in_.size(); }
    uint64_t uint(int bytes) {
        if (!take(static_cast<size_t>(bytes))) return 0;
        uint64_t v = 0;
        // take() has already moved pos_ past these bytes, so the first of them is at pos_ - bytes.
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(static_cast<unsigned char>(in_[pos_ - bytes + i])) << (8 * i);
        return v;
    }
    uint8_t u8() { return static_cast<uint8_t>(uint(1)); }
    uint32_t u32() { return static_cast<uint32_t>(uint(4)); }
    uint64_t u64() { return uint(8); }
    double real() { return same_bits<double>(u64()); }
    std::string str() {
        uint32_t n = u32();
        if (!take(n)) return {};
        return std::string(in_.substr(pos_ - n, n));
    }
    // A list's count, refused when the bytes left cannot hold that many of `min_bytes` each,
    // so a forged count never asks for a huge allocation.
    uint32_t count(size_t min_bytes) {
        uint32_t n = u32();
        // Dividing the bytes left avoids a product that could overflow. With 100 bytes left and a
        // minimum of 12, a count of 8 passes and 9 fails.
        if (n > (in_.size() - pos_) / min_bytes) ok_ = false;
        return ok_ ? n : 0;
    }

  private:
    bool take(size_t n) {
        // Compares with the bytes left, as pos_ + n could wrap where size_t is 32 bits. A failed
        // take leaves pos_ where it was, so this subtraction never goes below zero.
        if (!ok_ || n > in_.size() - pos_) return ok_ = false;
        pos_ += n;
        return true;
    }
    std::string_view in_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// A name read from a file, fit for one line of a terminal: no control bytes (a crafted file
// could move the cursor or end the line), no bytes past ASCII, and no more than a version's
// length.
std::string shown(std::string_view read) {
    constexpr size_t MAX_SHOWN = 24;
    std::string out;
    for (char c : read.substr(0, MAX_SHOWN)) {
        auto u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7f ? c : '?';
    }
    // A 30-character version shows as its first 24 characters and then the dots.
    if (read.size() > MAX_SHOWN) out += "...";
    return out;
}

void write_body(Writer& w, const Replay& r) {
    w.u64(r.seed);
    // Bit 0 is start_run and bit 1 fake_ads; both set give 3, the largest value read_body accepts.
    w.u8(static_cast<uint8_t>((r.start_run ? 1 : 0) | (r.fake_ads ? 2 : 0)));
    w.u64(static_cast<uint64_t>(r.difficulty));
    w.u32(static_cast<uint32_t>(r.saves.size()));
    for (const auto& s : r.saves) {
        w.str(s.name);
        w.u32(static_cast<uint32_t>(s.error));
        w.str(s.plain);
    }
    w.u32(static_cast<uint32_t>(r.frames.size()));
    for (const auto& f : r.frames) {
        w.u32(f.count);
        w.real(f.dt);
    }
    w.u32(static_cast<uint32_t>(r.inputs.size()));
    for (const auto& in : r.inputs) {
        w.u32(in.frame);
        w.u8(in.type);
        w.real(in.x);
        w.real(in.y);
    }
    w.u32(static_cast<uint32_t>(r.actions.size()));
    for (const auto& a : r.actions) {
        w.u32(a.frame);
        w.u8(a.kind);
        w.real(a.value);
        w.str(a.name);
    }
    w.u32(static_cast<uint32_t>(r.hand_overs.size()));
    for (uint32_t n : r.hand_overs)
        w.u32(n);
    w.u32(r.run_ends);
    w.u32(r.end_frame);
    w.real(r.score);
    w.u64(static_cast<uint64_t>(r.run_difficulty));
}

bool read_body(Reader& in, Replay& r) {
    r.seed = in.u64();
    uint8_t flags = in.u8();
    if (flags > 3) return false;
    r.start_run = flags & 1;
    r.fake_ads = flags & 2;
    r.difficulty = static_cast<int64_t>(in.u64());
    // The least a save can take, with both strings empty: name length 4, error 4, content length
    // 4. The counts below follow the same rule, so a changed field needs its minimum changed too.
    r.saves.resize(in.count(12));
    for (auto& s : r.saves) {
        s.name = in.str();
        s.error = static_cast<int32_t>(in.u32());
        s.plain = in.str();
    }
    r.frames.resize(in.count(12));
    for (auto& f : r.frames) {
        f.count = in.u32();
        f.dt = in.real();
    }
    // Frame 4, type 1 and two reals of 8 make 21 bytes.
    r.inputs.resize(in.count(21));
    for (auto& i : r.inputs) {
        i.frame = in.u32();
        i.type = in.u8();
        i.x = in.real();
        i.y = in.real();
    }
    // Frame 4, kind 1, value 8 and an empty name's length 4 make 17 bytes.
    r.actions.resize(in.count(17));
    for (auto& a : r.actions) {
        a.frame = in.u32();
        a.kind = in.u8();
        a.value = in.real();
        a.name = in.str();
    }
    r.hand_overs.resize(in.count(4));
    for (auto& n : r.hand_overs)
        n = in.u32();
    r.run_ends = in.u32();
    r.end_frame = in.u32();
    r.score = in.real();
    r.run_difficulty = static_cast<int64_t>(in.u64());
    // Failed reads give zeros and the failure sticks, so one check here covers every field. Bytes
    // left over are refused as well.
    return in.ok() && in.at_end();
}
} // namespace

uint64_t Replay::frame_count() const {
    // Summed in 64 bits, since several 32-bit run lengths can add up past 32 bits. Runs of 3 and 2
    // frames give 5.
    uint64_t n = 0;
    for (const auto& f : frames)
        n += f.count;
    return n;
}

std::string replay_bytes(const Replay& r) {
    Writer w;
    w.out += REPLAY_MAGIC;
    w.u32(FORMAT);
    w.str(r.game_version);
    write_body(w, r);
    unsigned char hash[HASH_BYTES];
    // Taken before the hash itself is appended, so it covers the magic, format and version as well
    // as the body.
    hash_of(w.out, hash);
    w.out.append(reinterpret_cast<const char*>(hash), HASH_BYTES);
    return std::move(w.out);
}

ReplayParse parse_replay(std::string_view bytes, std::string_view game_version, Replay& out) {
    // A refusal can still leave fields filled: OtherVersion keeps the version read, which
    // replay_parse_text prints, and damage found in the body leaves it partly read.
    out = Replay{};
    if (bytes.substr(0, REPLAY_MAGIC.size()) != REPLAY_MAGIC) return ReplayParse::NotReplay;
    Reader head(bytes.substr(REPLAY_MAGIC.size()));
    // Comes before the hash check, as another format may end differently. A file that stops inside
    // the number is Damaged, not OtherFormat.
    if (head.u32() != FORMAT) return head.ok() ? ReplayParse::OtherFormat : ReplayParse::Damaged;
    // At least 8 + 4 + 16 = 28 bytes, so that taking off the hash below cannot wrap or reach into
    // the header.
    if (bytes.size() < REPLAY_MAGIC.size() + 4 + HASH_BYTES) return ReplayParse::Damaged;
    std::string_view body = bytes.substr(0, bytes.size() - HASH_BYTES);
    unsigned char hash[HASH_BYTES];
    hash_of(body, hash);
    if (std::memcmp(hash, bytes.data() + body.size(), HASH_BYTES) != 0) return ReplayParse::Damaged;
    Reader in(body.substr(REPLAY_MAGIC.size() + 4));
    out.game_version = in.str();
    if (!in.ok()) return ReplayParse::Damaged;
    if (out.game_version != game_version) return ReplayParse::OtherVersion;
    return read_body(in, out) ? ReplayParse::Ok : ReplayParse::Damaged;
}

std::string replay_parse_text(ReplayParse result, const Replay& read) {
    switch (result) {
    case ReplayParse::Ok:
        return "good";
    case ReplayParse::NotReplay:
        return "not a replay file";
    case ReplayParse::OtherFormat:
        return "made by another version of the game (another replay format)";
    case ReplayParse::Damaged:
        return "damaged (cut short or altered)";
    case ReplayParse::OtherVersion:
        return "made by version " + shown(read.game_version) + " of the game, not this one";
    }
    return {};
}

} // namespace vw::io
