// The pixels of an organism's disc and of the round brush outline.
//
// A disc of radius r fills the square of 2r x 2r pixels whose top left corner
// is (centre x - r, centre y - r): the right and bottom edges of the square
// are exclusive, so a disc of radius 4 is 8 pixels across. Pixel (i, j) of
// the square belongs to the disc when its centre lies inside the circle,
// (i + 0.5 - r)^2 + (j + 0.5 - r)^2 <= r^2; the disc pixels with a
// neighbour (left, right, above, below) outside the disc form its one-pixel
// outline, the rest its interior. Radius 0 has no pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One row of a disc, in pixels from the square's left edge: the outline runs
// [Left, InnerLeft) and [InnerRight, Right), the interior [InnerLeft, InnerRight).
struct TDiscRow {
    int16_t Left;
    int16_t InnerLeft;
    int16_t InnerRight;
    int16_t Right;
};

class TDiscShapes {
public:
    // The 2r rows of the disc of radius r (r >= 0), computed on first use.
    const std::vector<TDiscRow>& Rows(int32_t r);

private:
    std::vector<std::unique_ptr<std::vector<TDiscRow>>> Shapes;
};

// The rows of the disc of radius r, freshly computed.
std::vector<TDiscRow> MakeDiscRows(int32_t r);
