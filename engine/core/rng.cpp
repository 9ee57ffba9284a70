/*
 * Produces the PCG32 number stream and gives access to the current runtime's two generators. Equal
 * seeds replay equal draws.
 */
#include "engine/core/rng.hpp"

#include <random>

#include "engine/core/runtime.hpp"

namespace vw {

namespace {
constexpr uint64_t PCG_MULT = 6364136223846793005ULL;
constexpr uint64_t PCG_INC = 1442695040888963407ULL;
} // namespace

void Rng::seed(uint64_t s) {
    seed_ = s;
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (PCG_INC << 1u) | 1u;
    randi();
    state_ += s;
    randi();
}

uint32_t Rng::randi() {
    uint64_t old = state_;
    state_ = old * PCG_MULT + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Rng::randf() {
    // Dividing by 2^32 - 1 lets both 0.0 and 1.0 come out.
    return static_cast<double>(randi()) / 4294967295.0;
}

void Rng::randomize() {
    auto& next = runtime().seed_sequence;
    if (next) {
        seed((*next)++);
        return;
    }
    std::random_device rd;
    seed((static_cast<uint64_t>(rd()) << 32u) ^ rd());
}

Rng& gameplay_rng() {
    return runtime().gameplay_rng;
}

Rng& visual_rng() {
    return runtime().visual_rng;
}

} // namespace vw
