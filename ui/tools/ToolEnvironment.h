// IToolEnvironment: all a mouse tool may see and change. A tool edits the
// world through the document (so every change marks it modified) inside
// Edit (so every change can be undone), maps view
// pixels to cells, reads and writes the tool options, selects organisms and
// says what must be redrawn; it knows no window. The main window provides
// the one implementation; a test may provide another.
#pragma once

#include "document/WorldEdit.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>

class TAppDocument;
class TOrgSelection;
class TToolOptionsModel;

class IToolEnvironment {
public:
    virtual ~IToolEnvironment() = default;

    virtual TAppDocument& Doc() = 0;
    virtual TToolOptionsModel& Options() = 0;
    virtual TOrgSelection& Selection() = 0;

    // The view's scale: pixels per cell, 1..64.
    virtual int32_t Scale() const = 0;
    // The cell under view pixel `p` (of the whole picture); it may lie
    // outside the world.
    virtual QPoint CellAt(QPoint p) const = 0;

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
    // Runs `work`; an error it raises is shown to the user in the error box.
    // Returns whether it succeeded.
    virtual bool Guarded(const std::function<void()>& work) = 0;
    // Runs `work`, which changes the world through Doc(), as a user edit of
    // `kind` that can be undone (ui/edit/EditHistory.h); with `join`, as a
    // part of the last edit when that is a stroke still open. Raises what
    // the work raises. An environment without undo just runs the work.
    virtual void Edit(TWorldEditKind kind, bool join, const std::function<void()>& work) {
        (void)kind, (void)join;
        work();
    }
};
