/*
 * Stateless conversions between cells, view pixels, scroll positions and map pixels. Disc
 * geometry, map frames and map-centred scrolling go through Round, while visible cells and the
 * zoom's centre cell come from truncating integer division. ZoomScroll limits its result through
 * ClampScroll; MapPointScroll leaves that to its caller.
 */
#include "render/Viewport.h"

#include <algorithm>
#include <cmath>

int32_t TViewport::Round(double value) {
    // nearbyint follows the current rounding mode, which is to-nearest-even.
    return int32_t(std::nearbyint(value));
}

// Halves go to even, so centres can be unevenly spaced at odd scales: at scale 3, cells 0, 1 and 2
// give 2, 4 and 8.
int32_t TViewport::CellCentre(int32_t cell, int32_t scale) {
    return Round((cell + 0.5) * scale);
}

int32_t TViewport::OrgRadius(int32_t scale, int32_t mass) {
    return Round(scale * std::sqrt(double(mass)) / 2.0);
}

TVisibleCells TViewport::VisibleCells(int32_t hp, int32_t vp, int32_t cw, int32_t ch,
                                      int32_t scale) {
    TVisibleCells v;
    v.X0 = hp / scale;
    v.Y0 = vp / scale;
    // Divides the last visible pixel, then adds 1 to make the edge exclusive: hp 8, cw 32, scale
    // 16 gives 39 / 16 + 1 = 3.
    v.X1 = (cw + hp - 1) / scale + 1;
    v.Y1 = (ch + vp - 1) / scale + 1;
    v.DestLeft = -(hp % scale);
    v.DestTop = -(vp % scale);
    return v;
}

TRectEdges TViewport::MapFrame(int32_t hp, int32_t vp, int32_t cw, int32_t ch, int32_t scale,
                               int32_t mapWidth, int32_t mapHeight, int32_t envWidth,
                               int32_t envHeight) {
    float fx = float(mapWidth) / float(envWidth);
    float fy = float(mapHeight) / float(envHeight);
    TRectEdges r;
    r.Left = Round(hp * double(fx) / scale);
    r.Top = Round(vp * double(fy) / scale);
    r.Right = Round((cw + hp) * double(fx) / scale);
    r.Bottom = Round((ch + vp) * double(fy) / scale);
    return r;
}

int32_t TViewport::MapHeight(int32_t envWidth, int32_t envHeight) {
    return Round(double(MapWidth) / envWidth * envHeight);
}

int32_t TViewport::ClampScroll(int32_t pos, int32_t viewSize, int32_t clientSize) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(pos, 0, std::max(0, viewSize - clientSize));
}

TScrollPos TViewport::ZoomScroll(TScrollPos old, int32_t boxWidth, int32_t boxHeight,
                                 int32_t oldScale, int32_t newScale, int32_t viewW, int32_t viewH,
                                 int32_t clientW, int32_t clientH) {
    // Truncation drops the offset within the cell: H 100, box 200, scale 16 gives cell 12, which
    // at scale 32 scrolls to 284, not 300.
    int32_t cx = (old.H + boxWidth / 2) / oldScale;
    int32_t cy = (old.V + boxHeight / 2) / oldScale;
    TScrollPos p;
    p.H = ClampScroll(cx * newScale - boxWidth / 2, viewW, clientW);
    p.V = ClampScroll(cy * newScale - boxHeight / 2, viewH, clientH);
    return p;
}

TScrollPos TViewport::MapPointScroll(int32_t x, int32_t y, int32_t scale, int32_t envWidth,
                                     int32_t envHeight, int32_t mapWidth, int32_t mapHeight,
                                     int32_t boxWidth, int32_t boxHeight) {
    TScrollPos p;
    // Goes negative near the left edge: x = 0 with a box 400 wide gives -200.
    p.H = Round(double(envWidth) / mapWidth * x * scale - boxWidth / 2.0);
    p.V = Round(double(envHeight) / mapHeight * y * scale - boxHeight / 2.0);
    return p;
}

int32_t TViewport::ClampScale(int32_t scale) {
    return std::clamp(scale, MinScale, MaxScale);
}
