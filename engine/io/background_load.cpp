#include "engine/io/background_load.hpp"

#include <algorithm>
#include <atomic>

namespace vw::io {

namespace {
std::atomic<bool> g_paced{true};
BackgroundLoad::HandOverLog* g_log = nullptr; // main thread only
} // namespace

std::vector<BackgroundLoad*>& BackgroundLoad::live_loads() {
    static std::vector<BackgroundLoad*> loads;
    return loads;
}

bool BackgroundLoad::paced() {
    return g_paced.load();
}

void BackgroundLoad::post(Report::Kind kind, int value) {
    {
        std::lock_guard lock(mutex_);
        reports_.push_back({kind, value});
    }
    cv_.notify_all();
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
