/*
 * Answers from the current runtime's sorted set of paths, which tests fill and empty.
 */
#include "engine/io/late_files.hpp"

#include "engine/core/runtime.hpp"

namespace vw::io {

namespace {
std::set<std::string, std::less<>>& pending() {
    return runtime().late_files_for_test;
}
} // namespace

bool late_file_pending(const std::string& path) {
    const auto& files = pending();
    if (files.empty()) return false;
    if (files.count(path)) return true;
    // The slash keeps "art" from matching "arts/x.png"; the first entry not below "art/" has that
    // prefix if any does.
    std::string dir = path + "/";
    auto next = files.lower_bound(dir);
    return next != files.end() && next->starts_with(dir);
}

void set_late_files_for_test(std::vector<std::string> paths) {
    pending() = {paths.begin(), paths.end()};
}

void late_file_arrived_for_test(const std::string& path) {
    pending().erase(path);
}

} // namespace vw::io
