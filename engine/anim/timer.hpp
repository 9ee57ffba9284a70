/*
 * A countdown node that stays idle until start arms it; the frame then runs it down and timeout
 * tells the listeners.
 */
#pragma once
#include "engine/core/node.hpp"

namespace vw {

// Counts frame time down and raises timeout; one-shot timers stop after it.
class Timer : public Node {
  public:
    explicit Timer(std::string name = "Timer", double wait_time = 1.0, bool one_shot = true)
        : Node(std::move(name)), wait_time_(wait_time), one_shot_(one_shot) {}

    // Zero or less reuses the last wait time; calling it while running begins the full wait again.
    void start(double wait_time = -1.0);
    void stop() { time_left_ = 0.0, running_ = false; }
    bool is_stopped() const { return !running_; }
    double wait_time() const { return wait_time_; }
    void set_one_shot(bool on) { one_shot_ = on; }

    Signal<> timeout;

  protected:
    void process(double dt) override;

  private:
    double wait_time_;
    double time_left_ = 0.0;
    bool one_shot_;
    bool running_ = false;
};

} // namespace vw
