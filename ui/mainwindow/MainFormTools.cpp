// The mouse tools on the environment view: the view's mouse handlers, the
// five tools (select, add organism, edit map, dropper, mass kill), the hover
// repeat of a held brush, the keys that pick a tool or kill the selection,
// and the main window's side of the tools window (its View toggle, its close
// box and its state at the first showing).
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/tools/ViewTools.h"
#include "ui/view/ViewWidgets.h"
#include "ui/widgets/Cursors.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/ZymToolsForm.h"

#include <QAction>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <cstring>

namespace {

// Shows the hourglass for as long as it lives.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

void OrgDestroyedProc(void* receiver, TOrg* org) {
    static_cast<TMainForm*>(receiver)->OrgDestroyed(org);
}

} // namespace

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
    if (!ToolsForm) return nullptr;
    const int tool = ToolsForm->DownTool();
    return tool >= 0 && tool < MouseToolCount ? MouseTools[size_t(tool)].get() : nullptr;
}

void TMainForm::SetViewCursor(int number) {
    ViewCursor = number;
    PaintBox1->setCursor(ScreenCursor(number));
}

// --- the five tools ------------------------------------------------------------

void TMainForm::SelectOrgAt(int32_t x, int32_t y) {
    SelectedOrg = OrgAtPixel(Env(), Scale, x, y);
    if (SelectedOrg) SelectedOrg->OnDestroy = TOrgNotify{this, OrgDestroyedProc};
    emit SelectionChanged();
}

void TMainForm::SelectOrg(TOrg* org) {
    SelectedOrg = org;
    if (SelectedOrg) SelectedOrg->OnDestroy = TOrgNotify{this, OrgDestroyedProc};
    emit SelectionChanged();
}

void TMainForm::OrgDestroyed(TOrg* org) {
    if (org != SelectedOrg) return;
    SelectedOrg = nullptr;
    emit SelectionChanged();
}

void TMainForm::AddOrgAt(int32_t x, int32_t y) {
    const int32_t cx = TViewport::CellOf(x, Scale), cy = TViewport::CellOf(y, Scale);
    // The view holds the mouse while a button is down, so a release may come
    // from beyond the environment's edge: nothing is added there.
    if (cx < 0 || cx >= Env().Width || cy < 0 || cy >= Env().Height) return;
    TOrg* org = nullptr;
    if (!Guarded([&] { org = Doc().AddOrganism(AddOrgSpecies.toUtf8().constData(), cx, cy); }))
        return;
    SelectedOrg = org;
    org->OnDestroy = TOrgNotify{this, OrgDestroyedProc};
    if (ToolsForm) ToolsForm->ApplyTool();
    RefreshAll();
}

void TMainForm::EditMapAt(int32_t x, int32_t y) {
    if (!ToolsForm) return;
    TFoodBrush brush;
    brush.Size = ToolsForm->SizeUpDown->Position();
    brush.Value = uint8_t(ToolsForm->ValueUpDown->Position());
    brush.Square = ToolsForm->SquareBrushBtn->isChecked();
    brush.Spray = ToolsForm->SprayBrushBtn->isChecked();
    brush.Kind = TEditKind(std::max(0, ToolsForm->EditKind()));
    const QRect cells =
        ApplyFoodBrush(Doc(), TViewport::CellOf(x, Scale), TViewport::CellOf(y, Scale), brush);
    DrawViewCells(cells);
    // The food totals changed.
    emit FoodEdited();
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
        Composer.Compose(Env(), Background, Scale, Layers, SelectedOrg, area, ScratchBuffer);
        const QPoint at = area.topLeft() - ViewBufferOrigin;
        for (int row = 0; row < area.height(); ++row)
            std::memcpy(ViewBuffer.scanLine(at.y() + row) + size_t(at.x()) * sizeof(uint32_t),
                        ScratchBuffer.constScanLine(row), size_t(area.width()) * sizeof(uint32_t));
    }
    PaintBox1->repaint(area);
}

void TMainForm::TakeFoodValue(int32_t x, int32_t y) {
    const int32_t cx = TViewport::CellOf(x, Scale), cy = TViewport::CellOf(y, Scale);
    if (!ToolsForm || cx < 0 || cx >= Env().Width || cy < 0 || cy >= Env().Height) return;
    ToolsForm->ValueUpDown->SetPosition(Env().GetFood(cx, cy));
    ToolsForm->ValueUpDownChanging();
    ToolsForm->EditMapBtn->setChecked(true);
    ToolsForm->EditMapBtnClick();
}

void TMainForm::MassKillAt(int32_t x, int32_t y) {
    if (!ToolsForm) return;
    {
        TBusyCursor busy;
        MassKill(Doc(), TViewport::CellOf(x, Scale), TViewport::CellOf(y, Scale),
                 ToolsForm->SizeUpDown2->Position(), ToolsForm->SquareBrushBtn2->isChecked(),
                 ToolsForm->CheckedSpecies(),
                 [this](int32_t position, int32_t total) { EnvProgress(&Env(), position, total); });
        RefreshAll();
        EnvProgress(&Env(), 0, 0);
    }
}

// --- keys ----------------------------------------------------------------------

void TMainForm::KillSelectedOrg() {
    if (!SelectedOrg) return;
    // OrgDestroyed clears the selection.
    Doc().KillOrganism(SelectedOrg);
    RefreshAll();
}

void TMainForm::ChooseTool(int tool) {
    if (!ToolsForm) return;
    ToolsForm->PressToolButton(tool);
    ToolsForm->ApplyTool();
}

// --- the tools window ------------------------------------------------------------

void TMainForm::ViewTools() {
    if (!ToolsForm) return;
    ToolsForm->setVisible(ToolsForm->isHidden());
    ToolsWindowItem->setChecked(!ToolsForm->isHidden());
    ToolsBtn->setChecked(!ToolsForm->isHidden());
}

void TMainForm::ToolsFormClose() {
    ToolsWindowItem->setChecked(false);
    ToolsBtn->setChecked(false);
}

void TMainForm::SyncToolsForm() {
    const bool shown = ToolsForm && !ToolsForm->isHidden();
    ToolsWindowItem->setChecked(shown);
    ToolsBtn->setChecked(shown);
    if (!ToolsForm) return;
    ToolsForm->PressToolButton(Tool);
    ToolsForm->ApplyTool();
    ToolsForm->UpdateValuePanel();
    ToolsForm->SelectSpecies(AddOrgSpecies);
    connect(ToolsForm, &TToolsForm::Closed, this, &TMainForm::ToolsFormClose, Qt::UniqueConnection);
}
