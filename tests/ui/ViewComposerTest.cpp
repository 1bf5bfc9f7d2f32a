// The composer against a plain painter that draws every organism in list
// order, pixel by pixel, as the view's rules say.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "render/ViewComposer.h"

namespace {

// Pixel (i, j) of the 2r by 2r box belongs to the disc when its centre lies no further than r from
// the box's centre. With r = 4, pixel (0, 3) gives 12.25 + 0.25 = 12.5 <= 16 and is in; the corner
// (0, 0) gives 24.5 and is out. Radius 0 has no pixels at all.
bool InDisc(int32_t r, int32_t i, int32_t j) {
    if (i < 0 || j < 0 || i >= 2 * r || j >= 2 * r) return false;
    double dx = i + 0.5 - r, dy = j + 0.5 - r;
    return dx * dx + dy * dy <= double(r) * r;
}

// The picture of `area` painted the slow way: ground, then each organism in
// list order over everything before it, the marker last over them all.
QImage Reference(const TEnv& env, const QImage& background, int32_t scale, int32_t layers,
                 const TOrg* selected, const QRect& area) {
    QImage out(area.size(), QImage::Format_RGB32);
    // Callers pass view pixels; the area's corner is subtracted here, and whatever part of a disc
    // sticks out of the area is dropped.
    auto put = [&](int32_t x, int32_t y, uint32_t p) {
        if (area.contains(x, y)) out.setPixel(x - area.x(), y - area.y(), p);
    };
    auto invert = [&](int32_t x, int32_t y) {
        if (area.contains(x, y))
            out.setPixel(x - area.x(), y - area.y(),
                         out.pixel(x - area.x(), y - area.y()) ^ 0x00FFFFFFu);
    };
    for (int32_t y = area.top(); y <= area.bottom(); ++y)
        for (int32_t x = area.left(); x <= area.right(); ++x) {
            // Cells are stored row by row. At scale 32 and width 24, pixel (300, 200) lies in
            // column 9, row 6, so i = 9 + 6 * 24 = 153.
            const size_t i = size_t(x / scale + y / scale * env.Width);
            uint32_t p = (layers & LayerFood)
                             ? PixelOfLayer(env.FoodImage()[i])
                             : background.pixel(x / scale, y / scale) | 0xFF000000u;
            // A chemical colour of zero is see-through: the ground chosen above stays.
            if ((layers & LayerChem) && (env.ChemImage()[i] & 0xFFFFFFu))
                p = PixelOfColor(env.ChemImage()[i] & 0xFFFFFFu);
            put(x, y, p);
        }
    // Without the organism layer the marker is left out too, even when an organism is selected.
    if (!(layers & LayerOrgs)) return out;
    for (const TOrg* org : env.Orgs()) {
        const int32_t gx = TViewport::CellCentre(org->X, scale);
        const int32_t gy = TViewport::CellCentre(org->Y, scale);
        const int32_t r = TViewport::OrgRadius(scale, org->Mass);
        for (int32_t j = 0; j < 2 * r; ++j)
            for (int32_t i = 0; i < 2 * r; ++i) {
                if (!InDisc(r, i, j)) continue;
                // A disc pixel with at least one of its four side neighbours outside the disc is
                // outline. At radius 1 that holds for all four pixels, so the disc is wholly
                // black.
                const bool edge = !InDisc(r, i - 1, j) || !InDisc(r, i + 1, j) ||
                                  !InDisc(r, i, j - 1) || !InDisc(r, i, j + 1);
                put(gx - r + i, gy - r + j, edge ? 0xFF000000u : PixelOfColor(org->Color));
            }
    }
    if (selected) {
        const int32_t gx = TViewport::CellCentre(selected->X, scale);
        const int32_t gy = TViewport::CellCentre(selected->Y, scale);
        const int32_t r = TViewport::OrgRadius(scale, selected->Mass);
        // The top and bottom rows take in the corners and the side columns below skip them. A
        // corner inverted twice would show its old colour again.
        for (int32_t x = gx - r; x < gx + r; ++x) {
            invert(x, gy - r);
            if (r > 0) invert(x, gy + r - 1);
        }
        for (int32_t y = gy - r + 1; y < gy + r - 1; ++y) {
            invert(gx - r, y);
            invert(gx + r - 1, y);
        }
        // Both lines span the whole environment and are not cut at the square. Where they cross
        // its edge or each other, the two inversions cancel out, and the composer must show the
        // same.
        for (int32_t y = 0; y < env.Height * scale; ++y)
            invert(gx, y);
        for (int32_t x = 0; x < env.Width * scale; ++x)
            invert(x, gy);
    }
    return out;
}

} // namespace

TEST(ViewComposer, MatchesPaintingInListOrder) {
    TSpeciesFolder species({"Vornik"});
    TEnv env(24, 16, {}, species.Path());
    // The fixed seed is set before the first random draw, so a failure can be repeated.
    env.Generator().Seed(7);
    for (int i = 0; i < 120; ++i) {
        TOrg* org = env.AddUserOrg("Vornik", env.Random(24), env.Random(16));
        // Heavy organisms cover many cells (mass 255 at scale 8 has radius 64), so the discs
        // overlap widely and a wrong painting order shows.
        org->Mass = uint8_t(1 + env.Random(255));
        org->Color = uint32_t(env.Random(0x1000000));
    }
    for (int i = 0; i < 40; ++i)
        env.SetChem(env.Random(24), env.Random(16), uint8_t(env.Random(256)));
    // The background holds one pixel per cell, not per view pixel, so it needs to be at least 24
    // by 16.
    QImage background(256, 256, QImage::Format_RGB32);
    background.fill(QColor(20, 40, 60));
    // One composer serves every case, so anything it wrongly kept from an earlier scale or area
    // would show as differing pixels.
    TViewComposer composer;

    // Selected is an index into the organism list, -1 for none. Each area must lie inside the
    // environment at its scale, since Reference looks up cells unchecked. Some start inside a
    // cell: at scale 8, x = 37 is the sixth pixel of column 4.
    const struct {
        int32_t Scale, Layers, Selected;
        QRect Area;
    } cases[] = {
        {8, LayerFood | LayerOrgs, 60, QRect(0, 0, 192, 128)},
        {8, LayerFood | LayerChem | LayerOrgs, 119, QRect(37, 11, 100, 90)},
        {16, LayerOrgs, 0, QRect(100, 50, 200, 150)}, // the first: under every other disc
        {4, LayerFood | LayerOrgs, 30, QRect(3, 5, 93, 59)},
        {2, LayerFood | LayerOrgs, -1, QRect(0, 0, 48, 32)},
        {1, LayerFood | LayerChem | LayerOrgs, 5, QRect(0, 0, 24, 16)},
        {32, LayerChem, -1, QRect(300, 200, 90, 70)},
    };
    // The frame is captured once, while Reference reads the environment itself, so nothing may
    // change the environment from here on.
    TWorldFrame frame;
    frame.Capture(env);
    for (const auto& c : cases) {
        const TOrg* selected = c.Selected >= 0 ? env.Orgs()[size_t(c.Selected)] : nullptr;
        QImage target(c.Area.size(), QImage::Format_RGB32);
        composer.Compose(frame, background, c.Scale, c.Layers, selected, c.Area, target);
        const QImage expected = Reference(env, background, c.Scale, c.Layers, selected, c.Area);
        int differing = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                differing += (target.pixel(x, y) | 0xFF000000u) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << "scale " << c.Scale << " layers " << c.Layers;
        // No marker was drawn in this case, so there is none to take away.
        if (!(c.Layers & LayerOrgs)) continue;
        // Inverting the marker once more gives the picture without it.
        composer.InvertMarker(frame, c.Scale, selected, c.Area, target);
        const QImage unmarked = Reference(env, background, c.Scale, c.Layers, nullptr, c.Area);
        differing = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                differing += (target.pixel(x, y) | 0xFF000000u) != unmarked.pixel(x, y);
        EXPECT_EQ(differing, 0) << "unmarked, scale " << c.Scale << " layers " << c.Layers;
    }
}
