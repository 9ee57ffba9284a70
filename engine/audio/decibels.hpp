#pragma once
#include <cmath>

namespace vw::audio {

// The floor of every bus and gain: at or below it a player is silent.
constexpr double SILENT_DB = -80.0;

// 20 × log10(gain); a gain of 0 (or anything not above it) is silence.
inline double linear_to_db(double gain) {
    return gain > 0.0 ? std::fmax(20.0 * std::log10(gain), SILENT_DB) : SILENT_DB;
}

inline double db_to_linear(double db) {
    return db > SILENT_DB ? std::pow(10.0, db / 20.0) : 0.0;
}

} // namespace vw::audio
