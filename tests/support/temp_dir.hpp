#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vw::test {

// A fresh scratch directory under the system's temporary one, removed with the object.
class TempDir {
  public:
    explicit TempDir(const std::filesystem::path& under = std::filesystem::temp_directory_path()) {
        std::string tmpl = (under / "vw_io_XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

} // namespace vw::test
