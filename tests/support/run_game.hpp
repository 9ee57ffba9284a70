#pragma once
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace vw::test {

struct GameRun {
    int status;
    std::string err;
};

// Runs the game binary (or `binary`) with `args` (from the directory `cwd` if one is given, under
// the `env` command's arguments if any are), capturing its standard error.
inline GameRun run_game(const std::string& args, const std::string& cwd = {},
                        const std::string& env = {}, const std::string& binary = VW_BINARY) {
    std::string cmd = binary + " " + args + " 2>&1 >/dev/null";
    if (!env.empty()) cmd = "env " + env + " " + cmd;
    if (!cwd.empty()) cmd = "cd '" + cwd + "' && " + cmd;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 512> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    int rc = pclose(p);
    return {WEXITSTATUS(rc), out};
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace vw::test
