#pragma once
#include <cstdint>

namespace vw {

// PCG32. Draws: randi, a uniform real in [a, b], a coin flip (odd integer = first branch) and a
// pick among n (integer modulo n).
class Rng {
  public:
    Rng() { seed(0); }
    explicit Rng(uint64_t s) { seed(s); }

    void seed(uint64_t s);
    uint64_t last_seed() const { return seed_; }
    uint32_t randi();
    double randf();
    double randf_range(double from, double to) { return from + (to - from) * randf(); }
    bool coin_flip() { return (randi() & 1u) != 0; }
    uint32_t pick(uint32_t n) { return n == 0 ? 0 : randi() % n; }

    // Fresh seed: the next of the current runtime's seed_sequence when one is set, otherwise
    // from the system.
    void randomize();

  private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
    uint64_t seed_ = 0;
};

// The current runtime's generator every gameplay rule draws from.
Rng& gameplay_rng();
// The current runtime's for particles and other purely visual draws, so that visuals never shift
// the gameplay draws.
Rng& visual_rng();

} // namespace vw
