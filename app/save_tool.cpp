#include "app/save_tool.hpp"
#include "app/data_dir_lock.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>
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

// All of standard input; false when it can't be read (closed, a directory, an I/O error).
bool read_stdin(std::string& out) {
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, stdin))
        out.append(buf, n);
    return !std::ferror(stdin);
}
} // namespace

int run_save_tool(const Options& opts) {
    const std::string& name = opts.save_tool_file;
    if (!is_save_file(name))
        return fail("NAME must be settings.save, data.save or p_data.save, not '" + name + "'");
    bool encrypt = opts.save_tool_action == "encrypt";
    std::string plain;
    // Standard input is read before any file is opened, so a closed one is never mistaken
    // for the first file opened after it.
    if (encrypt && !read_stdin(plain)) return fail("cannot read standard input");
    std::string dir = io::user_data_dir(opts.data_dir);
    // Writing under a running game would be undone by it, or undo what it saves.
    io::DirectoryLock lock;
    if (encrypt && !hold_data_dir(lock, dir)) return 2;
    io::SaveCipher cipher = game::make_file_cipher(io::device_id(dir));
    std::string path = io::join_path(dir, name);
    if (encrypt) {
        if (int err = cipher.write_file(path, plain))
            return fail("cannot write " + path + ": " + std::strerror(err));
        return 0;
    }
    if (int err = cipher.read_file(path, plain))
        return fail("cannot open " + path + ": " + std::strerror(err));
    std::fwrite(plain.data(), 1, plain.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write standard output");
}

} // namespace vw::app
