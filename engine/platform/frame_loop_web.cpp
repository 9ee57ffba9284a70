#include <emscripten.h>

#include <cstdlib>

#include "engine/platform/frame_loop.hpp"

namespace vw {

namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void one_frame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    emscripten_force_exit(loop->finish());
}
} // namespace

int run_frame_loop(const FrameLoopOptions& opts, std::function<bool()> frame,
                   std::function<int()> finish) {
    // Lives as long as the page: the loop calls it after this function has given up its stack.
    static Loop loop;
    loop = {std::move(frame), std::move(finish)};
    emscripten_set_main_loop_arg(one_frame, &loop, 0, false);
    if (opts.as_fast_as_possible) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // Hands the thread back to the browser without unwinding: the caller's objects live on.
    emscripten_exit_with_live_runtime();
    std::abort(); // not reached
}

bool frames_paced_by_host() {
    return true;
}

bool program_may_quit() {
    return false;
}

} // namespace vw
