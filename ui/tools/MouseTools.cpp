// The five tools of the environment view behind IMouseTool. Four act once,
// where the button is released; the food brush acts where it is pressed, on
// every move and, held still, on every repeat.
#include "ui/tools/MouseTool.h"

#include "ui/mainwindow/AppMainForm.h"

namespace {

// Select, add organism, dropper and mass kill: one action at the release,
// then the view is redrawn.
class TReleaseTool : public IMouseTool {
public:
    using TAction = void (TMainForm::*)(int32_t x, int32_t y);
    TReleaseTool(TMainForm& main, TAction action) : Main(main), Action(action) {}

    void Begin(QPoint) override {}
    void Draw(QPoint) override {}
    void End(QPoint p) override {
        (Main.*Action)(p.x(), p.y());
        Main.DrawView();
    }

private:
    TMainForm& Main;
    TAction Action;
};

// The food brush: a stroke paints at its start and at every point it moves
// to; held still it paints again at its last point on each repeat.
class TBrushTool : public IMouseTool {
public:
    explicit TBrushTool(TMainForm& main) : Main(main) {}

    void Begin(QPoint p) override { Paint(p); }
    void Draw(QPoint p) override { Paint(p); }
    void End(QPoint) override {}
    bool ActsWhenHeld() const override { return true; }
    void Hold(QPoint p) override {
        // A brush that moves acts on its moves, not on the repeat.
        if (p == Last) Main.EditMapAt(p.x(), p.y());
    }

private:
    void Paint(QPoint p) {
        Main.EditMapAt(p.x(), p.y());
        Last = p;
    }

    TMainForm& Main;
    QPoint Last;
};

} // namespace

std::array<std::unique_ptr<IMouseTool>, MouseToolCount> MakeMouseTools(TMainForm& main) {
    return {std::make_unique<TReleaseTool>(main, &TMainForm::SelectOrgAt),
            std::make_unique<TReleaseTool>(main, &TMainForm::AddOrgAt),
            std::make_unique<TBrushTool>(main),
            std::make_unique<TReleaseTool>(main, &TMainForm::TakeFoodValue),
            std::make_unique<TReleaseTool>(main, &TMainForm::MassKillAt)};
}
