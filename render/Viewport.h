// TViewport: the pixel arithmetic of the environment view and the map.
//
// The view shows the environment at Scale pixels per cell side (1..64; 16 is
// 100 %). View pixels are those of the whole picture, Width * Scale by
// Height * Scale; hp and vp are the view pixel at the top left corner of the
// visible area (the scroll positions), cw and ch the client size of the
// scrolling area. The map is the whole environment stretched to MapWidth
// pixels wide. Nothing here knows about widgets; every rule is a plain
// function so that it can be checked against worked examples.
#pragma once

#include <cstdint>

// A rectangle by its edges; Right and Bottom are exclusive.
struct TRectEdges {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TRectEdges&) const = default;
};

// The cells that cover the visible area and where the first one lands.
struct TVisibleCells {
    int32_t X0 = 0, Y0 = 0; // first cell column and row
    int32_t X1 = 0, Y1 = 0; // exclusive; may pass the environment's edge
    int32_t DestLeft = 0;   // view-buffer pixel of cell X0's left edge (<= 0)
    int32_t DestTop = 0;
    bool operator==(const TVisibleCells&) const = default;
};

struct TScrollPos {
    int32_t H = 0;
    int32_t V = 0;
    bool operator==(const TScrollPos&) const = default;
};

class TViewport {
public:
    static constexpr int32_t MinScale = 1;
    static constexpr int32_t MaxScale = 64;
    static constexpr int32_t MapWidth = 256;

    // Nearest integer, halves to the even neighbour (Round(0.5) = 0, Round(2.5) = 2).
    static int32_t Round(double value);

    // The cell under view pixel `pixel`: division truncating towards zero, so
    // the pixels just left of or above the view still give cell 0.
    static int32_t CellOf(int32_t pixel, int32_t scale) { return pixel / scale; }
    // The view pixel of the centre of cell `cell`: Round((cell + 0.5) * scale).
    static int32_t CellCentre(int32_t cell, int32_t scale);
    // The radius in pixels of an organism's disc: Round(scale * sqrt(mass) / 2).
    static int32_t OrgRadius(int32_t scale, int32_t mass);

    // Cells covering the client area scrolled to (hp, vp).
    static TVisibleCells VisibleCells(int32_t hp, int32_t vp, int32_t cw, int32_t ch,
                                      int32_t scale);

    // The visible area's frame on the map, in map pixels (fx and fy held in
    // single precision, as the map's proportions are).
    static TRectEdges MapFrame(int32_t hp, int32_t vp, int32_t cw, int32_t ch, int32_t scale,
                               int32_t mapWidth, int32_t mapHeight, int32_t envWidth,
                               int32_t envHeight);
    // The map's height for an environment: Round(256 / width * height).
    static int32_t MapHeight(int32_t envWidth, int32_t envHeight);
    // The cell under map pixel (x, y): (x * width div mapWidth, y * height div mapHeight).
    static int32_t MapCell(int32_t mapPixel, int32_t envSize, int32_t mapSize) {
        return mapPixel * envSize / mapSize;
    }

    // A scroll position limited to 0 .. viewSize - clientSize (0 when the
    // view fits).
    static int32_t ClampScroll(int32_t pos, int32_t viewSize, int32_t clientSize);

    // The scroll position after a zoom change that keeps the centre cell in
    // the centre: the centre cell is taken with the old scale from the outer
    // size of the scrolling area, then placed with the new scale and limited
    // to the new range. viewW/viewH are the new picture's size, clientW/H the
    // client size.
    static TScrollPos ZoomScroll(TScrollPos old, int32_t boxWidth, int32_t boxHeight,
                                 int32_t oldScale, int32_t newScale, int32_t viewW, int32_t viewH,
                                 int32_t clientW, int32_t clientH);

    // The scroll position that centres the view on map pixel (x, y); not
    // yet limited to the range.
    static TScrollPos MapPointScroll(int32_t x, int32_t y, int32_t scale, int32_t envWidth,
                                     int32_t envHeight, int32_t mapWidth, int32_t mapHeight,
                                     int32_t boxWidth, int32_t boxHeight);

    // Scale limited to 1..64.
    static int32_t ClampScale(int32_t scale);
    // The zoom in percent: scale / 16 * 100.
    static double ZoomPercent(int32_t scale) { return scale / 16.0 * 100.0; }
};
