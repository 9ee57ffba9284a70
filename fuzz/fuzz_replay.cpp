// Any bytes as a replay file, and any bytes as the body of a well-sealed one of this version (so
// the fuzzer gets past the hash): the reader never fails but with a refusal, what it reads writes
// back to the very same bytes, and the playback's own checks take whatever it read.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/playback.hpp"
#include "engine/io/replay_file.hpp"
#include "game/globals/settings.hpp"

namespace {
constexpr const char* VERSION = vw::game::Settings::GAME_VERSION_INFO;

void check(std::string_view bytes) {
    vw::io::Replay r;
    if (vw::io::parse_replay(bytes, VERSION, r) != vw::io::ReplayParse::Ok) return;
    if (vw::io::replay_bytes(r) != bytes) std::abort();
    vw::app::Playback::unplayable(r);
}

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The file the body would make: the header of this version before it, its hash after.
std::string sealed(std::string_view body) {
    std::string out = "VWREPLAY";
    put_u32(out, 1);
    std::string_view version(VERSION);
    put_u32(out, static_cast<uint32_t>(version.size()));
    out += version;
    out += body;
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(out.data()),
                       out.size(), nullptr, 0);
    out.append(reinterpret_cast<const char*>(hash), sizeof hash);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(sealed(bytes));
    return 0;
}
