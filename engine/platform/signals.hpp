#pragma once

namespace vw {

// A closed pipe is an error to report, not a death: writes to one fail with EPIPE instead of
// ending the process by SIGPIPE.
void ignore_broken_pipes();

// SIGINT and SIGTERM from now on ask the game to quit, as a window's close does; only a flag is
// set, read by stop_signalled() at the next frame. A second one ends the process at once, in
// case the first goes unanswered. A signal the process was started ignoring stays ignored.
void catch_stop_signals();
bool stop_signalled();

} // namespace vw
