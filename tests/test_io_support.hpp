#pragma once
// Helpers shared by the save-file suites: a scratch data directory and the save tool of the
// game binary.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vw::test {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vw_io_XXXXXX").string();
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

inline std::string slurp_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_plain_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct ToolResult {
    int status;
    std::string out;
};

inline std::string tool_command(const std::string& dir, const char* action,
                                const std::string& name) {
    return std::string(VW_BINARY) + " --data-dir '" + dir + "' --save-tool " + action + " " + name;
}

// `--save-tool encrypt NAME` with `plain` on standard input.
inline int tool_encrypt(const std::string& dir, const std::string& name, const std::string& plain) {
    FILE* p = popen((tool_command(dir, "encrypt", name) + " 2>/dev/null").c_str(), "w");
    std::fwrite(plain.data(), 1, plain.size(), p);
    return WEXITSTATUS(pclose(p));
}

// `--save-tool decrypt NAME`: standard output, or standard error when it fails.
inline ToolResult tool_decrypt(const std::string& dir, const std::string& name) {
    FILE* p = popen((tool_command(dir, "decrypt", name) + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 512> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    return {WEXITSTATUS(pclose(p)), out};
}

} // namespace vw::test
