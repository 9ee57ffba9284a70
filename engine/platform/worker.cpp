#include "engine/platform/worker.hpp"

#include <SDL.h>

namespace vw {

Worker::Worker(std::function<void()> work)
    : thread_([work = std::move(work)] {
          work();
          SDL_TLSCleanup(); // SDL's error text, if the work left any
      }) {}

Worker::~Worker() {
    wait();
}

void Worker::wait() {
    if (thread_.joinable()) thread_.join();
}

} // namespace vw
