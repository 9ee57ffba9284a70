#pragma once
#include <functional>

namespace vw {

// How the machine calls the game's frames.
struct FrameLoopOptions {
    // Every turn of the host's event loop instead of once a display frame (benchmarks, tests).
    bool as_fast_as_possible = false;
};

// Calls `frame` until it returns false, then returns what `finish` returns. On the desktop this
// is a plain loop. In a browser the page's animation frames call `frame` and this never returns:
// the caller's stack stays as it is for the frames to use, and the page exits with the status
// `finish` gives.
int run_frame_loop(const FrameLoopOptions& opts, std::function<bool()> frame,
                   std::function<int()> finish);

// True where the host paces the frames to the display itself, so a frame must never sleep.
bool frames_paced_by_host();

// False where the program must not end itself: a page is left by closing it, and one that quit
// would stand frozen.
bool program_may_quit();

} // namespace vw
