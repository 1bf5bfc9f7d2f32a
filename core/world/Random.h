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
