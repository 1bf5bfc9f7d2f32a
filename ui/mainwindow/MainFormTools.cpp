// The main window's side of the mouse tools: the environment the tools work
// in, the Delete key's kill of the selection, and the tools window's View
// toggle, close box and first showing.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "ui/edit/EditHistory.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolEnvironment.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/windows/ToolsWindow.h"

#include <QAction>

// The world, the view and the options as the tools see them.
class TMainForm::TToolEnvironment : public IToolEnvironment {
public:
    explicit TToolEnvironment(TMainForm& main) : Main(main) {}

    // A tool reaches the world only through here, inside an event handler:
    // a step in progress ends first, and none starts before the handler
    // returns to the event loop. Edits run inside Guarded, which holds the
    // world besides.
    TAppDocument& Doc() override {
        Main.Runner().Settle();
        return Main.Doc();
    }
    TToolOptionsModel& Options() override { return *Main.ToolOptions; }
    TOrgSelection& Selection() override { return *Main.Selection; }
    int32_t Scale() const override { return Main.View->Scale(); }
    QPoint CellAt(QPoint p) const override { return Main.View->CellAt(p); }
    void RedrawCells(const QRect& cells) override { Main.View->DrawCells(cells); }
    void RedrawView() override { Main.View->DrawView(); }
    void WorldChanged() override { Main.RefreshAll(); }
    void FoodChanged() override { emit Main.FoodEdited(); }
    void Progress(int32_t position, int32_t total) override {
        Main.EnvProgress(&Main.Env(), position, total);
    }
    bool Guarded(const std::function<void()>& work) override { return Main.Guarded(work); }
    void Edit(TWorldEditKind kind, bool join, const std::function<void()>& work) override {
        Main.Edits->Edit(kind, join, work);
    }

private:
    TMainForm& Main;
};

void TMainForm::CreateTools() {
    ToolOptions = new TToolOptionsModel(this);
    Selection = new TOrgSelection(this);
    ToolEnvironment = std::make_unique<TToolEnvironment>(*this);
    MouseTools = MakeMouseTools(*ToolEnvironment);
}

// --- keys ----------------------------------------------------------------------

void TMainForm::KillSelectedOrg() {
    const TWorldHold hold(Runner());
    TOrg* org = Selection->Org();
    if (!org) return;
    // The selection hears of the death and empties itself.
    EditWorld(TWorldEditKind::DeleteOrganism, [&] { Doc().KillOrganism(org); });
    RefreshAll();
}

void TMainForm::ChooseTool(int tool) {
    ToolOptions->Update([tool](TToolOptions& o) { o.Tool = tool; });
}

// --- the tools window ------------------------------------------------------------

void TMainForm::ViewTools() {
    if (!ToolsWindow) return;
    ToolsWindow->setVisible(ToolsWindow->isHidden());
    ToolsWindowItem->setChecked(!ToolsWindow->isHidden());
    ToolsBtn->setChecked(!ToolsWindow->isHidden());
}

void TMainForm::ToolsFormClose() {
    ToolsWindowItem->setChecked(false);
    ToolsBtn->setChecked(false);
}

void TMainForm::SyncToolsForm() {
    const bool shown = ToolsWindow && !ToolsWindow->isHidden();
    ToolsWindowItem->setChecked(shown);
    ToolsBtn->setChecked(shown);
    // The view's cursor for the restored tool.
    View->ToolOptionsChanged();
    if (!ToolsWindow) return;
    connect(ToolsWindow, &TToolsForm::Closed, this, &TMainForm::ToolsFormClose,
            Qt::UniqueConnection);
}
