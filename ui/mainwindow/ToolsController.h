// The mouse tools of the environment view and the menu "Nástroje": the
// environment the tools work in (IToolEnvironment), the Delete key's kill of
// the selected organism, the keys Q..T that choose a tool, and "Možnosti…",
// the options dialog, which edits the world's options through this
// controller (IOptionsHost).
#pragma once

#include "ui/tools/MouseTool.h"
#include "ui/windows/OptionsHost.h"

#include <QObject>

#include <memory>

class IEditMenu;
class IToolEnvironment;
class TDocumentToolEnvironment;
class QAction;
class QMenu;
class QWidget;
class TEnvView;
class TOptionsForm;
class TWorldSession;

// What the other parts of the window ask of the tools.
class IToolsMenu {
public:
    virtual ~IToolsMenu() = default;
    // The view's Delete key: kills the selected organism (an undoable edit).
    virtual void KillSelectedOrg() = 0;
    // Makes tool 0..4 the current tool, as the keys Q, W, E, R, T on the view do.
    virtual void ChooseTool(int tool) = 0;
    // The tools in the order of the tools window's buttons.
    virtual const TMouseTools& MouseTools() const = 0;
};

class TToolsController : public QObject, public IToolsMenu, private IOptionsHost {
    Q_OBJECT
public:
    TToolsController(TWorldSession& session, IEditMenu& edits, QWidget* window);
    ~TToolsController() override;

    QMenu* Menu() const { return ToolsMenu; }
    // The view the tools work in; set once, before the first tool acts.
    void AttachView(TEnvView* view);
    // The options dialog, made with the other windows; until then "Možnosti…" does nothing.
    void AdoptOptionsDialog(TOptionsForm* dialog) { OptionsDialog = dialog; }
    IOptionsHost& OptionsHost() { return *this; }

    void KillSelectedOrg() override;
    void ChooseTool(int tool) override;
    const TMouseTools& MouseTools() const override { return Tools; }

signals:
    // Organisms came or went, or the food changed, by a tool.
    void WorldChanged();
    void FoodEdited();
    // Progress of a long edit; (0, 0) ends it.
    void Progress(int32_t position, int32_t total);

private:
    class TEnvironment;

    // "Nás&troje | &Možnosti...".
    void ShowOptions();
    TEnv& World() override;
    TSimulationRunner& Runner() override;
    void RedrawView() override;

    TWorldSession& Session;
    IEditMenu& Edits;
    TEnvView* View = nullptr;
    TOptionsForm* OptionsDialog = nullptr;
    std::unique_ptr<TDocumentToolEnvironment> Environment;
    TMouseTools Tools;
    QMenu* ToolsMenu;
    QAction* OptionsItem;
};
