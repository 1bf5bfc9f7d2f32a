// The main window's side of the mouse tools: the view's mouse handlers that
// route press, move, release and hold to the current tool, the environment
// the tools work in, the view's answer to a change of the tool options
// (cursor, outline), the keys that pick a tool or kill the selection, and
// the tools window's View toggle, close box and first showing.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolEnvironment.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/ViewWidgets.h"
#include "ui/widgets/Cursors.h"
#include "ui/windows/ToolsWindow.h"

#include <QAction>
#include <QMouseEvent>
#include <QTimer>

#include <cstring>

namespace {

// The view cursor of each tool, by tool number.
constexpr int ToolCursors[MouseToolCount] = {crDefault, crAddOrg, crEditMap, crDropper, crMassKill};

} // namespace

// The world, the view and the options as the tools see them.
class TMainForm::TToolEnvironment : public IToolEnvironment {
public:
    explicit TToolEnvironment(TMainForm& main) : Main(main) {}

    TAppDocument& Doc() override { return Main.Doc(); }
    TToolOptionsModel& Options() override { return *Main.ToolOptions; }
    TOrgSelection& Selection() override { return *Main.Selection; }
    int32_t Scale() const override { return Main.Scale; }
    QPoint CellAt(QPoint p) const override {
        return QPoint(TViewport::CellOf(p.x(), Main.Scale), TViewport::CellOf(p.y(), Main.Scale));
    }
    void RedrawCells(const QRect& cells) override { Main.DrawViewCells(cells); }
    void RedrawView() override { Main.DrawView(); }
    void WorldChanged() override { Main.RefreshAll(); }
    void FoodChanged() override {
        if (Main.Hooks.RefreshInfo) Main.Hooks.RefreshInfo();
    }
    void Progress(int32_t position, int32_t total) override {
        Main.EnvProgress(&Main.Env(), position, total);
    }
    bool Guarded(const std::function<void()>& work) override { return Main.Guarded(work); }

private:
    TMainForm& Main;
};

void TMainForm::CreateTools() {
    ToolOptions = new TToolOptionsModel(this);
    Selection = new TOrgSelection(this);
    ToolEnvironment = std::make_unique<TToolEnvironment>(*this);
    MouseTools = MakeMouseTools(*ToolEnvironment);
    connect(ToolOptions, &TToolOptionsModel::Changed, this, &TMainForm::ToolOptionsChanged);
}

// --- the view's mouse handlers -----------------------------------------------

void TMainForm::PaintBox1MouseDown(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        ActiveTool = ChosenTool();
        if (ActiveTool) {
            ActiveTool->Begin(p);
            if (ActiveTool->ActsWhenHeld()) HoverTimer->start();
        }
    } else if (event->button() == Qt::RightButton) {
        Dragging = true;
        LastPoint = p;
        SavedCursor = ViewCursor;
        SetViewCursor(crDragHand);
    }
}

void TMainForm::PaintBox1MouseMove(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPoint cell(TViewport::CellOf(p.x(), Scale), TViewport::CellOf(p.y(), Scale));
    HideBrushOutline(MouseCell);
    ShowBrushOutline(cell);
    MouseCell = cell;
    if (cell.x() >= 0 && cell.x() < Env().Width && cell.y() >= 0 && cell.y() < Env().Height)
        StatusBar->SetPanelText(3, CellReadout(cell.x(), cell.y()));
    // A change of tool during a use ends it.
    if (ActiveTool && ActiveTool != ChosenTool()) ActiveTool = nullptr;
    if (ActiveTool) ActiveTool->Draw(p);
    // LastPoint stays: the grabbed point of the environment stays under the cursor.
    if (Dragging) ScrollBy(LastPoint.x() - p.x(), LastPoint.y() - p.y());
}

void TMainForm::PaintBox1MouseUp(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        HoverTimer->stop();
        ActiveTool = nullptr;
        // The tool chosen at the release acts, also when the key for it was
        // pressed while the button was down.
        if (IMouseTool* tool = ChosenTool()) tool->End(p);
        PaintBox1Click();
    } else if (event->button() == Qt::RightButton) {
        Dragging = false;
        SetViewCursor(SavedCursor);
    }
}

void TMainForm::HoverTimerTimer() {
    if (ActiveTool && ActiveTool->ActsWhenHeld()) ActiveTool->Hold(CursorInView());
}

IMouseTool* TMainForm::ChosenTool() const {
    const int tool = ToolOptions->Get().Tool;
    return tool >= 0 && tool < MouseToolCount ? MouseTools[size_t(tool)].get() : nullptr;
}

void TMainForm::SetViewCursor(int number) {
    ViewCursor = number;
    PaintBox1->setCursor(ScreenCursor(number));
}

void TMainForm::ToolOptionsChanged() {
    // The outline follows a change of tool, size or shape: erased with the
    // old figure, drawn with the new one.
    const bool outline = BrushOutlineShown;
    if (outline) HideBrushOutline(MouseCell);
    const int tool = ToolOptions->Get().Tool;
    if (tool >= 0 && tool < MouseToolCount && tool != CursorTool) {
        CursorTool = tool;
        SetViewCursor(ToolCursors[tool]);
    }
    if (outline) ShowBrushOutline(MouseCell);
}

void TMainForm::DrawViewCells(const QRect& cells) {
    const QRect area =
        QRect(cells.x() * Scale, cells.y() * Scale, cells.width() * Scale, cells.height() * Scale) &
        VisibleRect();
    if (area.isEmpty()) return;
    if (DoubleBuffer) {
        const QRect visible = VisibleRect();
        const bool covers = ViewBufferValid && ViewBufferOrigin == visible.topLeft() &&
                            ViewBuffer.width() >= visible.width() &&
                            ViewBuffer.height() >= visible.height();
        if (!covers) {
            DrawView();
            return;
        }
        // Compose only the changed cells and put them into the buffer: the
        // same pixels a whole frame would give there, at a fraction of the cost.
        if (ScratchBuffer.width() < area.width() || ScratchBuffer.height() < area.height())
            ScratchBuffer =
                QImage(std::max(area.width(), ScratchBuffer.width()),
                       std::max(area.height(), ScratchBuffer.height()), QImage::Format_RGB32);
        Composer.Compose(Env(), Background, Scale, Layers, Selection->Org(), area, ScratchBuffer);
        const QPoint at = area.topLeft() - ViewBufferOrigin;
        for (int row = 0; row < area.height(); ++row)
            std::memcpy(ViewBuffer.scanLine(at.y() + row) + size_t(at.x()) * sizeof(uint32_t),
                        ScratchBuffer.constScanLine(row), size_t(area.width()) * sizeof(uint32_t));
    }
    PaintBox1->repaint(area);
}

// --- keys ----------------------------------------------------------------------

void TMainForm::KillSelectedOrg() {
    TOrg* org = Selection->Org();
    if (!org) return;
    // The selection hears of the death and empties itself.
    Doc().KillOrganism(org);
    RefreshAll();
}

void TMainForm::ChooseTool(int tool) {
    ToolOptions->Update([tool](TToolOptions& o) { o.Tool = tool; });
}

// --- the tools window ------------------------------------------------------------

void TMainForm::ViewTools() {
    if (!ToolsWindow) return;
    ToolsWindow->setVisible(ToolsWindow->isHidden());
    ToolsItem2->setChecked(!ToolsWindow->isHidden());
    ToolsBtn->setChecked(!ToolsWindow->isHidden());
}

void TMainForm::ToolsFormClose() {
    ToolsItem2->setChecked(false);
    ToolsBtn->setChecked(false);
}

void TMainForm::SyncToolsForm() {
    const bool shown = ToolsWindow && !ToolsWindow->isHidden();
    ToolsItem2->setChecked(shown);
    ToolsBtn->setChecked(shown);
    // The view's cursor for the restored tool.
    CursorTool = -1;
    ToolOptionsChanged();
    if (!ToolsWindow) return;
    connect(ToolsWindow, &TToolsForm::Closed, this, &TMainForm::ToolsFormClose,
            Qt::UniqueConnection);
}
