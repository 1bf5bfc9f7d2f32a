/*
 * Sets the generator's state from a seed or the clock, and jumps it forward without drawing.
 */
#include "core/world/Random.h"

#include <chrono>

void TRandom::Seed(uint64_t seed, uint64_t stream) {
    State = 0;
    // Must be odd, or the state would repeat before running through all 2^64 values.
    Inc = (stream << 1u) | 1u;
    Next();
    State += seed;
    Next();
}

void TRandom::SeedFromClock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    Seed(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void TRandom::Advance(uint64_t steps) {
    uint64_t multiply = 6364136223846793005ULL, add = Inc;
    uint64_t totalMultiply = 1, totalAdd = 0;
    for (; steps > 0; steps >>= 1) {
        if (steps & 1) {
            totalMultiply *= multiply;
            totalAdd = totalAdd * multiply + add;
        }
        // Doubles the step: m(mx + a) + a = m*m*x + (m + 1)a, so this needs multiply before it is
        // squared.
        add = (multiply + 1) * add;
        multiply *= multiply;
    }
    State = totalMultiply * State + totalAdd;
}
