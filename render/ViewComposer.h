// Composes pictures of the environment into 32-bit images (QImage RGB32):
// the view (ground, chemicals, organisms and the selection marker) and the
// map (one dot per organism, stretched, with the frame of the visible area).
//
// Everything is written pixel by pixel into the image's memory, so that the
// picture is exact and the same whatever the image is later drawn onto:
// nearest-neighbour blocks of Scale x Scale pixels per cell, the chemical
// layer drawn over the ground with its black (value 0) pixels leaving the
// ground visible, organisms as the discs of DiscShapes.h with a black outline,
// and the inverting marks as a bitwise inverse of what is below.
#pragma once

#include "core/world/Palettes.h"
#include "render/DiscShapes.h"
#include "render/Viewport.h"
#include "render/WorldFrame.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

class TOrg;

// The bits of the view's Layers.
enum : int32_t { LayerFood = 1, LayerChem = 2, LayerOrgs = 4 };

// A core colour (0x00BBGGRR) as an opaque RGB32 pixel (0xFFRRGGBB).
inline uint32_t PixelOfColor(TColor c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
// A layer image pixel (RGBA8888 bytes, 0xAABBGGRR) as an opaque RGB32 pixel.
inline uint32_t PixelOfLayer(uint32_t p) {
    return PixelOfColor(p & 0xFFFFFFu);
}

// Inverts every pixel of `image` on the outline of the rectangle `edges`
// (left and top inclusive, right and bottom exclusive), given in the
// coordinates whose point `origin` is the image's pixel (0, 0).
void InvertRectOutline(QImage& image, QPoint origin, const TRectEdges& edges);

class TViewComposer {
public:
    // Composes the view pixels of `area` into `target` (RGB32, at least
    // area's size; its pixel (0, 0) is area's top left corner). `area` must
    // lie inside the picture (Width * Scale by Height * Scale).
    void Compose(const TWorldFrame& frame, const QImage& background, int32_t scale, int32_t layers,
                 const TOrg* selected, const QRect& area, QImage& target);

    // Inverts the outline of the ellipse in the square (gx - half, gy - half)
    // to (gx + half, gy + half), right and bottom exclusive; or of that
    // square itself when `round` is false. Coordinates as in InvertRectOutline.
    void InvertBrushOutline(QImage& image, QPoint origin, int32_t gx, int32_t gy, int32_t half,
                            bool round);

    // Inverts the selection marker of `selected` in the view pixels of
    // `area` of `target` (as in Compose) exactly as Compose draws it, and
    // nothing when `selected` is null or not in the frame. Inverting
    // twice leaves the pixels as they were: a composed picture with the
    // marker becomes the same picture without it.
    void InvertMarker(const TWorldFrame& frame, int32_t scale, const TOrg* selected,
                      const QRect& area, QImage& target);

    TDiscShapes& Discs() { return Shapes; }

private:
    // The ground (food or background, and chemicals) of every target pixel,
    // or with `covered` only of those no organism's disc covers.
    void Ground(const TWorldFrame& frame, const QImage& background, int32_t scale, int32_t layers,
                const QRect& area, QImage& target, bool covered);
    // Draws the discs, later organisms of the list over earlier ones.
    void Organisms(const TWorldFrame& frame, const QRect& area, QImage& target);
    void Disc(QImage& target, const QRect& area, int32_t left, int32_t top, int32_t r,
              uint32_t fill);
    // Writes the pixels [x0, x1) of one row of a disc that no disc drawn so
    // far covers, black outside [innerLeft, innerRight) and `fill` inside,
    // marks them covered and returns how many it wrote.
    int32_t UncoveredRow(uint32_t* row, uint64_t* covered, int32_t x0, int32_t x1,
                         int32_t innerLeft, int32_t innerRight, uint32_t fill);
    void Marker(const TWorldFrame& frame, int32_t scale, const TOrgMark& org, const QRect& area,
                QImage& target);
    void PrepareScale(int32_t scale);

    TDiscShapes Shapes;
    // One bit per target pixel, set once a disc covers it (row by row,
    // CoverWords 64-bit words a row).
    std::vector<uint64_t> Coverage;
    std::vector<int32_t> RowUncovered; // pixels of each target row no disc covers yet
    int32_t CoverWords = 0;
    int32_t FullRows = 0;            // target rows without an uncovered pixel
    std::vector<uint32_t> GroundRow; // the ground of one pixel row of the area
    int32_t TablesScale = 0;
    std::vector<int32_t> Centres; // CellCentre for cells 0..255 at TablesScale
    std::vector<int32_t> Radii;   // OrgRadius for masses 0..255 at TablesScale
};

// Sets pixel (X, Y) of `mapImage` (RGB32, Width x Height) for every organism
// in list order over black: its own colour, or its species' colour.
void ComposeMapImage(const TWorldFrame& frame, bool speciesColors, QImage& mapImage);
// Stretches `mapImage` over `picture` (nearest neighbour: picture pixel d
// shows source pixel d * source size div picture size).
void StretchMapImage(const QImage& mapImage, QImage& picture);
