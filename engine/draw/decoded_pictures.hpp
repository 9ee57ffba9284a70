#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vw {

struct TextureData;

// A file's size and change time: a picture decoded earlier stands for the file while both match.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
};

// The pictures decoded so far, by asset path, while anything still holds them. Kept by the
// runtime; loads run on workers as well as on the main thread, hence the lock.
struct DecodedPictures {
    struct Entry {
        FileStamp stamp;
        bool pixels = false;
        std::weak_ptr<TextureData> texture;
    };
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> by_path;
};

} // namespace vw
