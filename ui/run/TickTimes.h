#pragma once

#include <cstdint>

// How the last tick spent its time, in milliseconds of TickCount.
struct TTickTimes {
    // The tick's length: Step + Draw + Other one after another; while steps
    // run beside the drawing, the time between the ends of the last two steps.
    uint32_t Total = 0;
    uint32_t Step = 0;  // the world's step
    uint32_t Draw = 0;  // redrawing the view and the map, at the tick before
    uint32_t Other = 0; // the readouts
};
