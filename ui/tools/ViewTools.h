// The operations behind the mouse tools of the environment view, free of
// widgets: painting food with a brush, finding the organism under a view
// pixel and killing the organisms of chosen species inside a brush. Every
// change goes through the document, so it marks the document modified.
#pragma once

#include <QRect>
#include <QStringList>

#include <cstdint>
#include <functional>

class TAppDocument;
class TEnv;
class TOrg;
class TRandom;

// What a map-editing brush does to a cell's food.
enum class TEditKind : int { Add = 0, Subtract = 1, Set = 2, Random = 3 };

struct TFoodBrush {
    int32_t Size = 5; // 0..50; 0 changes nothing
    bool Square = false;
    bool Spray = false;
    TEditKind Kind = TEditKind::Add;
    uint8_t Value = 255;
};

// The new food value of a cell holding `old`: add and subtract clamp to
// 0..255, set gives `value`, random a fresh draw 0..255 of `random` (the
// world's generator).
uint8_t EditedFood(TEditKind kind, uint8_t old, uint8_t value, TRandom& random);

// Applies the brush centred on cell (cx, cy), which may lie outside the
// environment; cells outside are never written. Round and square brushes
// cover the cells within Size - 1 of the centre (round: squared distance at
// most (Size - 1)^2); the spray changes ten random points on each ring
// 0..Size - 1 (ring 0 is the centre, so it gets ten applications). Returns
// the smallest rectangle of cells that may have changed (empty for none).
QRect ApplyFoodBrush(TAppDocument& doc, int32_t cx, int32_t cy, const TFoodBrush& brush);

// The last organism in list order whose disc at `scale` holds view pixel
// (x, y) (the one drawn on top); when none does, the organism of the cell
// under the pixel whose centre is nearest to it; nullptr when that cell is
// empty or the pixel lies outside the picture.
TOrg* OrgAtPixel(const TEnv& env, int32_t scale, int32_t x, int32_t y);

// Whether the mass-kill brush of `size` centred on (cx, cy) reaches cell
// (x, y): within Size - 1 on both axes for a square brush, or with squared
// distance at most (Size - 1)^2 (so size 0 still reaches the centre and its
// four edge neighbours).
bool InKillBrush(int32_t cx, int32_t cy, int32_t size, bool square, int32_t x, int32_t y);

// Half the side, in view pixels, of the outline of a brush of `size` cells
// at `scale`: |Round((size - 0.5) * scale)|. Size 0 gives a negative value
// whose absolute value is half a cell: the figure around the centre cell,
// which the mass kill still reaches.
int32_t BrushOutlineHalf(int32_t size, int32_t scale);

// Reports progress: the organisms passed and the current number in Orgs.
using TKillProgress = std::function<void(int32_t position, int32_t total)>;

// Kills every organism that the brush reaches and whose species name is in
// `species` (compared without regard to case), in list order and at once
// (TAppDocument::KillOrganisms). Progress is reported while the organisms
// are looked over, every Orgs.size() div 20 of them; with fewer than 20
// organisms there is no report. Returns the number killed.
int32_t MassKill(TAppDocument& doc, int32_t cx, int32_t cy, int32_t size, bool square,
                 const QStringList& species, const TKillProgress& progress);
