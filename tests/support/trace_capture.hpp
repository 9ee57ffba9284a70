#pragma once
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/trace.hpp"

namespace vw::test {
// Sends the trace to a fresh file for the life of the guard and reads back the lines of one event.
class TraceCapture {
  public:
    TraceCapture()
        : path_("/tmp/vw_trace_" + std::to_string(::getpid()) + "_" + std::to_string(++serial()) +
                ".jsonl") {
        Trace::get().open(path_);
    }
    ~TraceCapture() {
        Trace::get().close();
        std::remove(path_.c_str());
    }
    std::vector<nlohmann::json> lines(const std::string& ev = {}) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(path_);
        for (std::string l; std::getline(in, l);) {
            auto j = nlohmann::json::parse(l, nullptr, false);
            if (!j.is_discarded() && (ev.empty() || j["ev"] == ev)) out.push_back(j);
        }
        return out;
    }
    // One string field of every line of the event `ev`, in order.
    std::vector<std::string> field(const std::string& ev, const std::string& key) const {
        std::vector<std::string> out;
        for (const nlohmann::json& j : lines(ev))
            out.push_back(j.value(key, ""));
        return out;
    }

  private:
    static int& serial() {
        static int n = 0;
        return n;
    }
    std::string path_;
};
} // namespace vw::test
