#include "engine/io/background_load.hpp"

#include <algorithm>
#include <atomic>

namespace vw::io {

namespace {
std::atomic<bool> g_paced{true};
} // namespace

std::vector<BackgroundLoad*>& BackgroundLoad::live_loads() {
    static std::vector<BackgroundLoad*> loads;
    return loads;
}

bool BackgroundLoad::paced() {
    return g_paced.load();
}

void BackgroundLoad::post(Report::Kind kind, int value) {
    std::lock_guard lock(mutex_);
    reports_.push_back({kind, value});
}

void BackgroundLoad::take_reports(std::vector<Report>& out) {
    std::lock_guard lock(mutex_);
    out.insert(out.end(), reports_.begin(), reports_.end());
    reports_.clear();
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

void BackgroundLoad::wait_all_stages() {
    for (BackgroundLoad* load : live_loads())
        load->wait_stage();
}

} // namespace vw::io
