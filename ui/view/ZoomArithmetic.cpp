/*
 * Finds the zoom that fits by halving from 64, and rescales a scroll position about a fixed client
 * point.
 */
#include "ui/view/ZoomArithmetic.h"

int32_t FitScale(int32_t envWidth, int32_t envHeight, int32_t boxWidth, int32_t boxHeight) {
    for (int32_t scale = 64; scale > 1; scale /= 2)
        if (envWidth * scale <= boxWidth && envHeight * scale <= boxHeight) return scale;
    return 1;
}

int32_t PointZoomScroll(int32_t pos, int32_t point, int32_t oldScale, int32_t newScale) {
    // For pos 100, point 50 and scales 4 to 8: 150 * 8 / 4 - 50 = 250. The 64-bit sum keeps the
    // product from overflowing.
    const int64_t at = int64_t(pos) + point;
    return int32_t(at * newScale / oldScale - point);
}
