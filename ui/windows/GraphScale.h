// The graph window's arithmetic, free of widgets: where a count lies on the
// plot in the linear or the logarithmic scale, which values and cycles the
// axes label, and which step a pixel column shows.
#pragma once

#include <cstdint>
#include <vector>

// The spacing of the horizontal grid for a largest count: 10 up to 150, 100
// up to 1500, 1000 up to 15000, 10000 beyond.
int32_t GraphGridStep(int32_t maxCount);

// How the plot maps counts to heights. Linear is the plot's original scale
// (the largest count 10 pixels below the top); Log maps log10(1 + count)
// the same way, so that 150 beside 19,000 still stands clear of the zero line.
enum class TGraphScale { Linear, Log };

// The pixel row of `count` on a plot `height` pixels high whose largest count
// is `maxCount`: the zero line 10 pixels above the bottom, maxCount 10 pixels
// below the top. Rounds halves to even, as the plot's linear drawing does.
// A plot lower than its two margins keeps every count on the zero line.
int64_t GraphCountY(int64_t count, int32_t maxCount, int32_t height, TGraphScale scale);

// A labelled value of the vertical axis and its pixel row.
struct TGraphTick {
    int64_t Value;
    int64_t Y;
    friend bool operator==(const TGraphTick&, const TGraphTick&) = default;
};

// The values the vertical axis labels, lowest first. Linear: the horizontal
// grid's counts 0, s, 2s ... (s = GraphGridStep(maxCount)) up to the largest
// count; Log: 0, 1, 10, 100 ... up to the largest count. Only rows inside
// the plot are returned, and none while the plot is lower than its margins.
std::vector<TGraphTick> GraphValueTicks(int32_t maxCount, int32_t height, TGraphScale scale);

// The ticks that get a label, lowest first, for labels `labelHeight` pixels
// high: none overlaps the one below it. Where the values are evenly spaced
// (the linear scale's 0, s, 2s ...), every k-th with k the least of 1, 2, 5,
// 10, 20, 50 ... that keeps them apart, so that the labels are evenly spaced
// round values (0, 50 000, 100 000 ... rather than whichever grid line had
// room); otherwise each tick that does not overlap the last one labelled.
std::vector<TGraphTick> GraphLabelledTicks(const std::vector<TGraphTick>& ticks,
                                           int32_t labelHeight);

// The step shown by pixel column `x` (0..1023, the newest at 1023) after
// `cycle` steps: cycle - (1023 - x). Negative before the world's first step.
int64_t GraphColumnCycle(int32_t x, int64_t cycle);
// The history slot shown by column `x`: 0 (the newest) at 1023.
int32_t GraphColumnSlot(int32_t x);

// "Celá historie": the 1024 columns squeezed into a plot `width` pixels wide
// (1..1024). GraphFittedX is the pixel of column `column`, the oldest at 0
// and the newest at width - 1, rounded to the nearest; GraphFittedColumn is
// the column a pixel shows (the nearest whose pixel it is). A width of 1024
// or more leaves every column at its own pixel.
int32_t GraphFittedX(int32_t column, int32_t width);
int32_t GraphFittedColumn(int32_t x, int32_t width);

// A labelled cycle of the horizontal axis and its column.
struct TGraphCycleTick {
    int64_t Cycle;
    int32_t X;
    friend bool operator==(const TGraphCycleTick&, const TGraphCycleTick&) = default;
};

// The columns whose step is a non-negative multiple of `every`, left to right.
std::vector<TGraphCycleTick> GraphCycleTicks(int64_t cycle, int32_t every);
