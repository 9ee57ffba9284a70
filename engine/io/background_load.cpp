/*
 * Queues a load's reports under its mutex and hands them over in order, a batch at a time. A log,
 * when set, either notes each batch's size or dictates it. Pacing, the log and the list of live
 * loads are shared by the loads of one runtime.
 */
#include "engine/io/background_load.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"

namespace vw::io {

bool BackgroundLoad::paced() const {
    return loads_.paced.load();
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
    HandOverLog* log = loads_.log;
    if (!log) return n;
    if (log->noted) {
        log->noted->push_back(static_cast<uint32_t>(n));
        return n;
    }
    const auto& counts = *log->replayed;
    // With recorded counts 2, 0, 3 the third take waits for three reports; past the end of the log
    // a take gets none. Waiting releases the caller's lock, so post() can still add reports.
    n = log->next < counts.size() ? counts[log->next++] : 0;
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
    // Null while a worker is unjoined, because it may still be using loader_.
    return joined() ? loader_.scene() : nullptr;
}

void BackgroundLoad::set_paced(bool on) {
    runtime().background_loads().paced.store(on);
}

void BackgroundLoad::set_hand_over_log(HandOverLog* log) {
    runtime().background_loads().log = log;
}

void BackgroundLoad::wait_all_stages() {
    for (BackgroundLoad* load : runtime().background_loads().live)
        load->wait_stage();
}

} // namespace vw::io
