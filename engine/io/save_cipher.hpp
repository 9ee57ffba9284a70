#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vw::io {

// Authenticated encryption of whole save files. The key is derived once from a password; every
// seal draws a fresh nonce. A file sealed with another password, damaged or cut short fails to
// open with EBADMSG, so a caller treats it like any other failed open.
class SaveCipher {
  public:
    // A sealed file is never larger than this: the largest save the game makes is some 200
    // bytes, and a file that is larger is no save of the game's, so it is refused unread.
    static constexpr size_t MAX_FILE_BYTES = 4096;

    explicit SaveCipher(std::string_view password);
    ~SaveCipher();
    SaveCipher(const SaveCipher&) = default;
    SaveCipher& operator=(const SaveCipher&) = default;

    std::string seal(std::string_view plain) const;
    // 0 and the plain text, or EBADMSG.
    int open(std::string_view sealed, std::string& plain) const;

    // Seals and replaces the file at `path` atomically; 0 or an error number, EFBIG for content
    // that would seal larger than MAX_FILE_BYTES.
    int write_file(const std::string& path, std::string_view plain) const;
    // Reads and opens the file at `path`; 0 or an error number, EFBIG for a file larger than
    // MAX_FILE_BYTES.
    int read_file(const std::string& path, std::string& plain) const;

  private:
    std::array<unsigned char, 32> key_{};
};

} // namespace vw::io
