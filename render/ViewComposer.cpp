#include "render/ViewComposer.h"

#include "core/world/Env.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t InvertMask = 0x00FFFFFFu;
constexpr uint32_t BlackPixel = 0xFF000000u;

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

void InvertRectOutline(QImage& image, QPoint origin, const TRectEdges& e) {
    int32_t l = e.Left - origin.x(), r = e.Right - origin.x();
    int32_t t = e.Top - origin.y(), b = e.Bottom - origin.y();
    if (l >= r || t >= b) return;
    InvertSpan(image, t, l, r);
    if (b - t > 1) InvertSpan(image, b - 1, l, r);
    InvertColumn(image, l, t + 1, b - 1);
    if (r - l > 1) InvertColumn(image, r - 1, t + 1, b - 1);
}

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

void TViewComposer::Compose(const TWorldFrame& frame, const QImage& background, int32_t scale,
                            int32_t layers, const TOrg* selected, const QRect& area,
                            QImage& target) {
    if (area.isEmpty()) return;
    PrepareScale(scale);
    // Organisms first: the ground then fills only what they leave uncovered.
    const bool orgs = layers & LayerOrgs;
    if (orgs) Organisms(frame, area, target);
    Ground(frame, background, scale, layers, area, target, orgs);
    // The marker last, over every organism, so the selection never hides.
    if (orgs) InvertMarker(frame, scale, selected, area, target);
}

// Only for an organism of the frame.
void TViewComposer::InvertMarker(const TWorldFrame& frame, int32_t scale, const TOrg* selected,
                                 const QRect& area, QImage& target) {
    if (area.isEmpty() || !selected) return;
    const int64_t at = frame.IndexOf(selected);
    if (at < 0) return;
    PrepareScale(scale);
    Marker(frame, scale, frame.Orgs[size_t(at)], area, target);
}

void TViewComposer::Ground(const TWorldFrame& frame, const QImage& background, int32_t scale,
                           int32_t layers, const QRect& area, QImage& target, bool covered) {
    const int32_t ax = area.x(), ay = area.y(), w = area.width(), h = area.height();
    const bool food = layers & LayerFood;
    const bool chem = layers & LayerChem;
    GroundRow.resize(size_t(w));
    uint32_t* ground = GroundRow.data();
    int32_t composedCellRow = -1;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int32_t ty = 0; ty < h; ++ty) {
        const int32_t free = covered ? RowUncovered[size_t(ty)] : w;
        if (free == 0) continue;
        const int32_t cy = (ay + ty) / scale;
        if (cy != composedCellRow) {
            // Every pixel row of a cell row is the same: compose it once.
            composedCellRow = cy;
            const uint32_t* bgRow = reinterpret_cast<const uint32_t*>(background.constScanLine(cy));
            const size_t rowBase = size_t(cy) * size_t(frame.Width);
            for (int32_t cx = ax / scale;; ++cx) {
                const int32_t x0 = std::max(cx * scale, ax) - ax;
                const int32_t x1 = std::min((cx + 1) * scale, ax + w) - ax;
                if (x0 >= w) break;
                const size_t i = rowBase + size_t(cx);
                const uint32_t c = chem ? frame.Chem[i] & 0xFFFFFFu : 0u;
                uint32_t p;
                if (c)
                    p = PixelOfColor(c);
                else if (food)
                    p = PixelOfLayer(frame.Food[i]);
                else
                    p = bgRow[cx] | BlackPixel;
                std::fill(ground + x0, ground + x1, p);
            }
        }
        uint32_t* out = reinterpret_cast<uint32_t*>(bits + ty * stride);
        if (free == w) {
            std::memcpy(out, ground, size_t(w) * sizeof(uint32_t));
            continue;
        }
        const uint64_t* cover = Coverage.data() + size_t(ty) * size_t(CoverWords);
        for (int32_t word = 0; word < CoverWords; ++word) {
            uint64_t open = ~cover[word];
            const int32_t base = word << 6;
            if (w - base < 64) open &= (uint64_t(1) << (w - base)) - 1;
            if (open == ~uint64_t(0)) {
                std::memcpy(out + base, ground + base, 64 * sizeof(uint32_t));
                continue;
            }
            // Runs of open pixels at a time: a disc leaves long runs between.
            while (open) {
                const int32_t first = __builtin_ctzll(open);
                const uint64_t fromFirst = open >> first;
                const int32_t length = ~fromFirst ? __builtin_ctzll(~fromFirst) : 64 - first;
                std::memcpy(out + base + first, ground + base + first,
                            size_t(length) * sizeof(uint32_t));
                if (first + length >= 64) break;
                open &= ~uint64_t(0) << (first + length);
            }
        }
    }
}

// Organisms are drawn in list order, each over the ones before it, so a
// pixel shows the last organism in the list whose disc holds it. The same
// picture is made front to back with each pixel written once: the list is
// walked backwards and a disc only fills the pixels that no later disc has
// taken. A crowded view thus costs its area, not the sum of all discs.
int32_t TViewComposer::UncoveredRow(uint32_t* row, uint64_t* covered, int32_t x0, int32_t x1,
                                    int32_t innerLeft, int32_t innerRight, uint32_t fill) {
    auto colour = [&](int32_t x) { return x < innerLeft || x >= innerRight ? BlackPixel : fill; };
    int32_t written = 0;
    while (x0 < x1) {
        const int32_t word = x0 >> 6;
        const int32_t end = std::min(x1, (word + 1) << 6);
        const int32_t n = end - x0;
        const uint64_t mask = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << (x0 & 63);
        uint64_t free = mask & ~covered[word];
        if (free == mask) {
            // All open: the outline and interior pieces in one go.
            const int32_t a = std::clamp(innerLeft, x0, end);
            const int32_t b = std::clamp(innerRight, a, end);
            std::fill(row + x0, row + a, BlackPixel);
            std::fill(row + a, row + b, fill);
            std::fill(row + b, row + end, BlackPixel);
            written += n;
        } else {
            while (free) {
                const int32_t x = (word << 6) + __builtin_ctzll(free);
                row[x] = colour(x);
                free &= free - 1;
                ++written;
            }
        }
        covered[word] |= mask;
        x0 = end;
    }
    return written;
}

void TViewComposer::Disc(QImage& target, const QRect& area, int32_t left, int32_t top, int32_t r,
                         uint32_t fill) {
    const std::vector<TDiscRow>& rows = Shapes.Rows(r);
    const int32_t ax = area.x(), ay = area.y();
    const int32_t j0 = std::max(0, ay - top);
    const int32_t j1 = std::min(2 * r, ay + area.height() - top);
    const int32_t offset = left - ax; // square column i is target column offset + i
    const int32_t clipL = -offset;    // the first square column inside the area
    const int32_t clipR = area.width() - offset;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int32_t j = j0; j < j1; ++j) {
        const int32_t ty = top + j - ay;
        int32_t& uncovered = RowUncovered[size_t(ty)];
        if (uncovered == 0) continue; // later discs have taken the whole row
        const TDiscRow& d = rows[size_t(j)];
        const int32_t a = std::max<int32_t>(d.Left, clipL);
        const int32_t b = std::min<int32_t>(d.Right, clipR);
        if (a >= b) continue;
        uint32_t* out = reinterpret_cast<uint32_t*>(bits + ty * stride);
        uint64_t* covered = Coverage.data() + size_t(ty) * size_t(CoverWords);
        uncovered -= UncoveredRow(out, covered, offset + a, offset + b, offset + d.InnerLeft,
                                  offset + d.InnerRight, fill);
        if (uncovered == 0) ++FullRows;
    }
}

void TViewComposer::Organisms(const TWorldFrame& frame, const QRect& area, QImage& target) {
    const int32_t ax = area.x(), ay = area.y();
    const int32_t ar = ax + area.width(), ab = ay + area.height();
    CoverWords = (area.width() + 63) / 64;
    Coverage.assign(size_t(CoverWords) * size_t(area.height()), 0);
    RowUncovered.assign(size_t(area.height()), area.width());
    FullRows = 0;
    const std::vector<TOrgMark>& orgs = frame.Orgs;
    for (size_t i = orgs.size(); i-- > 0;) {
        // Once every pixel is taken, the organisms further down the list
        // cannot show.
        if (FullRows == area.height()) break;
        const TOrgMark& org = orgs[i];
        const int32_t gx = Centres[org.X];
        const int32_t gy = Centres[org.Y];
        const int32_t r = Radii[org.Mass];
        if (r > 0 && gx - r < ar && gx + r > ax && gy - r < ab && gy + r > ay)
            Disc(target, area, gx - r, gy - r, r, PixelOfColor(org.Color));
    }
}

// The selection marker: the disc's square and two lines through its centre
// across the whole picture, each inverting what is below it, organisms
// included.
void TViewComposer::Marker(const TWorldFrame& frame, int32_t scale, const TOrgMark& org,
                           const QRect& area, QImage& target) {
    const int32_t gx = Centres[org.X];
    const int32_t gy = Centres[org.Y];
    const int32_t r = Radii[org.Mass];
    const int32_t w = area.width(), h = area.height();
    auto invert = [&](int32_t x, int32_t y) {
        x -= area.x();
        y -= area.y();
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        Row(target, y)[x] ^= InvertMask;
    };
    // Each of the three is inverted on its own: where two cross, the pixel
    // is inverted twice and shows what was below.
    const int32_t l = gx - r, t = gy - r, rr = gx + r, b = gy + r;
    if (l < rr && t < b) {
        for (int32_t x = l; x < rr; ++x) {
            invert(x, t);
            if (b - t > 1) invert(x, b - 1);
        }
        for (int32_t y = t + 1; y < b - 1; ++y) {
            invert(l, y);
            if (rr - l > 1) invert(rr - 1, y);
        }
    }
    const int32_t y0 = std::max(0, area.y()), y1 = std::min(frame.Height * scale, area.y() + h);
    for (int32_t y = y0; y < y1; ++y)
        invert(gx, y);
    const int32_t x0 = std::max(0, area.x()), x1 = std::min(frame.Width * scale, area.x() + w);
    for (int32_t x = x0; x < x1; ++x)
        invert(x, gy);
}

void TViewComposer::InvertBrushOutline(QImage& image, QPoint origin, int32_t gx, int32_t gy,
                                       int32_t half, bool round) {
    if (!round || half <= 0) {
        InvertRectOutline(image, origin, {gx - half, gy - half, gx + half, gy + half});
        return;
    }
    const std::vector<TDiscRow>& rows = Shapes.Rows(half);
    const int32_t left = gx - half - origin.x(), top = gy - half - origin.y();
    for (int32_t j = 0; j < 2 * half; ++j) {
        const TDiscRow& d = rows[size_t(j)];
        InvertSpan(image, top + j, left + d.Left, left + d.InnerLeft);
        InvertSpan(image, top + j, left + d.InnerRight, left + d.Right);
    }
}

void ComposeMapImage(const TWorldFrame& frame, bool speciesColors, QImage& mapImage) {
    mapImage.fill(0xFF000000u);
    const int32_t w = mapImage.width(), h = mapImage.height();
    for (const TOrgMark& org : frame.Orgs) {
        if (org.X >= w || org.Y >= h) continue;
        const TColor c = speciesColors ? org.SpeciesColor : org.Color;
        Row(mapImage, org.Y)[org.X] = PixelOfColor(c);
    }
}

void StretchMapImage(const QImage& mapImage, QImage& picture) {
    const int32_t sw = mapImage.width(), sh = mapImage.height();
    const int32_t dw = picture.width(), dh = picture.height();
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
