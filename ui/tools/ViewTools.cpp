/*
 * Changes food and kills organisms under a brush, and finds the organism under a view pixel. A
 * brush turns its size into a reach of size - 1 cells around the centre and tests cells or
 * organisms against it. Food edits pass one cell at a time through Apply, which also gathers the
 * touched rectangle; the mass kill first collects its victims, then hands them to the document
 * together.
 */
#include "ui/tools/ViewTools.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "document/AppDocument.h"
#include "render/Viewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t SprayPointsPerRing = 10;

bool Inside(const TEnv& env, int32_t x, int32_t y) {
    return x >= 0 && x < env.Width && y >= 0 && y < env.Height;
}

void Apply(TAppDocument& doc, int32_t x, int32_t y, const TFoodBrush& brush, QRect& changed) {
    // The old value is read afresh for each application, so hits on one cell add up: ten of Add
    // with value 20 raise 0 to 200.
    doc.SetFood(x, y,
                EditedFood(brush.Kind, doc.Env->GetFood(x, y), brush.Value, doc.Env->Generator()));
    changed |= QRect(x, y, 1, 1);
}

} // namespace

uint8_t EditedFood(TEditKind kind, uint8_t old, uint8_t value, TRandom& random) {
    switch (kind) {
    // The operands widen to int, so 200 + 100 is 300 and clamps to 255 instead of wrapping to 44.
    case TEditKind::Add: return uint8_t(std::min(255, old + value));
    case TEditKind::Subtract: return uint8_t(std::max(0, old - value));
    case TEditKind::Set: return value;
    case TEditKind::Random: return uint8_t(random.Below(256));
    }
    return old;
}

QRect ApplyFoodBrush(TAppDocument& doc, int32_t cx, int32_t cy, const TFoodBrush& brush) {
    TEnv& env = *doc.Env;
    const int32_t s = brush.Size;
    QRect changed;
    if (brush.Spray) {
        for (int32_t m = 0; m < s; ++m)
            for (int32_t k = 0; k < SprayPointsPerRing; ++k) {
                // The angle is held in single precision.
                const float angle = float(env.Random(360) / 180.0 * std::numbers::pi);
                const int32_t x = cx + TViewport::Round(m * std::cos(double(angle)));
                const int32_t y = cy + TViewport::Round(m * std::sin(double(angle)));
                if (Inside(env, x, y)) Apply(doc, x, y, brush, changed);
            }
        return changed;
    }
    // Size 0 gives d = -1: x0 is then at least cx + 1 and x1 at most cx - 1, so the loops do
    // nothing although d * d is 1.
    const int32_t d = s - 1;
    const int32_t x0 = std::max(0, cx - d), x1 = std::min(env.Width - 1, cx + d);
    const int32_t y0 = std::max(0, cy - d), y1 = std::min(env.Height - 1, cy + d);
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y)
            if (brush.Square || (cx - x) * (cx - x) + (cy - y) * (cy - y) <= d * d)
                Apply(doc, x, y, brush, changed);
    return changed;
}

TOrg* OrgAtPixel(const TEnv& env, int32_t scale, int32_t x, int32_t y) {
    TOrg* found = nullptr;
    // Failing a disc, the organism of the pixel's cell nearest to the pixel
    // (small discs at low zoom are hard to hit); the later one on a tie.
    TOrg* nearest = nullptr;
    int64_t nearestDistance = 0;
    const bool inside = x >= 0 && y >= 0 && x < env.Width * scale && y < env.Height * scale;
    const int32_t cx = TViewport::CellOf(x, scale), cy = TViewport::CellOf(y, scale);
    for (TOrg* org : env.Orgs()) {
        if (!org) continue;
        const int64_t r = TViewport::OrgRadius(scale, org->Mass);
        // Squares are taken in 64 bits, as a difference of 46341 pixels already passes the int32_t
        // limit.
        const int64_t dx = TViewport::CellCentre(org->X, scale) - int64_t(x);
        const int64_t dy = TViewport::CellCentre(org->Y, scale) - int64_t(y);
        const int64_t distance = dx * dx + dy * dy;
        if (distance <= r * r) found = org;
        // Organisms in one cell share its centre, so their distances tie and <= leaves the last in
        // list order.
        if (inside && org->X == cx && org->Y == cy && (!nearest || distance <= nearestDistance)) {
            nearest = org;
            nearestDistance = distance;
        }
    }
    return found ? found : nearest;
}

bool InKillBrush(int32_t cx, int32_t cy, int32_t size, bool square, int32_t x, int32_t y) {
    const int32_t d = size - 1;
    // From size 1 up the disc lies within the square, so falling through adds nothing; at size 0
    // no distance is <= -1 and only the disc test can match.
    if (square && std::abs(cx - x) <= d && std::abs(cy - y) <= d) return true;
    return (cx - x) * (cx - x) + (cy - y) * (cy - y) <= d * d;
}

int32_t BrushOutlineHalf(int32_t size, int32_t scale) {
    return std::abs(TViewport::Round((size - 0.5) * scale));
}

int32_t MassKill(TAppDocument& doc, int32_t cx, int32_t cy, int32_t size, bool square,
                 const QStringList& species, const TKillProgress& progress) {
    QStringList names = species;
    for (QString& name : names)
        name = name.toCaseFolded();
    // binary_search needs sorted names, folded the same way as the species it looks up.
    names.sort();
    const std::vector<TOrg*>& orgs = doc.Env->Orgs();
    const int32_t step = int32_t(orgs.size()) / 20;
    std::vector<TOrg*> victims;
    for (size_t index = 0; index < orgs.size();) {
        TOrg* org = orgs[index];
        if (org && InKillBrush(cx, cy, size, square, org->X, org->Y) &&
            std::binary_search(names.cbegin(), names.cend(),
                               QString::fromUtf8(org->Species).toCaseFolded()))
            victims.push_back(org);
        ++index;
        // With 45 organisms step is 2 and reports come at 2, 4 and so on up to 44; testing step
        // first keeps a zero out of the modulo.
        if (step > 0 && index % size_t(step) == 0 && progress)
            progress(int32_t(index), int32_t(orgs.size()));
    }
    // One kill of the whole set packs Orgs once.
    doc.KillOrganisms(victims);
    return int32_t(victims.size());
}
