// Rng: the level tools' own seeded generator (splitmix64). Level design must come out the
// same on every machine and every run, so the tools never use the C library's generator
// (which the game itself draws from).
#pragma once

#include <cstdint>

namespace levels {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int inN) { return below(inN) == 0; }

private:
    uint64_t state_;
};

}  // namespace levels
