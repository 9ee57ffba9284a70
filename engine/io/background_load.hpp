#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/io/staged_loader.hpp"

namespace vw::io {

struct BackgroundLoads;

// Runs a staged load on a worker thread, one stage each time the main thread allows one, and
// posts what happens for the main thread to pick up: the stage count first, then the current
// stage before each advance, then the end. Only the posted reports cross between the threads.
//
// Pacing a stage a frame keeps the frame free of waiting and, with wait_stage() at the end of
// each frame, makes a headless run hand reports over on the same frames every time. Where
// frames are real time (a window) loads run unpaced, as fast as the worker decodes.
//
// In a browser there is no worker: each allowed stage runs on the main thread, one a frame.
class BackgroundLoad {
  public:
    struct Report {
        enum class Kind { StageCount, Stage, Done } kind;
        int value; // the count, the stage, or for Done 1 finished / 0 failed
    };
    // Unpaced, how many reports a frame picks up is the worker's speed, not the session's. A
    // recorded session notes the size of each take here; its playback takes exactly as many
    // again, waiting for the worker when it is behind.
    struct HandOverLog {
        std::vector<uint32_t>* noted = nullptr;
        const std::vector<uint32_t>* replayed = nullptr;
        size_t next = 0;
    };

    // Main thread; starts the worker at once.
    explicit BackgroundLoad(StagedLoader loader);
    // Stops the worker at its next stage and joins it.
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    // Appends the reports posted since the last call, in the order they were posted (with a
    // replayed log, as many as the recorded take handed over).
    void take_reports(std::vector<Report>& out);
    // Lets the worker advance by one stage.
    void allow_stage();
    // Blocks until the worker waits for its next stage or has ended.
    void wait_stage();
    // Waits for the worker to end; then result() may be read.
    void join();
    bool joined() const { return !worker_.joinable(); }
    // After join(): the loaded scene, or null when the load failed.
    std::shared_ptr<PackedScene> result() const;

    // What a headless frame calls at its end: every live load's wait_stage().
    static void wait_all_stages();
    // On by default; off, a worker takes one stage after another without waiting to be allowed.
    static void set_paced(bool on);
    // The log every take uses from now on; null for none.
    static void set_hand_over_log(HandOverLog* log);

  private:
    bool paced() const;
    void run();
    void post(Report::Kind kind, int value);
    bool wait_turn();
    size_t reports_to_take(std::unique_lock<std::mutex>& lock);

    BackgroundLoads& loads_; // the runtime's, which outlives every load
    StagedLoader loader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Report> reports_;
    bool go_ = false;
    bool idle_ = false;
    bool ended_ = false;
    bool cancel_ = false;
    std::thread worker_;
};

// The loads of one runtime and how they run. Kept by the runtime.
struct BackgroundLoads {
    std::vector<BackgroundLoad*> live; // main thread only
    std::atomic<bool> paced{true};
    BackgroundLoad::HandOverLog* log = nullptr; // main thread only
};

} // namespace vw::io
