#include "engine/io/background_load.hpp"

#include <SDL.h>

// The desktop's loads: each on a worker thread of its own.
namespace vw::io {

BackgroundLoad::BackgroundLoad(StagedLoader loader) : loader_(std::move(loader)) {
    live_loads().push_back(this);
    worker_ = std::thread([this] { run(); });
}

BackgroundLoad::~BackgroundLoad() {
    {
        std::lock_guard lock(mutex_);
        cancel_ = true;
    }
    cv_.notify_all();
    join();
    std::erase(live_loads(), this);
}

void BackgroundLoad::run() {
    post(Report::Kind::StageCount, loader_.stage_count());
    StagedLoader::Status status = StagedLoader::Status::Failed;
    for (;;) {
        post(Report::Kind::Stage, loader_.stage());
        if (!wait_turn()) break;
        status = loader_.poll();
        if (status != StagedLoader::Status::Continue) break;
    }
    post(Report::Kind::Done, status == StagedLoader::Status::Finished ? 1 : 0);
    SDL_TLSCleanup(); // a failed decode leaves SDL's error text in this thread's storage
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    cv_.notify_all();
}

bool BackgroundLoad::wait_turn() {
    std::unique_lock lock(mutex_);
    if (!paced()) return !cancel_;
    idle_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return go_ || cancel_; });
    go_ = false;
    return !cancel_;
}

void BackgroundLoad::allow_stage() {
    {
        std::lock_guard lock(mutex_);
        if (ended_ || !idle_) return; // a stage is under way: one a frame at most
        idle_ = false;
        go_ = true;
    }
    cv_.notify_all();
}

void BackgroundLoad::wait_stage() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return idle_ || ended_; });
}

} // namespace vw::io
