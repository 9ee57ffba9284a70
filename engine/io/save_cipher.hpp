#pragma once
#include <array>
#include <string>
#include <string_view>

namespace vw::io {

// Authenticated encryption of whole save files. The key is derived once from a password; every
// seal draws a fresh nonce. A file sealed with another password, damaged or cut short fails to
// open with EBADMSG, so a caller treats it like any other failed open.
class SaveCipher {
  public:
    explicit SaveCipher(std::string_view password);
    ~SaveCipher();
    SaveCipher(const SaveCipher&) = default;
    SaveCipher& operator=(const SaveCipher&) = default;

    std::string seal(std::string_view plain) const;
    // 0 and the plain text, or EBADMSG.
    int open(std::string_view sealed, std::string& plain) const;

    // Seals and replaces the file at `path` atomically; 0 or an error number.
    int write_file(const std::string& path, std::string_view plain) const;
    // Reads and opens the file at `path`; 0 or an error number.
    int read_file(const std::string& path, std::string& plain) const;

  private:
    std::array<unsigned char, 32> key_{};
};

} // namespace vw::io
