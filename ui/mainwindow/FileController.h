// The menu "Soubor" and its tool bar buttons: new, open, save and save as
// (the logic is the document's, FileCommands.h; here are its dialogs, the
// caption, the hourglass and the progress window with "Storno"), the
// pictures and movies (PictureCommands.h), the recently opened files and
// "Konec"; and the recovery file after a crash or a hang: the world is saved
// to this window's file every RecoveryInterval minutes of running and after
// a step failed, a normal close removes it, and at the start the files of
// windows that ended otherwise are offered (Recovery.h).
#pragma once

#include "document/FileCommands.h"
#include "document/Recovery.h"
#include "ui/mainwindow/ExportDialogs.h"
#include "ui/mainwindow/RecoverySchedule.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class IEditMenu;
class IViewMenu;
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class TEnvView;
class TFileProgress;
class TGraphForm;
class TPictureCommands;
class TRegistryEx;
class TStatusBar;
class TWorldSession;
struct TSecondaryWindows;

// What the other parts of the window ask of the file commands.
class IFileMenu {
public:
    virtual ~IFileMenu() = default;
    // Opens a file dropped on the window, named on the command line or
    // chosen among the recent ones, asking first about unsaved changes.
    virtual void OpenFile(const QString& fileName) = 0;
    // Opens like OpenFile, then forgets the file name, so that Save asks
    // where to put the user's world instead of overwriting the shipped one;
    // the open and save dialogs keep their folders.
    virtual void OpenExample(const QString& fileName) = 0;
    // Writes the world to this window's recovery file; a failure is shown
    // once, until a save succeeds again.
    virtual void SaveRecovery() = 0;
    // Counts the running time of a tick and saves the recovery file when
    // the schedule says so.
    virtual void RecoveryTick(bool running) = 0;
};

class TFileController : public QObject, public IFileMenu, private IDocumentWindow {
    Q_OBJECT
public:
    TFileController(TWorldSession& session, IEditMenu& edits, IViewMenu& view, TEnvView& envView,
                    TStatusBar& statusBar, const TSecondaryWindows& windows, QMainWindow* window);
    ~TFileController() override;

    QMenu* Menu() const { return FileMenu; }
    // Puts "Nový", "Otevřít" and "Uložit" on the standard tool bar.
    void FillStandardBar(QToolBar* bar);
    // The graph window's context menu gets "Exportovat obrázek grafu…", and
    // its "Exportovat historii…" asks for the file here.
    void AdoptGraph(TGraphForm* graph);

    // A new world; `ask` false: the first at start-up, without the size dialog.
    void NewWorld(bool ask);
    // Closing the window: asks about unsaved changes; false keeps it open.
    bool CanClose();
    // The start: this window's recovery file exists from now on.
    void StartRecovery();
    // Asks about each recovery file of an ended window and opens or deletes
    // it; the window calls it once it stands on the screen.
    void OfferRecovery();
    // A normal close: the recovery file goes.
    void EndRecovery();
    // A thread a species started faulted and the process ends right after
    // this (ForeignFaultSave.h): the world is saved for recovery once the
    // step in progress has ended, unless a command in progress (in a nested
    // event loop) holds it, half-changed perhaps; the last recovery file
    // then stays. The outcome goes to standard error, as the fault's line
    // does: no box could be answered in the time left.
    void SaveRecoveryBeforeEnd();

    // The keys of the file dialogs' folders (the exports' too), the recent files and the
    // recovery schedule.
    void LoadSettings(TRegistryEx& reg, const std::function<void(const QString&)>& note);
    void StoreSettings(TRegistryEx& reg) const;

    void OpenFile(const QString& fileName) override;
    void OpenExample(const QString& fileName) override;
    void SaveRecovery() override;
    void RecoveryTick(bool running) override;

    // For the window's users and tests: the state these commands keep.
    const QStringList& RecentFiles() const { return Recent; }
    const QString& OpenFolder() const { return OpenInitialDir; }
    const QString& SaveFolder() const { return SaveInitialDir; }
    // The folders the open and the save dialog start in next.
    void SetFolders(const QString& open, const QString& save) {
        OpenInitialDir = open;
        SaveInitialDir = save;
    }
    TFileProgress& Progress() const { return *FileProgress; }
    TPictureCommands& Pictures() const { return *PictureCommands; }
    const TExportDialogs& Exports() const { return ExportDialogs; }
    TRecoverySchedule& Schedule() { return RecoverySchedule; }
    bool RecoveryStarted() const { return Recovery != nullptr; }

private:
    static constexpr int MaxRecentFiles = 6;

    // Runs a file command with the progress window titled `label`; true
    // when it succeeded, and then the document's file is remembered.
    bool RunWithProgress(const char* label, const std::function<void()>& command);
    void UpdateCaption();
    // Puts the document's file first in the recent files (at most
    // MaxRecentFiles) and rebuilds their menu.
    void RememberDocumentFile();
    void UpdateRecentMenu();

    std::optional<TNewSize> AskNewSize() override;
    std::optional<std::string> AskOpenFileName(const std::string& proposed) override;
    std::optional<std::string> AskSaveFileName(const std::string& proposed) override;
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override;
    void SetBusy(bool busy) override;
    void DocumentReplaced() override;
    void CaptionChanged() override;
    void SetDialogFolder(const std::string& folder) override;

    TWorldSession& Session;
    IEditMenu& Edits;
    IViewMenu& View;
    TStatusBar& StatusBar;
    const TSecondaryWindows& Windows;
    QMainWindow* Window;
    std::unique_ptr<TFileCommands> Commands;
    TFileProgress* FileProgress;
    TExportDialogs ExportDialogs;
    TPictureCommands* PictureCommands;

    QMenu* FileMenu;
    QMenu* RecentMenu;
    QAction *NewItem, *OpenItem, *SaveItem, *SaveAsItem, *QuitItem;
    QAction *NewBtn, *OpenBtn, *SaveBtn;

    // The folders the file dialogs start in.
    QString OpenInitialDir;
    QString SaveInitialDir;
    QStringList Recent; // the "RecentFiles" key, newest first

    std::unique_ptr<TRecovery> Recovery;
    TRecoverySchedule RecoverySchedule;
    bool RecoveryFailureShown = false;
};
