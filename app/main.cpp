#include <SDL_error.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/asset_root.hpp"
#include "app/data_dir_lock.hpp"
#include "app/options.hpp"
#include "app/save_tool.hpp"
#include "app/script.hpp"
#include "app/session.hpp"
#include "engine/audio/sdl_output.hpp"
#include "engine/core/runtime.hpp"
#include "engine/io/files.hpp"
#include "engine/io/user_dir.hpp"
#include "engine/platform/signals.hpp"

namespace {
// Far beyond any script a person or a tool writes; a larger file is a mistake, not a script.
constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;

bool load_script(const std::string& path, std::vector<vw::app::ScriptAction>& out) {
    if (path.empty()) return true;
    std::string text, error;
    int err = vw::io::read_file_up_to(path, text, MAX_SCRIPT_BYTES);
    if (err == EFBIG)
        error = "longer than 1 MiB";
    else if (err != 0)
        error = std::string("cannot read it: ") + std::strerror(err);
    if (!error.empty() || !vw::app::parse_script(text, out, error)) {
        std::fprintf(stderr, "vortel-wizard: bad script %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// A data directory named on the command line that is not one, and cannot be made one, is a bad
// flag value. Without one, the saves need a home: found before any thread starts, as finding it
// may mend the environment.
bool usable_data_dir(const std::string& dir) {
    if (dir.empty()) {
        if (!vw::io::user_data_dir(dir).empty()) return true;
        std::fprintf(stderr,
                     "vortel-wizard: no folder for the saves (%s): name one with --data-dir\n",
                     SDL_GetError());
        return false;
    }
    int err = vw::io::make_dirs(dir);
    if (err != 0)
        std::fprintf(stderr, "vortel-wizard: --data-dir %s cannot hold the saves: %s\n",
                     dir.c_str(), std::strerror(err));
    return err == 0;
}

// The workers of the start (picture decoding, sound, the update check) each allocate for a
// moment; glibc would give each its own arena, which keeps those pages once they are freed. In
// one arena the main thread reuses them: megabytes less at the peak, at no measured frame cost.
void share_one_heap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}
} // namespace

int main(int argc, char** argv) {
    share_one_heap();
    vw::ignore_broken_pipes();
    // The process's one runtime, made before anything that uses it. On the heap: where the host
    // paces the frames, main gives up its stack while the game goes on.
    auto runtime = std::make_unique<vw::Runtime>();
    vw::app::Options opts;
    auto parsed = vw::app::parse_options(argc, argv, opts);
    if (parsed.kind == vw::app::ParseResult::Kind::Exit) return parsed.exit_code;
    if (!usable_data_dir(opts.data_dir)) return 2;
    if (!opts.save_tool_action.empty()) return vw::app::run_save_tool(opts);
    // A playback keeps its saves in a directory of its own. The lock is held until the process
    // ends, however it ends; on the heap for the reason the runtime is.
    auto data_lock = std::make_unique<vw::io::DirectoryLock>();
    if (opts.replay.empty() &&
        !vw::app::hold_data_dir(*data_lock, vw::io::user_data_dir(opts.data_dir)))
        return 2;
    if (!vw::app::use_asset_root()) return 2;
    std::vector<vw::app::ScriptAction> script;
    if (!load_script(opts.script, script)) return 2;
    // The process ends with the session.
    vw::audio::SdlOutput::leave_driver_to_exit();
    // From here a stop signal ends the session as a window's close does: its temporary files
    // removed, its trace whole.
    vw::catch_stop_signals();
    return vw::app::run_session(opts, std::move(script));
}
