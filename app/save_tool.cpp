#include "app/save_tool.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/io/files.hpp"
#include "engine/io/user_dir.hpp"
#include "game/globals/settings.hpp"

namespace vw::app {

namespace {
using game::Settings;

int fail(const std::string& what) {
    std::cerr << "vortel-wizard: save tool: " << what << "\n";
    return 1;
}

// Only the game's own file names: the name must never reach outside the data directory.
bool is_save_file(const std::string& name) {
    return name == Settings::SETTINGS_FILE || name == Settings::DATA_FILE ||
           name == Settings::P_DATA_FILE;
}
} // namespace

int run_save_tool(const Options& opts) {
    const std::string& name = opts.save_tool_file;
    if (!is_save_file(name))
        return fail("NAME must be settings.save, data.save or p_data.save, not '" + name + "'");
    std::string dir = io::user_data_dir(opts.data_dir);
    io::SaveCipher cipher = game::make_file_cipher(io::device_id(dir));
    std::string path = io::join_path(dir, name);
    std::string plain;
    if (opts.save_tool_action == "decrypt") {
        if (int err = cipher.read_file(path, plain))
            return fail("cannot open " + path + ": " + std::strerror(err));
        std::fwrite(plain.data(), 1, plain.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : fail("cannot write standard output");
    }
    plain.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) return fail("cannot read standard input");
    if (int err = cipher.write_file(path, plain))
        return fail("cannot write " + path + ": " + std::strerror(err));
    return 0;
}

} // namespace vw::app
