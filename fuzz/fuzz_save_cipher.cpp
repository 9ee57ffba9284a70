// Any bytes as a save file: opening never crashes, and nothing but a sealed file opens.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/save_cipher.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const vw::io::SaveCipher cipher("fuzz-device"
                                           "fuzz-phrase");
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string plain;
    if (cipher.open(bytes, plain) == 0) std::abort(); // a forgery opened
    std::string back;
    if (cipher.open(cipher.seal(bytes), back) != 0 || back != bytes) std::abort();
    return 0;
}
