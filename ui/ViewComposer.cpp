/*
 * Draws the environment into images of 32-bit pixels, at two sizes. Compose works in zoomed
 * picture coordinates and fills a target whose first pixel is the top left corner of area: Ground
 * paints the whole area, then Organisms lays discs and the selection marker over it, using the
 * tables PrepareScale has filled for that scale. ComposeMapImage draws one pixel per cell instead,
 * and StretchMapImage resamples the result to the size of a picture. Outlines are inverted, not
 * painted.
 */
#include "ViewComposer.h"

#include "Env.h"
#include "Org.h"

#include <algorithm>
#include <cstring>

namespace {

// Leaves the alpha byte alone. Inverting twice restores a pixel: 0xFF102030 becomes 0xFFEFDFCF and
// then 0xFF102030 again.
constexpr uint32_t InvertMask = 0x00FFFFFFu;
constexpr uint32_t BlackPixel = 0xFF000000u;

// Valid only for images with 32 bits per pixel, since the row is read as whole words.
inline uint32_t* Row(QImage& image, int32_t y) {
    return reinterpret_cast<uint32_t*>(image.scanLine(y));
}

// Inverts the pixels [x0, x1) of row y, clipped to the image.
void InvertSpan(QImage& image, int32_t y, int32_t x0, int32_t x1) {
    if (y < 0 || y >= image.height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image.width());
    if (x0 >= x1) return;
    uint32_t* row = Row(image, y);
    for (int32_t x = x0; x < x1; ++x)
        row[x] ^= InvertMask;
}

// Inverts the pixels [y0, y1) of column x, clipped to the image.
void InvertColumn(QImage& image, int32_t x, int32_t y0, int32_t y1) {
    if (x < 0 || x >= image.width()) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, image.height());
    for (int32_t y = y0; y < y1; ++y)
        Row(image, y)[x] ^= InvertMask;
}

} // namespace

// Right and Bottom are exclusive. Each outline pixel must be inverted exactly once, as a second
// time would undo it, so the columns leave out the corner rows and a side one pixel thick is drawn
// once. A 4 by 3 rectangle inverts 4 + 4 pixels in its rows and 1 + 1 in its columns.
void InvertRectOutline(QImage& image, QPoint origin, const TRectEdges& e) {
    int32_t l = e.Left - origin.x(), r = e.Right - origin.x();
    int32_t t = e.Top - origin.y(), b = e.Bottom - origin.y();
    if (l >= r || t >= b) return;
    InvertSpan(image, t, l, r);
    if (b - t > 1) InvertSpan(image, b - 1, l, r);
    InvertColumn(image, l, t + 1, b - 1);
    if (r - l > 1) InvertColumn(image, r - 1, t + 1, b - 1);
}

// Rebuilds the tables only when the scale changes. Centres is indexed by a cell coordinate below
// MaxEnvSize, Radii by a mass from 0 to 255.
void TViewComposer::PrepareScale(int32_t scale) {
    if (TablesScale == scale) return;
    Centres.resize(MaxEnvSize);
    Radii.resize(256);
    for (int32_t i = 0; i < MaxEnvSize; ++i)
        Centres[size_t(i)] = TViewport::CellCentre(i, scale);
    for (int32_t m = 0; m < 256; ++m)
        Radii[size_t(m)] = TViewport::OrgRadius(scale, m);
    TablesScale = scale;
}

void TViewComposer::Compose(const TEnv& env, const QImage& background, int32_t scale,
                            int32_t layers, const TOrg* selected, const QRect& area,
                            QImage& target) {
    if (area.isEmpty()) return;
    PrepareScale(scale);
    Ground(env, background, scale, layers, area, target);
    if (layers & LayerOrgs) Organisms(env, scale, selected, area, target);
}

void TViewComposer::Ground(const TEnv& env, const QImage& background, int32_t scale, int32_t layers,
                           const QRect& area, QImage& target) {
    const int32_t ax = area.x(), ay = area.y(), w = area.width(), h = area.height();
    const bool food = layers & LayerFood;
    const bool chem = layers & LayerChem;
    // No cell row is -1, so the first pixel row is always composed and the copy below always has a
    // row above it. At scale 4 with ay = 6, rows 0 and 1 show cell row 1 and row 2 starts cell row
    // 2.
    int32_t composedCellRow = -1;
    for (int32_t ty = 0; ty < h; ++ty) {
        int32_t cy = (ay + ty) / scale;
        uint32_t* out = Row(target, ty);
        if (cy == composedCellRow) {
            // Every pixel row of a cell row is the same: copy the one above.
            std::memcpy(out, Row(target, ty - 1), size_t(w) * sizeof(uint32_t));
            continue;
        }
        composedCellRow = cy;
        const uint32_t* bgRow = reinterpret_cast<const uint32_t*>(background.constScanLine(cy));
        const size_t rowBase = size_t(cy) * size_t(env.Width);
        // Only the width of the area ends this loop, so the area must lie within the zoomed
        // environment. At scale 4 with ax = 6 and w = 5, cell 1 fills columns 0 to 1, cell 2 fills
        // 2 to 4, and cell 3 starts at 6 and stops it.
        for (int32_t cx = ax / scale;; ++cx) {
            int32_t x0 = std::max(cx * scale, ax) - ax;
            int32_t x1 = std::min((cx + 1) * scale, ax + w) - ax;
            if (x0 >= w) break;
            uint32_t p;
            size_t i = rowBase + size_t(cx);
            // Colour 0 means no chemical here and lets the layer below show. Food, when switched
            // on, hides the background completely.
            uint32_t c = chem ? env.ChemImage[i] & 0xFFFFFFu : 0u;
            if (c)
                p = PixelOfColor(c);
            else if (food)
                p = PixelOfLayer(env.FoodImage[i]);
            else
                p = bgRow[cx] | BlackPixel;
            std::fill(out + x0, out + x1, p);
        }
    }
}

void TViewComposer::Disc(QImage& target, const QRect& area, int32_t left, int32_t top, int32_t r,
                         uint32_t fill) {
    const std::vector<TDiscRow>& rows = Shapes.Rows(r);
    const int32_t ax = area.x(), ay = area.y();
    // Limits the disc's rows to the area. With top = 10, r = 4, ay = 12 and a height of 20, j runs
    // from 2 to 7, which are picture rows 12 to 17.
    const int32_t j0 = std::max(0, ay - top);
    const int32_t j1 = std::min(2 * r, ay + area.height() - top);
    const int32_t clipL = ax - left;                // first square column inside the area
    const int32_t clipR = ax + area.width() - left; // exclusive
    for (int32_t j = j0; j < j1; ++j) {
        const TDiscRow& d = rows[size_t(j)];
        uint32_t* out = Row(target, top + j - ay);
        const int32_t offset = left - ax; // square column a is target column offset + a
        auto span = [&](int32_t a, int32_t b, uint32_t p) {
            a = std::max(a, clipL);
            b = std::min(b, clipR);
            if (a < b) std::fill(out + (offset + a), out + (offset + b), p);
        };
        span(d.Left, d.InnerLeft, BlackPixel);
        span(d.InnerLeft, d.InnerRight, fill);
        span(d.InnerRight, d.Right, BlackPixel);
    }
}

void TViewComposer::Organisms(const TEnv& env, int32_t scale, const TOrg* selected,
                              const QRect& area, QImage& target) {
    const int32_t ax = area.x(), ay = area.y();
    const int32_t ar = ax + area.width(), ab = ay + area.height();
    const QPoint origin(ax, ay);
    for (const TOrg* org : env.Orgs) {
        if (!org) continue;
        const int32_t gx = Centres[size_t(org->X)];
        const int32_t gy = Centres[size_t(org->Y)];
        const int32_t r = Radii[org->Mass];
        // Skips discs whose square misses the area. The marker below is not bound to this test,
        // because its long lines can cross the area while the disc lies outside.
        if (gx - r < ar && gx + r > ax && gy - r < ab && gy + r > ay && r > 0)
            Disc(target, area, gx - r, gy - r, r, PixelOfColor(org->Color));
        if (org == selected) {
            // The marker: the disc's square and two lines through its centre
            // across the whole picture, each drawn by inverting.
            InvertRectOutline(target, origin, {gx - r, gy - r, gx + r, gy + r});
            // The ends span the whole picture in target coordinates, so they may be negative or
            // too large; the invert helpers clip them.
            InvertColumn(target, gx - ax, -ay, env.Height * scale - ay);
            InvertSpan(target, gy - ay, -ax, env.Width * scale - ax);
        }
    }
}

void TViewComposer::InvertBrushOutline(QImage& image, QPoint origin, int32_t gx, int32_t gy,
                                       int32_t half, bool round) {
    // A half of zero or less also goes this way: the rectangle is then empty and nothing is drawn,
    // and Shapes is not asked for such a radius.
    if (!round || half <= 0) {
        InvertRectOutline(image, origin, {gx - half, gy - half, gx + half, gy + half});
        return;
    }
    const std::vector<TDiscRow>& rows = Shapes.Rows(half);
    const int32_t left = gx - half - origin.x(), top = gy - half - origin.y();
    for (int32_t j = 0; j < 2 * half; ++j) {
        const TDiscRow& d = rows[size_t(j)];
        // Only the rim at both ends of the row is inverted; the inside of the brush stays as it
        // is.
        InvertSpan(image, top + j, left + d.Left, left + d.InnerLeft);
        InvertSpan(image, top + j, left + d.InnerRight, left + d.Right);
    }
}

void ComposeMapImage(const TEnv& env, bool speciesColors, QImage& mapImage) {
    mapImage.fill(0xFF000000u);
    const int32_t w = mapImage.width(), h = mapImage.height();
    for (const TOrg* org : env.Orgs) {
        // The image may be smaller than the environment; organisms beyond its right or lower edge
        // are left out.
        if (!org || org->X >= w || org->Y >= h) continue;
        TColor c = speciesColors ? org->SpeciesColor() : org->Color;
        Row(mapImage, org->Y)[org->X] = PixelOfColor(c);
    }
}

void StretchMapImage(const QImage& mapImage, QImage& picture) {
    const int32_t sw = mapImage.width(), sh = mapImage.height();
    const int32_t dw = picture.width(), dh = picture.height();
    // Source columns are worked out once and reused for every row. From 100 to 250 pixels, x = 2
    // gives 0, x = 3 gives 1 and x = 249 gives 99, so the index stays below the source width. An
    // empty picture skips the loops and with them the division by zero.
    std::vector<int32_t> sourceX(size_t(std::max(dw, 0)));
    for (int32_t x = 0; x < dw; ++x)
        sourceX[size_t(x)] = x * sw / dw;
    for (int32_t y = 0; y < dh; ++y) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(mapImage.constScanLine(y * sh / dh));
        uint32_t* out = Row(picture, y);
        for (int32_t x = 0; x < dw; ++x)
            out[x] = in[sourceX[size_t(x)]];
    }
}
