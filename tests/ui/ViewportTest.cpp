// The view's pixel arithmetic against worked examples.
#include "render/Viewport.h"

#include <gtest/gtest.h>

TEST(Viewport, RoundsHalvesToEven) {
    const struct {
        double In;
        int32_t Out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.49, 2}, {2.51, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(TViewport::Round(c.In), c.Out) << c.In;
}

TEST(Viewport, CellsCentresAndRadii) {
    // The cell under a pixel truncates towards zero: pixels just left of the view give cell 0.
    const struct {
        int32_t Pixel, Scale, Cell;
    } cells[] = {{0, 8, 0},  {7, 8, 0},   {8, 8, 1},     {17, 8, 2},  {-1, 8, 0},
                 {-7, 8, 0}, {-8, 8, -1}, {255, 1, 255}, {130, 64, 2}};
    for (const auto& c : cells)
        EXPECT_EQ(TViewport::CellOf(c.Pixel, c.Scale), c.Cell) << c.Pixel << " at " << c.Scale;

    // At scale 1 the centres fall on even pixels: cells 1 and 2 both give 2.
    const struct {
        int32_t Cell, Scale, Centre;
    } centres[] = {{1, 1, 2},  {2, 1, 2},  {0, 1, 0}, {3, 1, 4},
                   {2, 8, 20}, {1, 8, 12}, {0, 2, 1}, {5, 64, 352}};
    for (const auto& c : centres)
        EXPECT_EQ(TViewport::CellCentre(c.Cell, c.Scale), c.Centre) << c.Cell << " at " << c.Scale;

    const struct {
        int32_t Scale, Mass, Radius;
    } radii[] = {{1, 1, 0}, {8, 1, 4},      {8, 255, 64}, {2, 1, 1},
                 {1, 4, 1}, {64, 255, 511}, {8, 0, 0}};
    for (const auto& c : radii)
        EXPECT_EQ(TViewport::OrgRadius(c.Scale, c.Mass), c.Radius) << c.Mass << " at " << c.Scale;
}

TEST(Viewport, VisibleCells) {
    const struct {
        int32_t Hp, Vp, Cw, Ch, Scale;
        TVisibleCells Expected;
    } cases[] = {
        {0, 0, 100, 50, 8, {0, 0, 13, 7, 0, 0}},  {12, 3, 100, 50, 8, {1, 0, 14, 7, -4, -3}},
        {16, 16, 16, 16, 16, {1, 1, 2, 2, 0, 0}}, {17, 0, 16, 16, 16, {1, 0, 3, 1, -1, 0}},
        {5, 9, 10, 10, 1, {5, 9, 15, 19, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TViewport::VisibleCells(c.Hp, c.Vp, c.Cw, c.Ch, c.Scale), c.Expected)
            << c.Hp << "," << c.Vp;
}

TEST(Viewport, MapGeometry) {
    EXPECT_EQ(TViewport::MapHeight(128, 64), 128);
    EXPECT_EQ(TViewport::MapHeight(1, 1), 256);
    EXPECT_EQ(TViewport::MapHeight(256, 256), 256);
    EXPECT_EQ(TViewport::MapHeight(200, 3), 4); // 3.84

    // A 128 x 128 environment: map pixel 200,100 lies over cell 100,50.
    EXPECT_EQ(TViewport::MapCell(200, 128, 256), 100);
    EXPECT_EQ(TViewport::MapCell(100, 128, 256), 50);

    const struct {
        int32_t Hp, Vp, Cw, Ch, Scale, MapW, MapH, EnvW, EnvH;
        TRectEdges Frame;
    } frames[] = {
        // 256 cells at 25 %: one map pixel per cell, 4 view pixels per map pixel.
        {0, 0, 400, 300, 4, 256, 256, 256, 256, {0, 0, 100, 75}},
        {40, 20, 400, 300, 4, 256, 256, 256, 256, {10, 5, 110, 80}},
        // 128 x 64 at 100 %: two map pixels per cell.
        {24, 8, 500, 200, 16, 256, 128, 128, 64, {3, 1, 66, 26}},
        // Halves round to even: 12 * 2 / 16 = 1.5 -> 2, 20 * 2 / 16 = 2.5 -> 2.
        {12, 20, 4, 4, 16, 256, 256, 128, 128, {2, 2, 2, 3}},
    };
    for (const auto& c : frames)
        EXPECT_EQ(
            TViewport::MapFrame(c.Hp, c.Vp, c.Cw, c.Ch, c.Scale, c.MapW, c.MapH, c.EnvW, c.EnvH),
            c.Frame)
            << c.Hp << "," << c.Vp << " at " << c.Scale;
}

TEST(Viewport, ZoomKeepsTheCentreCell) {
    const struct {
        TScrollPos Old;
        int32_t BoxW, BoxH, OldScale, NewScale, ViewW, ViewH, ClientW, ClientH;
        TScrollPos Expected;
    } cases[] = {
        // Centre cell (100 + 200) / 4 = 75, (50 + 150) / 4 = 50; at 8: 600 - 200, 400 - 150.
        {{100, 50}, 400, 300, 4, 8, 2048, 2048, 380, 280, {400, 250}},
        // Back out: centre (400 + 200) / 8 = 75 -> 300 - 200.
        {{400, 250}, 400, 300, 8, 4, 1024, 1024, 380, 280, {100, 50}},
        // Limited to the range: near the right edge, and below 0.
        {{1900, 0}, 400, 300, 8, 16, 4096, 4096, 380, 280, {3716, 138}},
        {{0, 0}, 400, 300, 8, 4, 1024, 1024, 380, 280, {0, 0}},
        // The same scale again (a clamped zoom) re-centres on the same cell:
        // (1000 + 200) div 64 = 18, (700 + 150) div 64 = 13.
        {{1000, 700}, 400, 300, 64, 64, 16384, 16384, 380, 280, {952, 682}},
        // A view smaller than the client area stays at 0.
        {{0, 0}, 400, 300, 1, 2, 64, 64, 380, 280, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TViewport::ZoomScroll(c.Old, c.BoxW, c.BoxH, c.OldScale, c.NewScale, c.ViewW,
                                        c.ViewH, c.ClientW, c.ClientH),
                  c.Expected)
            << c.Old.H << "," << c.Old.V << " " << c.OldScale << "->" << c.NewScale;
}

TEST(Viewport, ScrollToMapPoint) {
    // 128 x 64 cells, map 256 x 128, scale 16, scroll box 400 x 300:
    // 128 / 256 * 100 * 16 - 200 = 600; 64 / 128 * 50 * 16 - 150 = 250.
    EXPECT_EQ(TViewport::MapPointScroll(100, 50, 16, 128, 64, 256, 128, 400, 300),
              (TScrollPos{600, 250}));
    // 256 / 256 * 128 * 1 - 3 / 2 = 126.5, rounded to the even 126.
    EXPECT_EQ(TViewport::MapPointScroll(128, 128, 1, 256, 256, 256, 256, 3, 3),
              (TScrollPos{126, 126}));
    EXPECT_EQ(TViewport::ClampScroll(-5, 100, 50), 0);
    EXPECT_EQ(TViewport::ClampScroll(70, 100, 50), 50);
    EXPECT_EQ(TViewport::ClampScroll(30, 40, 50), 0);
}

TEST(Viewport, ScaleLimits) {
    EXPECT_EQ(TViewport::ClampScale(0), 1);
    EXPECT_EQ(TViewport::ClampScale(128), 64);
    EXPECT_EQ(TViewport::ClampScale(8), 8);
    EXPECT_DOUBLE_EQ(TViewport::ZoomPercent(1), 6.25);
    EXPECT_DOUBLE_EQ(TViewport::ZoomPercent(64), 400.0);
}
