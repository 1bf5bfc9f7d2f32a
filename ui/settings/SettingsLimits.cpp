/*
 * Brings stored numbers and window bounds into usable ranges, by plain calculation without any
 * state.
 */
#include "ui/settings/SettingsLimits.h"

#include <algorithm>
#include <cmath>

int32_t NearestZoom(int32_t scale) {
    if (scale <= 1) return 1;
    if (scale >= 64) return 64;
    // Rounds the exponent, not the scale: 6 has the logarithm 2.58, rounded to 3, and gives 8.
    return int32_t(1) << int(std::lround(std::log2(double(scale))));
}

float SensibleGamma(double gamma) {
    // Tested after narrowing, so a tiny positive value such as 1e-60, which narrows to 0, also
    // becomes 0.5.
    const float narrowed = float(gamma);
    if (!std::isfinite(narrowed)) return 1.0f;
    if (narrowed <= 0.0f) return 0.5f;
    return narrowed;
}

int32_t SensibleInterval(int32_t interval) {
    return std::clamp(interval, 1, 1000);
}

QRect OntoScreens(const QRect& bounds, const QList<QRect>& screens) {
    if (screens.isEmpty()) return bounds;
    // At least 1, so that a screen the window does not touch never passes, even for empty bounds.
    const int needW = std::min(40, std::max(1, bounds.width()));
    const int needH = std::min(20, std::max(1, bounds.height()));
    for (const QRect& screen : screens) {
        const QRect piece = screen.intersected(bounds);
        if (piece.width() >= needW && piece.height() >= needH) return bounds;
    }
    const QRect& screen = screens.first();
    const int w = std::clamp(bounds.width(), 1, screen.width());
    const int h = std::clamp(bounds.height(), 1, screen.height());
    // The width was cut to the screen's first, so the upper limit is never below the lower one, as
    // std::clamp requires.
    const int x = std::clamp(bounds.x(), screen.left(), screen.left() + screen.width() - w);
    const int y = std::clamp(bounds.y(), screen.top(), screen.top() + screen.height() - h);
    return QRect(x, y, w, h);
}
