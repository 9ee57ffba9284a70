#include "engine/platform/signals.hpp"

#include <atomic>
#include <csignal>

namespace vw {

namespace {
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void on_stop_signal(int) {
    g_stop.store(true, std::memory_order_relaxed);
}

void catch_signal(int sig) {
    struct sigaction was {};
    if (::sigaction(sig, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) return;
    struct sigaction act {};
    act.sa_handler = on_stop_signal;
    sigemptyset(&act.sa_mask);
    // Interrupted calls go on (a trace line is written whole); the next signal is the default's.
    act.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(sig, &act, nullptr);
}
} // namespace

void ignore_broken_pipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

void catch_stop_signals() {
    catch_signal(SIGINT);
    catch_signal(SIGTERM);
}

bool stop_signalled() {
    return g_stop.load(std::memory_order_relaxed);
}

} // namespace vw
