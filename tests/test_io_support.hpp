#pragma once
// Helpers shared by the save-file suites: a scratch data directory and the save tool of the
// game binary.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace vw::test {

inline std::string slurp_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names of the temporaries in `dir`, sorted.
inline std::vector<std::string> temporaries_in(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".tmp") out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

inline void write_plain_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// While this lives, permission bits bind the calling thread even when it runs as root: the
// capabilities that let root ignore them leave its effective set, and come back afterwards.
class PermissionBitsBind {
  public:
    PermissionBitsBind() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, lowered);
    }
    ~PermissionBitsBind() { ::syscall(SYS_capset, &header_, saved_); }
    PermissionBitsBind(const PermissionBitsBind&) = delete;
    PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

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

// The save tool with a shell redirection of its standard input or output: its status, and what
// it wrote to standard output and standard error.
inline ToolResult tool_run(const std::string& dir, const char* action, const std::string& name,
                           const std::string& redirect) {
    FILE* p = popen((tool_command(dir, action, name) + " 2>&1 " + redirect).c_str(), "r");
    std::string out;
    std::array<char, 512> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    return {WEXITSTATUS(pclose(p)), out};
}

// `--save-tool decrypt NAME`: standard output, or standard error when it fails.
inline ToolResult tool_decrypt(const std::string& dir, const std::string& name) {
    return tool_run(dir, "decrypt", name, "");
}

} // namespace vw::test
