#pragma once
#include "engine/core/node.hpp"

namespace vw::game {

class MainScene;

// Stands in for the end screen's Retry button until that screen exists: once a run is over, it
// starts the next one after a short pause, so a player (or the bot) can play on.
class RunRetry : public Node {
  public:
    static constexpr double PAUSE = 0.5; // seconds between a run's end and the retry

    RunRetry() : Node("run_retry") {}

  protected:
    void process(double dt) override;

  private:
    Handle<MainScene> watched_;
};

} // namespace vw::game
