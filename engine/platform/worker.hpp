#pragma once
#include <functional>
#include <thread>

namespace vw {

// A piece of work run off the calling thread where the platform gives threads, and at once in a
// browser, which does not. What it makes is the caller's after wait().
class Worker {
  public:
    explicit Worker(std::function<void()> work);
    // Waits for the work.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Returns once the work has ended; at once after the first time.
    void wait();

  private:
    std::thread thread_;
};

} // namespace vw
