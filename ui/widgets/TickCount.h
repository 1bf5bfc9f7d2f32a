// The millisecond tick counter the tick timings are taken from: unsigned
// 32-bit milliseconds of a steady clock, wrapping around; differences are
// taken modulo 2^32.
#pragma once

#include <chrono>
#include <cstdint>

inline uint32_t TickCount() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
