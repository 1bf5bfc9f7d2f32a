// The five tools of the environment view behind IMouseTool. Four act once,
// where the button is released, and then have the view redrawn; the food
// brush acts where it is pressed, on every move and, held still, on every
// repeat, and redraws only the cells it changed.
#include "ui/tools/MouseTool.h"

#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolEnvironment.h"
#include "ui/tools/ToolOptions.h"
#include "ui/tools/ViewTools.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Shows the hourglass for as long as it lives.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// A tool that acts once at the release and then has the view redrawn.
class TReleaseTool : public IMouseTool {
public:
    explicit TReleaseTool(IToolEnvironment& environment) : Environment(environment) {}

    void Begin(QPoint) override {}
    void Draw(QPoint) override {}
    void End(QPoint p) override {
        Act(p);
        Environment.RedrawView();
    }

protected:
    virtual void Act(QPoint p) = 0;
    IToolEnvironment& Environment;
};

// Selects the organism drawn on top under the mouse, or none.
class TSelectTool : public TReleaseTool {
public:
    using TReleaseTool::TReleaseTool;

protected:
    void Act(QPoint p) override { Environment.Selection().Select(Environment.OrgAt(p)); }
};

// A release tool that acts on the cell under the mouse. The view holds the
// mouse while a button is down, so a release may come from beyond the
// world's edge: nothing is done there.
class TCellTool : public TReleaseTool {
public:
    using TReleaseTool::TReleaseTool;

protected:
    void Act(QPoint p) override {
        const QPoint cell = Environment.CellAt(p);
        if (Environment.Inside(cell)) ActOn(cell);
    }
    virtual void ActOn(QPoint cell) = 0;
};

// Adds an organism of the options' species and selects it.
class TAddOrgTool : public TCellTool {
public:
    using TCellTool::TCellTool;

protected:
    void ActOn(QPoint cell) override {
        TOrg* org = Environment.AddOrganism(Environment.Options().Get().AddSpecies.toUtf8(), cell);
        if (!org) return;
        Environment.Selection().Select(org);
        Environment.WorldChanged();
    }
};

// Takes the food value under the mouse into the options and switches to the
// map-editing brush.
class TDropperTool : public TCellTool {
public:
    using TCellTool::TCellTool;

protected:
    void ActOn(QPoint cell) override {
        const uint8_t food = Environment.FoodAt(cell);
        Environment.Options().Update([food](TToolOptions& options) {
            options.Value = food;
            options.Tool = ToolEditMap;
        });
    }
};

// Kills the chosen species inside the kill brush, showing its progress.
class TMassKillTool : public TReleaseTool {
public:
    using TReleaseTool::TReleaseTool;

    bool OutlineShape(const TToolOptions& options, int32_t scale, int32_t& half,
                      bool& round) const override {
        half = BrushOutlineHalf(options.KillSize, scale);
        round = !options.KillSquare;
        return true;
    }

protected:
    void Act(QPoint p) override {
        const QPoint cell = Environment.CellAt(p);
        const TToolOptions& options = Environment.Options().Get();
        TBusyCursor busy;
        Environment.KillInBrush(cell, options.KillSize, options.KillSquare, options.KillSpecies);
        Environment.WorldChanged();
        Environment.Progress(0, 0);
    }
};

// The food brush: a stroke paints at its start and at every point it moves
// to; held still it paints again at its last point on each repeat.
class TBrushTool : public IMouseTool {
public:
    explicit TBrushTool(IToolEnvironment& environment) : Environment(environment) {}

    // A press begins a new stroke; the moves and repeats join it.
    void Begin(QPoint p) override { Paint(p, false); }
    void Draw(QPoint p) override { Paint(p, true); }
    void End(QPoint) override {}
    bool ActsWhenHeld() const override { return true; }
    void Hold(QPoint p) override {
        // A brush that moves acts on its moves, not on the repeat.
        if (p == Last) PaintAt(p, true);
    }
    bool OutlineShape(const TToolOptions& options, int32_t scale, int32_t& half,
                      bool& round) const override {
        half = BrushOutlineHalf(options.EditSize, scale);
        // The spray's outline is the circle it sprays within.
        round = options.EditShape != TBrushShape::Square;
        return true;
    }

private:
    void Paint(QPoint p, bool join) {
        PaintAt(p, join);
        Last = p;
    }
    void PaintAt(QPoint p, bool join) {
        const QPoint cell = Environment.CellAt(p);
        const QRect cells =
            Environment.PaintFood(cell, Environment.Options().Get().FoodBrush(), join);
        Environment.RedrawCells(cells);
        Environment.FoodChanged();
    }

    IToolEnvironment& Environment;
    QPoint Last;
};

} // namespace

TMouseTools MakeMouseTools(IToolEnvironment& environment) {
    return {std::make_unique<TSelectTool>(environment), std::make_unique<TAddOrgTool>(environment),
            std::make_unique<TBrushTool>(environment), std::make_unique<TDropperTool>(environment),
            std::make_unique<TMassKillTool>(environment)};
}
