// The pseudo-random generator of a world: PCG32 (XSH RR, 64-bit state). Every
// TEnv holds its own, seeded from the clock when the world is constructed; the
// headless runner and the tests seed it explicitly for reproducible runs.
#pragma once

#include <cstdint>

class TRandom {
public:
    void Seed(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);
    void SeedFromClock();

    uint32_t Next() {
        uint64_t old = State;
        State = old * 6364136223846793005ULL + Inc;
        uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = uint32_t(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
    }

    // The state after `steps` more calls of Next, in O(log steps) (the
    // linear congruential step composed with itself by squaring).
    void Advance(uint64_t steps);
    // How many calls of Next one Below(n) makes whatever the draw: 0 for
    // n <= 1, 1 for a power of two (nothing is ever rejected); -1 when it
    // depends on the draws.
    static int32_t DrawsPerBelow(int32_t n) {
        if (n <= 1) return 0;
        return (uint32_t(n) & (uint32_t(n) - 1)) == 0 ? 1 : -1;
    }

    // A uniform integer in 0..n-1 without modulo bias; 0 when n <= 0.
    // Multiply-and-shift with rejection (Lemire): the division that finds the
    // rejection threshold runs only on the rare draws that might need it.
    int32_t Below(int32_t n) {
        if (n <= 1) return 0;
        auto bound = uint32_t(n);
        uint64_t m = uint64_t(Next()) * bound;
        if (uint32_t(m) < bound) {
            uint32_t threshold = (0u - bound) % bound;
            while (uint32_t(m) < threshold)
                m = uint64_t(Next()) * bound;
        }
        return int32_t(m >> 32);
    }

private:
    uint64_t State = 0x853c49e6748fea9bULL;
    uint64_t Inc = 0xda3e39cb94b95bdbULL;
};
