// IToolEnvironment: all a mouse tool may see and do. A tool reads the world
// where the mouse is, edits it through the edit operations below (each one
// edit the user can undo, marking the world modified, its error shown to the
// user), maps view pixels to cells, reads and writes the tool options,
// selects organisms and says what must be redrawn; it knows no window and no
// document. TDocumentToolEnvironment (DocumentToolEnvironment.h) carries the
// operations out on a document; the main window derives the one environment
// of the program from it, a test may derive another.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <cstdint>

class TOrg;
class TOrgSelection;
class TToolOptionsModel;
struct TFoodBrush;

class IToolEnvironment {
public:
    virtual ~IToolEnvironment() = default;

    virtual TToolOptionsModel& Options() = 0;
    virtual TOrgSelection& Selection() = 0;

    // The view's scale: pixels per cell, 1..64.
    virtual int32_t Scale() const = 0;
    // The cell under view pixel `p` (of the whole picture); it may lie
    // outside the world.
    virtual QPoint CellAt(QPoint p) const = 0;

    // --- The world where the mouse is ---
    // Whether `cell` lies inside the world.
    virtual bool Inside(QPoint cell) = 0;
    // The organism drawn on top at view pixel `p`, else the one of its cell
    // nearest to it; null when none (ui/tools/ViewTools.h, OrgAtPixel).
    virtual TOrg* OrgAt(QPoint p) = 0;
    // The food in `cell`, which lies inside the world.
    virtual uint8_t FoodAt(QPoint cell) = 0;

    // --- Edits ---
    // Adds an organism of `species` (UTF-8) in `cell`; null when it failed
    // (the error was shown).
    virtual TOrg* AddOrganism(const QByteArray& species, QPoint cell) = 0;
    // Paints `brush` centred on `cell` (which may lie outside the world);
    // with `join`, as a part of the stroke still open. Returns the cells that
    // may have changed, empty when none did or the edit failed.
    virtual QRect PaintFood(QPoint cell, const TFoodBrush& brush, bool join) = 0;
    // Kills the organisms of `species` that the kill brush of `size` centred
    // on `cell` reaches, reporting the progress through Progress.
    virtual void KillInBrush(QPoint cell, int32_t size, bool square,
                             const QStringList& species) = 0;

    // --- What must be shown again ---
    // Redraws the view pixels of `cells` only (food painted by a brush).
    virtual void RedrawCells(const QRect& cells) = 0;
    // Redraws the visible part of the view.
    virtual void RedrawView() = 0;
    // Organisms came or went: the view, the map, the counts and the windows
    // that show them are brought up to date.
    virtual void WorldChanged() = 0;
    // The food totals changed.
    virtual void FoodChanged() = 0;
    // Progress of a long edit in the status bar; (0, 0) ends it.
    virtual void Progress(int32_t position, int32_t total) = 0;
};
