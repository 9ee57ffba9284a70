/*
 * Encrypts and authenticates save contents under a key hashed from a password, and opens them
 * again. The sealed bytes are the format tag, a random nonce, the ciphertext and its
 * authentication tag, in that order. write_file() and read_file() put seal() and open() together
 * with the file helpers, and pass on the error code of the step that failed.
 */
#include "engine/io/save_cipher.hpp"

#include <cerrno>
#include <cstring>
#include <sodium.h>

#include "engine/io/files.hpp"

namespace vw::io {

namespace {
// The format tag doubles as associated data, so a file of another format never opens.
constexpr std::string_view MAGIC = "VWS1";
constexpr size_t NONCE = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t TAG = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::string_view KDF_CONTEXT = "vortel-wizard save key";

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}
} // namespace

SaveCipher::SaveCipher(std::string_view password) {
    // Gives 1 when the library was already set up, so only a negative result is a failure.
    if (sodium_init() < 0) std::abort();
    // The password is no secret kept from the device owner, only a tie to the device, so a fast
    // keyed hash is enough and keeps start-up quick.
    crypto_generichash(key_.data(), key_.size(), bytes(password), password.size(),
                       bytes(KDF_CONTEXT), KDF_CONTEXT.size());
}

SaveCipher::~SaveCipher() {
    sodium_memzero(key_.data(), key_.size());
}

std::string SaveCipher::seal(std::string_view plain) const {
    // With a 4-byte magic, 24-byte nonce and 16-byte tag, 10 plain bytes become 54.
    std::string out(MAGIC.size() + NONCE + plain.size() + TAG, '\0');
    std::memcpy(out.data(), MAGIC.data(), MAGIC.size());
    unsigned char* nonce = bytes(out) + MAGIC.size();
    // Drawn anew for each seal, because a nonce must not repeat under the same key.
    randombytes_buf(nonce, NONCE);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + NONCE, &written, bytes(plain), plain.size(),
                                               bytes(MAGIC), MAGIC.size(), nullptr, nonce,
                                               key_.data());
    return out;
}

int SaveCipher::open(std::string_view sealed, std::string& plain) const {
    plain.clear();
    if (sealed.size() < MAGIC.size() + NONCE + TAG || sealed.substr(0, MAGIC.size()) != MAGIC)
        return EBADMSG;
    const unsigned char* nonce = bytes(sealed) + MAGIC.size();
    // Still includes the tag, which decrypt expects after the ciphertext: 54 sealed bytes give 26
    // here and 10 plain.
    size_t body = sealed.size() - MAGIC.size() - NONCE;
    std::string out(body - TAG, '\0');
    unsigned long long got = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(out), &got, nullptr, nonce + NONCE, body,
                                                   bytes(MAGIC), MAGIC.size(), nonce,
                                                   key_.data()) != 0)
        return EBADMSG;
    out.resize(got);
    // Reached only once the tag has matched, so a refused file leaves plain empty.
    plain = std::move(out);
    return 0;
}

int SaveCipher::write_file(const std::string& path, std::string_view plain) const {
    std::string sealed = seal(plain);
    // Refused before replace_file() is called, under the same cap that read_file() passes on.
    if (sealed.size() > MAX_FILE_BYTES) return EFBIG;
    return replace_file(path, sealed);
}

int SaveCipher::read_file(const std::string& path, std::string& plain) const {
    plain.clear();
    std::string sealed;
    if (int err = io::read_file(path, sealed, MAX_FILE_BYTES)) return err;
    return open(sealed, plain);
}

} // namespace vw::io
