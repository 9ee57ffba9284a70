#include "engine/io/background_load.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>

namespace vw::io {

namespace {
// Live loads, touched by the main thread only.
std::vector<BackgroundLoad*>& live_loads() {
    static std::vector<BackgroundLoad*> loads;
    return loads;
}

std::atomic<bool> g_paced{true};
BackgroundLoad::HandOverLog* g_log = nullptr; // main thread only
} // namespace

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

void BackgroundLoad::post(Report::Kind kind, int value) {
    {
        std::lock_guard lock(mutex_);
        reports_.push_back({kind, value});
    }
    cv_.notify_all();
}

bool BackgroundLoad::wait_turn() {
    std::unique_lock lock(mutex_);
    if (!g_paced.load()) return !cancel_;
    idle_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return go_ || cancel_; });
    go_ = false;
    return !cancel_;
}

size_t BackgroundLoad::reports_to_take(std::unique_lock<std::mutex>& lock) {
    size_t n = reports_.size();
    if (!g_log) return n;
    if (g_log->noted) {
        g_log->noted->push_back(static_cast<uint32_t>(n));
        return n;
    }
    const auto& counts = *g_log->replayed;
    n = g_log->next < counts.size() ? counts[g_log->next++] : 0;
    // A worker that ended posts nothing more: a take beyond its reports gets what there is.
    cv_.wait(lock, [&] { return reports_.size() >= n || ended_; });
    return std::min(n, reports_.size());
}

void BackgroundLoad::take_reports(std::vector<Report>& out) {
    std::unique_lock lock(mutex_);
    auto end = reports_.begin() + static_cast<std::ptrdiff_t>(reports_to_take(lock));
    out.insert(out.end(), reports_.begin(), end);
    reports_.erase(reports_.begin(), end);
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

void BackgroundLoad::join() {
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<PackedScene> BackgroundLoad::result() const {
    return joined() ? loader_.scene() : nullptr;
}

void BackgroundLoad::set_paced(bool on) {
    g_paced.store(on);
}

void BackgroundLoad::set_hand_over_log(HandOverLog* log) {
    g_log = log;
}

void BackgroundLoad::wait_all_stages() {
    for (BackgroundLoad* load : live_loads())
        load->wait_stage();
}

} // namespace vw::io
