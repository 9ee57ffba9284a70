/*
 * Runs frames in a blocking loop, ignoring the options; finish runs once, after frame first
 * returns false.
 */
#include "engine/platform/frame_loop.hpp"

namespace vw {

int run_frame_loop(const FrameLoopOptions&, std::function<bool()> frame,
                   std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

bool frames_paced_by_host() {
    return false;
}

bool program_may_quit() {
    return true;
}

} // namespace vw
