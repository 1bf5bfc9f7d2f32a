// TMainForm: the program's main window. It owns the document and with it the
// environment, the tool options, the selection and the mouse tools; it shows
// the environment in its view (TEnvView) and map (TMapView, in the map
// window), runs the simulation through its TSimulationRunner, and holds the
// File, View, Simulation, Tools and Help menus with their tool bars and the
// status bar.
//
// The work is split over several files by subject: AppMainForm.cpp (making,
// first showing, closing), MainFormCommands.cpp (menus, tool bars, status
// bar), MainFormView.cpp (making and wiring the view and the map, zoom
// controls), MainFormTools.cpp (the tools' environment, the tools window's
// toggle), MainFormRun.cpp (run controls, what a step or a failed one shows,
// status texts), MainFormFile.cpp (file commands), MainFormToggles.cpp (View
// toggles), MainFormDialogs.cpp (the options dialog and the Help menu),
// MainFormRecovery.cpp and MainFormPluginError.cpp (after a crash or a
// species' error) and MainFormSettings.cpp (the settings' composition).
#pragma once

#include "document/FileCommands.h"
#include "document/Recovery.h"
#include "render/ViewComposer.h"
#include "ui/mainwindow/RecoverySchedule.h"
#include "ui/tools/MouseTool.h"
#include "ui/tools/ToolEnvironment.h"

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QActionGroup;
class QFileDialog;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
class TEnv;
class TMapView;
class TPictureCommands;
class TMapForm;
class TOrg;
class TOrgSelection;
class TRegistryEx;
class TSplashScreen;
class TStatusBar;
class TToolOptionsModel;
class TToolsForm;
class TEnvView;
class TDebugForm;
class TGraphForm;
class TNewForm;
class TOptionsForm;
class TSimulationRunner;
struct TSettingsContext;
struct TSpecies;

// What the user chooses in the box after a species plug-in's error.
enum class TPluginErrorAction {
    KillOrganism, // kill the organism whose turn failed
    KillSpecies,  // remove every organism of its species
    Leave,        // leave the world as it is
};

// How the program was started: the species folder (empty: the default
// folders, `org` beside the program and the user's), the command-line
// arguments after the program's name and the
// settings file (empty: the user's, TRegistryEx::DefaultFileName).
struct TStartOptions {
    std::string OrgDir;
    QStringList Arguments;
    QString SettingsFile;
};

// The windows made with the main window (Startup.cpp), its children; the
// main window reaches them through these and nothing else.
struct TSecondaryWindows {
    TGraphForm* Graph = nullptr;
    TDebugForm* Info = nullptr;
    TOptionsForm* Options = nullptr;
    TNewForm* NewWorld = nullptr;
};

class TMainForm : public QMainWindow, protected IDocumentWindow {
    Q_OBJECT
public:
    // Makes the window (FormCreate): the document with its environment,
    // which loads the species and reports each to the splash window.
    TMainForm(TSplashScreen* splash, TStartOptions options = {});
    ~TMainForm() override;

    TEnv& Env() const { return *Document->Env; }
    TAppDocument& Doc() const { return *Document; }
    // Runs the simulation of Doc() (ui/run/SimulationRunner.h).
    TSimulationRunner& Runner() const { return *SimulationRunner; }
    // The windows made with this one; set once, right after it is made.
    void AdoptWindows(const TSecondaryWindows& windows);
    const TSecondaryWindows& Windows() const { return Secondary; }
    // The parts the screenshot program and the window benchmark drive as a
    // user would.
    TEnvView& EnvView() const { return *View; }
    TMapView& MapArea() const { return *MapView; }
    TToolsForm& Tools() const { return *ToolsWindow; }
    TMapForm& MapForm() const { return *MapWindow; }
    IMouseTool& MouseTool(int tool) const { return *MouseTools[tool]; }
    TToolOptionsModel& ToolOptionsModel() const { return *ToolOptions; }

    // --- Run control and status bar ---
    void SimulationRun();
    void SimulationStep();
    void SimulationQuicken();
    void SimulationSlow();
    void SpeedTrackChange(int position);
    void UpdateSpeedItems();
    void UpdateRunControls();
    void UpdateStatusCounts();
    void RefreshAll();
    void EnvProgress(TEnv* sender, int32_t position, int32_t total);
    void StatusBarDblClick();
    // Shows the information window, or brings it forward when shown.
    void ShowInfo();
    // The simulation runs, or a running tick is processing messages.
    bool Running() const;

    // --- View and map ---
    void DrawView();
    void DrawMap();
    // Lays out the view and the map for the world's size and the scale.
    void LayoutView();
    void SetScale(int32_t scale);
    void UpdateZoomControls();
    void ViewMainWndZoom();
    void ViewMainWndUnZoom();
    // The status text of the zoom: "Zvětšení: 6,25%" with the user's decimal separator.
    static QString ZoomText(int32_t scale);
    // The cell readout "[x, y] P = food, C = chemicals" for a cell inside the environment.
    QString CellReadout(int32_t x, int32_t y) const;

    // --- File commands ---
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileQuit();
    // Opens a file dropped on the window or named on the command line.
    void OpenDroppedFile(const QString& fileName);
    void UpdateCaption();

    // --- View toggles ---
    void ViewStandardBar();
    void ViewSimulationBar();
    void ViewMainWndFood();
    void ViewMainWndChem();
    void ViewOrgs();
    void ViewMap();
    void ViewStatusBar();
    void MapFormClose();
    void ViewGraph();
    void ViewDebug();
    void GraphFormClose();
    void DebugFormClose();

    // --- Tools and Help menus ---
    void ToolsOptions();                            // MainFormDialogs.cpp
    void HelpContents();                            // MainFormDialogs.cpp
    void HelpExampleWorld();                        // MainFormDialogs.cpp
    void OpenExampleWorld(const QString& fileName); // MainFormDialogs.cpp
    void HelpAbout();                               // MainFormDialogs.cpp
    // Sets every check mark and button of the View toggles from what they control.
    void SyncViewToggles();

    // The view's visible area changed size: the map is drawn again.
    void ViewResized();

    // --- View tools (MainFormTools.cpp) ---
    // The view's Delete key: kills the selected organism.
    void KillSelectedOrg();
    // Makes tool 0..4 the current tool, as the keys Q, W, E, R, T on the view do.
    void ChooseTool(int tool);
    void ViewTools();
    void ToolsFormClose();
    // The first showing: the tools window's toggle, the view's cursor for
    // the restored tool, and the window's close handler.
    void SyncToolsForm();

    // --- Recovery after a crash or a hang (MainFormRecovery.cpp) ---
    // Writes the world to this window's recovery file; a failure is shown
    // once, until a save succeeds again.
    void SaveRecovery();
    // Counts the running time of a tick and saves the recovery file when
    // RecoverySchedule says so.
    void RecoveryTick(bool running);
    // Asks about each recovery file of an ended window and opens or deletes it.
    void OfferRecovery();

signals:
    // The selected organism changed (or went): show its values.
    void SelectionChanged();
    // A tool changed the food layer: the food totals changed.
    void FoodEdited();

protected:
    // The dialogs and questions of the File commands, and the messages; all
    // virtual, so that a test can answer them.
    std::optional<TNewSize> AskNewSize() override;
    std::optional<std::string> AskOpenFileName(const std::string& proposed) override;
    std::optional<std::string> AskSaveFileName(const std::string& proposed) override;
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override;
    void SetBusy(bool busy) override;
    void DocumentReplaced() override;
    void CaptionChanged() override;
    void SetDialogFolder(const std::string& folder) override;
    virtual void ShowError(const QString& text);
    virtual void ShowWarning(const QString& text);
    virtual void ShowUnknownSpecies(const QString& title, const QString& text);
    // Offers a world left by a window that ended without closing: true to
    // open it, false to delete it.
    virtual bool AskOpenRecovery(const QString& question);
    // The error box of a failed step whose organism is known (MainFormPluginError.cpp).
    virtual TPluginErrorAction AskPluginErrorAction(const QString& text);
    // The one warning after start-up that names the libraries not loaded.
    virtual void ShowLoadReport(const QString& text);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class TToolEnvironment;
    friend class TToolEnvironment;
    // The window tests' subclass (tests/ui/UiFixture.h) reaches the controls
    // and the state below; the start-up makes the tools and map windows.
    friend class TTestMainForm;
    friend void CreateToolWindows(TMainForm* main);

    void CreateTools();
    void CreateView();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateDialogs();
    void FormShow();
    // A step failed: the recovery file is written, then the error is shown
    // (and, for a species' error, answered).
    void StepFailed(TOrg* org, TSpecies* species, const QString& text);
    // Redraws the view, and the map while it is shown, after a step.
    void DrawStepped();
    // After a plug-in's error in a step: selects the organism, shows the
    // world, asks what to do and does it.
    void AnswerPluginError(TOrg* org, TSpecies* species, const QString& text);
    void FormClose();
    void LoadSettings();
    void SaveSettings();
    // The main window's own keys: its place and state, the file dialogs'
    // folders and the view's scroll position. The bounds restored go into
    // `context` for the windows placed after it.
    void LoadOwnSettings(TRegistryEx& reg, TSettingsContext& context);
    void StoreOwnSettings(TRegistryEx& reg) const;
    // The settings file of this run.
    QString SettingsFileName() const;
    // Records a correction made while loading the settings.
    void NoteSetting(const QString& text);
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
    void ApplicationEventsHint(const QString& statusTip);
    // Runs `work`; an error it raises is shown in the error box. Returns
    // whether it succeeded.
    bool Guarded(const std::function<void()>& work);
    // Shows a file dialog proposing `proposed` in its name field.
    std::optional<std::string> AskFileName(QFileDialog* dialog, const QString& folder,
                                           const std::string& proposed);
    void SetLayerBit(int32_t bit, bool on);

    TSplashScreen* Splash;
    TStartOptions Options;
    bool FirstShowDone = false;
    bool ShuttingDown = false;
    std::unique_ptr<TFileCommands> Commands;
    std::unique_ptr<IToolEnvironment> ToolEnvironment;
    TSimulationRunner* SimulationRunner;
    TSecondaryWindows Secondary;

    // --- Controls ---
    QMenu* FileMenu;
    QMenu* ViewMenu;
    QMenu* ToolbarsMenu;
    QMenu* ZoomMenu;
    QMenu* SimulationMenu;
    QMenu* ToolsMenu;
    QMenu* HelpMenu;
    QAction *NewItem, *OpenItem, *SaveItem, *SaveAsItem, *QuitItem;
    QAction *StandardBarItem, *SimulationBarItem;
    QAction* ZoomItems[7];
    QActionGroup* ZoomGroup;
    QAction *FoodItem, *ChemItem, *OrgsItem;
    QAction *ToolsWindowItem, *MapItem, *GraphItem, *DebugItem;
    QAction* StatusBarItem;
    QAction *RunItem, *StepItem, *QuickenItem, *SlowItem;
    QAction* OptionsItem;
    QAction *HelpContentsItem, *ExampleWorldItem, *AboutItem;
    QToolBar* StandardBar;
    QToolBar* SimulationBar;
    QAction *NewBtn, *OpenBtn, *SaveBtn, *ZoomBtn, *UnZoomBtn;
    QAction *FoodBtn, *ChemBtn, *OrgsBtn;
    QAction *ToolsBtn, *MapBtn, *GraphBtn, *DebugBtn;
    QAction *RunBtn, *StepBtn;
    QSlider* SpeedTrack;
    TEnvView* View;
    TMapView* MapView; // shown in the map window
    TStatusBar* StatusBar;
    QFileDialog* OpenDlg;
    QFileDialog* SaveDlg;

    // --- State ---
    // The mouse tools in the order of the tools window's buttons.
    TMouseTools MouseTools;
    bool SuppressNewDialog = false;
    bool FocusDone = false;
    int32_t ProgressPosition = 0;
    int32_t ProgressTotal = 0;
    // What the tools window edits and the tools read; the selected organism.
    TToolOptionsModel* ToolOptions = nullptr;
    TOrgSelection* Selection = nullptr;
    // The tools and map windows, made with the other windows at start-up.
    TToolsForm* ToolsWindow = nullptr;
    TMapForm* MapWindow = nullptr;
    std::unique_ptr<TAppDocument> Document;

    // --- Pictures and movies (MainFormPictures.cpp) ---
    void CreatePictureCommands();
    void CreateGraphPictureCommand();
    TPictureCommands* Pictures = nullptr;
    QAction* GraphPictureItem = nullptr; // in the graph window's context menu

    // What loading the settings had to correct (a value out of range, a
    // window off every screen), one Czech line each; also on standard error.
    QStringList SettingsNotes;
    // The view's scroll position as loaded; set again once the first
    // environment has given the view its size.
    QPoint RestoredScroll{0, 0};

    // The folders the file dialogs start in.
    QString OpenInitialDir;
    QString SaveInitialDir;

    // --- Recovery after a crash or a hang ---
    std::unique_ptr<TRecovery> Recovery;
    TRecoverySchedule RecoverySchedule;
    bool RecoveryFailureShown = false;

    // --- Comforts: zoom to fit, steps per second, a number of steps, recent
    // files (MainFormComforts.cpp) ---
    // "Zobrazit > Celé prostředí": the largest zoom level showing the whole world.
    void ViewFitWorld();
    // "Simulace > Spustit N kroků…": asks for N, then RunSteps(N).
    void SimulationRunSteps();
    // Runs exactly `steps` steps from now, then stops.
    void RunSteps(int64_t steps);
    // Opens a file of the "Naposledy otevřené" menu.
    void OpenRecentFile(const QString& fileName);
    // Puts the document's file first in the recent files (at most
    // MaxRecentFiles) and rebuilds their menu.
    void RememberDocumentFile();
    static constexpr int MaxRecentFiles = 6;
    QAction* FitWorldItem = nullptr;
    QAction* RunStepsItem = nullptr;
    QMenu* RecentMenu = nullptr;
    QStringList RecentFiles;                       // the "RecentFiles" key, newest first
    class TStepRate* StepRate = nullptr;           // the status bar's "42 kroků/s"
    class TStepCountdown* StepCountdown = nullptr; // "Spustit N kroků…"
    // The progress window with "Storno" of a long save or open (FileProgress.h).
    class TFileProgress* FileProgress = nullptr;
    void CreateComforts();
    void UpdateRecentMenu();

    // --- Undo and redo of the user's world edits (MainFormEdits.cpp) ---
    // The menu "Úpravy" between "Soubor" and "Zobrazit" with "Zpět" and
    // "Znovu", made from the edit history's stack.
    void CreateEditMenu();
    // Runs `work` as an undoable edit of the world (EditHistory.h),
    // showing an error it raises; false when it raised.
    bool EditWorld(TWorldEditKind kind, const std::function<void()>& work);
    // An undo or redo changed the world: show it as it now is.
    void EditsChangedWorld(const TWorldEdit& edit, bool undone);
    class TEditHistory* Edits = nullptr;
    QMenu* EditMenu = nullptr;
    QAction* UndoItem = nullptr;
    QAction* RedoItem = nullptr;
};
