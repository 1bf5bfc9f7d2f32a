/*
 * Maps counts to pixel rows and history steps to pixel columns, with pure functions that keep no
 * state. GraphValueTicks places round values through GraphCountY, and GraphLabelledTicks then
 * thins them to those whose text has room. Columns run from 0 to 1023; the two fitting functions
 * convert between them and the pixels of a narrower plot.
 */
#include "ui/windows/GraphScale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int32_t Columns = 1024;
constexpr int32_t Margin = 10;

} // namespace

int32_t GraphGridStep(int32_t maxCount) {
    if (maxCount <= 150) return 10;
    if (maxCount <= 1500) return 100;
    if (maxCount <= 15000) return 1000;
    return 10000;
}

int64_t GraphCountY(int64_t count, int32_t maxCount, int32_t height, TGraphScale scale) {
    const int64_t zero = int64_t(height) - Margin;
    const int32_t span = height - 2 * Margin;
    if (scale == TGraphScale::Linear) {
        // The same float factor as the plot, so that the labels sit on its grid.
        const float k = maxCount == 0 ? 100.0f : float(double(span) / double(maxCount));
        // k is 0 or negative once the plot is 20 pixels high or less. Otherwise, with height 220
        // and maxCount 100, k is 2 and count 50 lands on row 210 - 100 = 110.
        if (k <= 0) return zero;
        return zero - int64_t(std::nearbyint(double(count) * double(k)));
    }
    if (span <= 0 || count <= 0) return zero;
    // Taking at least 1 keeps the divisor from being log10(1) = 0. For maxCount 999 top is 3, so
    // count 9 rises a third of the span.
    const double top = std::log10(1.0 + double(std::max(maxCount, 1)));
    return zero - int64_t(std::nearbyint(std::log10(1.0 + double(count)) / top * span));
}

std::vector<TGraphTick> GraphValueTicks(int32_t maxCount, int32_t height, TGraphScale scale) {
    std::vector<TGraphTick> ticks;
    if (height - 2 * Margin <= 0) return ticks;
    const auto add = [&](int64_t value) {
        const int64_t y = GraphCountY(value, maxCount, height, scale);
        if (y >= 0 && y < height) ticks.push_back({value, y});
    };
    if (scale == TGraphScale::Linear) {
        const int32_t step = GraphGridStep(maxCount);
        for (int64_t v = 0; v <= std::max(maxCount, 0); v += step)
            add(v);
    } else {
        add(0);
        // A 64-bit v can pass a maxCount near the 32-bit limit without overflowing.
        for (int64_t v = 1; v <= std::max(maxCount, 1); v *= 10)
            add(v);
    }
    return ticks;
}

std::vector<TGraphTick> GraphLabelledTicks(const std::vector<TGraphTick>& ticks,
                                           int32_t labelHeight) {
    const size_t n = ticks.size();
    bool even = n >= 3;
    for (size_t i = 2; even && i < n; ++i)
        even = ticks[i].Value - ticks[i - 1].Value == ticks[1].Value - ticks[0].Value;
    size_t every = 1;
    if (even) {
        // Rows are rounded, so two gaps of the same values may differ by a
        // pixel: every pair k apart is checked.
        const auto apart = [&](size_t k) {
            for (size_t i = 0; i + k < n; ++i)
                if (ticks[i].Y - ticks[i + k].Y < labelHeight) return false;
            return true;
        };
        // At 10 the decade moves up, so the same three cases go on to 20, 50 and 100. If every
        // reaches n, only the lowest tick is labelled.
        for (size_t decade = 1; every < n && !apart(every);) {
            every = every == decade ? 2 * decade : every == 2 * decade ? 5 * decade : 10 * decade;
            if (every == 10 * decade) decade *= 10;
        }
    }
    std::vector<TGraphTick> labelled;
    int64_t lastTop = INT64_MAX;
    for (size_t i = 0; i < n; i += every) {
        const int64_t top = ticks[i].Y - labelHeight / 2;
        // Rows fall as values rise: after a 12-pixel label at row 200 the next needs row 188 or
        // less.
        if (top + labelHeight > lastTop) continue;
        labelled.push_back(ticks[i]);
        lastTop = top;
    }
    return labelled;
}

int32_t GraphColumnSlot(int32_t x) {
    return Columns - 1 - x;
}

int64_t GraphColumnCycle(int32_t x, int64_t cycle) {
    return cycle - GraphColumnSlot(x);
}

int32_t GraphFittedX(int32_t column, int32_t width) {
    if (width >= Columns || width <= 1) return width <= 1 ? 0 : column;
    // Adding half the divisor rounds to the nearest: column 512 at width 512 gives 262143 / 1023 =
    // 256.
    return int32_t((int64_t(column) * (width - 1) + (Columns - 1) / 2) / (Columns - 1));
}

int32_t GraphFittedColumn(int32_t x, int32_t width) {
    if (width >= Columns || width <= 1) return width <= 1 ? Columns - 1 : x;
    // Pixel 256 at width 512 gives column 513, which GraphFittedX puts back at 256.
    const int64_t column =
        (int64_t(std::clamp(x, 0, width - 1)) * (Columns - 1) + (width - 1) / 2) / (width - 1);
    return int32_t(column);
}

std::vector<TGraphCycleTick> GraphCycleTicks(int64_t cycle, int32_t every) {
    std::vector<TGraphCycleTick> ticks;
    if (every <= 0) return ticks;
    for (int32_t x = 0; x < Columns; ++x) {
        const int64_t c = GraphColumnCycle(x, cycle);
        // After step 1050, step 100 lies at column 73.
        if (c >= 0 && c % every == 0) ticks.push_back({c, x});
    }
    return ticks;
}
