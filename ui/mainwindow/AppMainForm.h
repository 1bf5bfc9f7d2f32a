// TMainForm: the program's main window, as wiring. It lays out the menus,
// the tool bars, the environment view (TEnvView), the map (TMapView, shown
// in the map window) and the status bar, and makes and connects the parts
// that do the work, each behind a small interface:
//   TWorldSession        the document with the world, the runner, the tool
//                        options and the selection (WorldSession.h)
//   TFileController      "Soubor", pictures, recent files, recovery (IFileMenu)
//   TEditController      "Úpravy", undo and redo (IEditMenu)
//   TViewController      "Zobrazit", the view and the map (IViewMenu)
//   TSimulationController "Simulace", run controls, status counts (ISimulationMenu)
//   TToolsController     "Nástroje", the mouse tools and the options dialog (IToolsMenu)
//   THelpController      "Nápověda"
//   TSessionController   the settings and the start-up around them
// Questions and messages go through IMainPrompts (MainPrompts.h).
#pragma once

#include "ui/mainwindow/MainPrompts.h"
#include "ui/mainwindow/SecondaryWindows.h"
#include "ui/tools/MouseTool.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <string>

class QToolBar;
class TAppDocument;
class TEditController;
class TEnv;
class TEnvView;
class TFileController;
class THelpController;
class TMapView;
class TOrgSelection;
class TSessionController;
class TSimulationController;
class TSimulationRunner;
class TSplashScreen;
class TStatusBar;
class TToolOptionsModel;
class TToolsController;
class TViewController;
class TWorldSession;
class IViewMenu;

// How the program was started: the species folder (empty: the default
// folders, `org` beside the program and the user's), the command-line
// arguments after the program's name, the settings file (empty: the user's,
// TRegistryEx::DefaultFileName) and who answers the window's questions
// (null: its own dialogs; it must outlive the window).
struct TStartOptions {
    std::string OrgDir;
    QStringList Arguments;
    QString SettingsFile;
    IMainPrompts* Prompts = nullptr;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Makes the window (FormCreate): the document with its environment,
    // which loads the species and reports each to the splash window.
    TMainForm(TSplashScreen* splash, TStartOptions options = {});
    ~TMainForm() override;

    // The windows made with this one; set once, right after it is made.
    void AdoptWindows(const TSecondaryWindows& windows);
    const TSecondaryWindows& Windows() const { return Secondary; }

    // The world and what is shared about it, for the windows made with this
    // one, the screenshot program, the window benchmark and the tests.
    TEnv& Env() const;
    TAppDocument& Doc() const;
    TSimulationRunner& Runner() const;
    TToolOptionsModel& ToolOptionsModel() const;
    TOrgSelection& Selection() const;
    // The parts as laid out, driven as a user would.
    TEnvView& EnvView() const { return *View; }
    TMapView& MapArea() const { return *MapView; }
    TStatusBar& StatusPanels() const { return *StatusBar; }
    TToolsForm& Tools() const { return *Secondary.Tools; }
    TMapForm& MapForm() const { return *Secondary.Map; }
    IMouseTool& MouseTool(int tool) const;
    // The controllers, through which the menus' state is read.
    TFileController& FileMenu() const { return *File; }
    TEditController& EditMenu() const { return *Edit; }
    IViewMenu& ViewMenu() const;
    TSimulationController& SimulationMenu() const { return *Simulation; }
    TToolsController& ToolsMenu() const { return *ToolsCtl; }
    TSessionController& Settings() const { return *StartUp; }
    // The start-up's boxes (libraries not loaded, recovery) were shown or
    // were not needed: the window is ready for the user.
    bool StartBoxesDone() const { return StartBoxesShown; }

signals:
    // A tool or an undo changed the food layer: the food totals changed.
    void FoodEdited();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateBars();
    void CreateStatusBar();
    void Connect();
    void FormShow();
    // Runs `then` once the window is on the screen (its first expose, or
    // after `tries` waits of 20 ms), so that the boxes it shows stand
    // centred over the window rather than over an empty screen.
    void WhenStanding(std::function<void()> then, int tries = 100);
    bool StartBoxesShown = false;

    // --- Controllers ---
    TWorldSession* Session;
    TEditController* Edit;
    TToolsController* ToolsCtl;
    TViewController* ViewCtl;
    TFileController* File = nullptr;
    TSimulationController* Simulation;
    THelpController* Help;
    TSessionController* StartUp;

    // --- Laid out ---
    QToolBar* StandardBar;
    QToolBar* SimulationBar;
    TStatusBar* StatusBar;
    TEnvView* View;
    TMapView* MapView; // shown in the map window
    TSecondaryWindows Secondary;
};
