#include "engine/platform/worker.hpp"

namespace vw {

// The page has no thread to spare: the work is done before the caller goes on.
Worker::Worker(std::function<void()> work) {
    work();
}

Worker::~Worker() = default;

void Worker::wait() {}

} // namespace vw
