// The view's zoom to fit and zoom about a point, as arithmetic free of
// widgets. Scales are pixels a cell side, the seven levels 1, 2, 4 ... 64.
#pragma once

#include <cstdint>

// The largest level at which a world of envWidth x envHeight cells fits a
// client area of boxWidth x boxHeight pixels; the smallest level (1) when
// none fits.
int32_t FitScale(int32_t envWidth, int32_t envHeight, int32_t boxWidth, int32_t boxHeight);

// The scroll position (one axis) that keeps the picture point under client
// pixel `point` under it when the scale goes from oldScale to newScale;
// not yet limited to the scroll range.
int32_t PointZoomScroll(int32_t pos, int32_t point, int32_t oldScale, int32_t newScale);
