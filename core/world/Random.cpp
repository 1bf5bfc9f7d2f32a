/*
 * Starts the generator from a given number or the clock.
 */
#include "core/world/Random.h"

#include <chrono>

void TRandom::Seed(uint64_t seed, uint64_t stream) {
    State = 0;
    // The increment must be odd for the full period; stream 3 gives 7.
    Inc = (stream << 1u) | 1u;
    Next();
    State += seed;
    Next();
}

void TRandom::SeedFromClock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    Seed(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}
