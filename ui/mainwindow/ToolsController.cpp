/*
 * Gives the mouse tools their access to the world, the view and the options, and runs the options
 * dialog. A tool calls TEnvironment, which forwards to the session, the view or the edit history;
 * its notices of changes and progress leave as this controller's signals. The view pointer starts
 * null and is used unchecked, so AttachView has to precede tool work and the dialog.
 */
#include "ui/mainwindow/ToolsController.h"

#include "core/world/Env.h"
#include "ui/edit/EditHistory.h"
#include "ui/mainwindow/EditController.h"
#include "ui/mainwindow/WorldSession.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/DocumentToolEnvironment.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/windows/OptionsDialog.h"

#include <QAction>
#include <QMenu>

// The world, the view and the options as the tools see them.
class TToolsController::TEnvironment : public TDocumentToolEnvironment {
public:
    explicit TEnvironment(TToolsController& tools) : Tools(tools) {}

    TToolOptionsModel& Options() override { return Tools.Session.ToolOptions(); }
    TOrgSelection& Selection() override { return Tools.Session.Selection(); }
    int32_t Scale() const override { return Tools.View->Scale(); }
    QPoint CellAt(QPoint p) const override { return Tools.View->CellAt(p); }
    void RedrawCells(const QRect& cells) override { Tools.View->DrawCells(cells); }
    void RedrawView() override { Tools.View->DrawView(); }
    void WorldChanged() override { emit Tools.WorldChanged(); }
    void FoodChanged() override { emit Tools.FoodEdited(); }
    void Progress(int32_t position, int32_t total) override {
        emit Tools.Progress(position, total);
    }

protected:
    // A tool reaches the world only through here, inside an event handler:
    // a step in progress ends first, and none starts before the handler
    // returns to the event loop. Edits run inside Guarded, which holds the
    // world besides.
    TAppDocument& Document() override {
        Tools.Session.Runner().Settle();
        return Tools.Session.Doc();
    }
    bool Guarded(const std::function<void()>& work) override { return Tools.Session.Guarded(work); }
    void Edit(TWorldEditKind kind, bool join, const std::function<void()>& work) override {
        Tools.Edits.History().Edit(kind, join, work);
    }

private:
    TToolsController& Tools;
};

TToolsController::TToolsController(TWorldSession& session, IEditMenu& edits, QWidget* window)
    : QObject(window), Session(session), Edits(edits) {
    // The tools are made from a reference to the environment, so it comes first; the header also
    // declares it before them, which makes it outlive them at destruction.
    Environment = std::make_unique<TEnvironment>(*this);
    Tools = MakeMouseTools(*Environment);

    ToolsMenu = new QMenu(QString::fromUtf8("Nás&troje"), window);
    ToolsMenu->setObjectName("ToolsMenu");
    OptionsItem = new QAction(QString::fromUtf8("&Možnosti..."), window);
    OptionsItem->setObjectName("OptionsItem");
    ToolsMenu->addAction(OptionsItem);
    connect(OptionsItem, &QAction::triggered, this, &TToolsController::ShowOptions);
}

// Defined here because deleting through the unique_ptr needs the complete
// TDocumentToolEnvironment, which the header only declares.
TToolsController::~TToolsController() = default;

void TToolsController::AttachView(TEnvView* view) {
    View = view;
}

void TToolsController::KillSelectedOrg() {
    // Taken before the selection is read and kept to the end, so that finding the organism and
    // killing it fall under one hold. With nothing selected there is neither an edit nor a signal.
    const TWorldHold hold(Session.Runner());
    TOrg* org = Session.Selection().Org();
    if (!org) return;
    // The selection hears of the death and empties itself.
    Edits.EditWorld(TWorldEditKind::DeleteOrganism, [&] { Session.Doc().KillOrganism(org); });
    emit WorldChanged();
}

void TToolsController::ChooseTool(int tool) {
    // The number is stored unchecked, so the caller must keep to 0..4.
    Session.ToolOptions().Update([tool](TToolOptions& o) { o.Tool = tool; });
}

void TToolsController::ShowOptions() {
    TOptionsForm* options = OptionsDialog;
    if (!options) return;
    {
        // While the dialog is open, whole ticks go on.
        const TWorldHold hold(Session.Runner());
        options->LoadControls();
    }
    // exec() runs its own event loop, so the hold above has to end first; storing the options
    // takes a new one after the dialog has closed.
    const bool accepted = options->exec() == QDialog::Accepted;
    // Stands before the test because it is needed after a cancelled dialog too.
    View->FollowCursor();
    if (!accepted) return;
    const TWorldHold hold(Session.Runner());
    options->StoreOptions();
    View->DrawView();
}

TEnv& TToolsController::World() {
    return Session.Env();
}

TSimulationRunner& TToolsController::Runner() {
    return Session.Runner();
}

void TToolsController::RedrawView() {
    View->DrawView();
}
