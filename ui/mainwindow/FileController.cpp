/*
 * Builds the file menu and its toolbar buttons, and connects them to the document commands, which
 * call back through IDocumentWindow for file names, answers, the caption and the refresh after a
 * world is replaced. Commands run inside the session's Guarded, which shows their errors; opening
 * and saving also show progress and then update the list of recent files. The same object keeps
 * the dialogs' folders and saves the running world for recovery after a crash. StartRecovery has
 * to come before the other recovery methods, which do nothing without it.
 */
#include "ui/mainwindow/FileController.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "ui/edit/EditHistory.h"
#include "ui/mainwindow/EditController.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/MainPrompts.h"
#include "ui/mainwindow/MenuActions.h"
#include "ui/mainwindow/PictureCommands.h"
#include "ui/mainwindow/SecondaryWindows.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/ViewController.h"
#include "ui/mainwindow/WorldSession.h"
#include "ui/run/SimulationRunner.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/QuotedList.h"
#include "ui/settings/SpeciesSandboxSetting.h"
#include "ui/settings/WorldFolder.h"
#include "ui/tools/OrgSelection.h"
#include "ui/widgets/TickCount.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/GraphPicture.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/NewWorldDialog.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

TFileController::TFileController(TWorldSession& session, IEditMenu& edits, IViewMenu& view,
                                 TEnvView& envView, TStatusBar& statusBar,
                                 const TSecondaryWindows& windows, QMainWindow* window)
    : QObject(window), Session(session), Edits(edits), View(view), StatusBar(statusBar),
      Windows(windows), Window(window), ExportDialogs(session.Prompts()) {
    // The commands get this object as their window, so the IDocumentWindow methods below are their
    // way back to the user interface.
    Commands = std::make_unique<TFileCommands>(Session.Doc(), static_cast<IDocumentWindow&>(*this));
    OpenInitialDir = SaveInitialDir = DefaultWorldFolder();

    FileMenu = new QMenu(QString::fromUtf8("&Soubor"), window);
    FileMenu->setObjectName("FileMenu");
    NewItem = MakeAction(window, "NewItem", "&Nový...", "Nový|Vytvoří nový dokument.",
                         QKeySequence(Qt::CTRL | Qt::Key_N));
    OpenItem = MakeAction(window, "OpenItem", "&Otevřít...", "Otevřít|Otevře stávající dokument.",
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveItem = MakeAction(window, "SaveItem", "&Uložit", "Uložit|Uloží aktivní dokument.",
                          QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAsItem = MakeAction(window, "SaveAsItem", "Uložit &jako...",
                            "Uložit jako|Uloží aktivní dokument pod jiným jménem.");
    QuitItem = MakeAction(window, "QuitItem", "&Konec", "Konec|Ukončí aplikaci.",
                          QKeySequence(Qt::CTRL | Qt::Key_Q));
    NewItem->setIcon(ThemeIcon("document-new", ":/icons/new.png"));
    OpenItem->setIcon(ThemeIcon("document-open", ":/icons/open.png"));
    SaveItem->setIcon(ThemeIcon("document-save", ":/icons/save.png"));
    // The toolbar has actions of its own, with shorter captions and no shortcuts: the same key on
    // two active actions would be ambiguous to Qt, and neither would be triggered.
    NewBtn = MakeAction(window, "NewBtn", "Nový", "Nový|Vytvoří nový dokument.");
    OpenBtn = MakeAction(window, "OpenBtn", "Otevřít", "Otevřít|Otevře stávající dokument.");
    SaveBtn = MakeAction(window, "SaveBtn", "Uložit", "Uložit|Uloží aktivní dokument.");
    NewBtn->setIcon(NewItem->icon());
    OpenBtn->setIcon(OpenItem->icon());
    SaveBtn->setIcon(SaveItem->icon());

    // Made before the menu is filled, since two of the items come from it. It shares ExportDialogs
    // with the graph's exports, so all export folders are loaded and stored together.
    PictureCommands = new TPictureCommands(window, envView, Session.Runner(), ExportDialogs);
    FileProgress = new TFileProgress(window);
    RecentMenu = new QMenu(QString::fromUtf8("Naposledy &otevřené"), window);
    RecentMenu->setObjectName("RecentMenu");
    FileMenu->addAction(NewItem);
    FileMenu->addAction(OpenItem);
    FileMenu->addSeparator();
    FileMenu->addAction(SaveItem);
    FileMenu->addAction(SaveAsItem);
    FileMenu->addSeparator();
    FileMenu->addAction(PictureCommands->ExportPictureItem());
    FileMenu->addAction(PictureCommands->RecordMovieItem());
    FileMenu->addSeparator();
    FileMenu->addMenu(RecentMenu);
    FileMenu->addSeparator();
    FileMenu->addAction(QuitItem);
    // The list is still empty here, so this disables the submenu until LoadSettings or a first
    // file fills it.
    UpdateRecentMenu();

    const auto open = [this] {
        RunWithProgress("Otevírání souboru…", [this] { Commands->FileOpen(); });
    };
    const auto save = [this] {
        RunWithProgress("Ukládání souboru…", [this] { Commands->FileSave(); });
    };
    // A new world has no file to read or remember, so it goes without RunWithProgress.
    for (QAction* item : {NewItem, NewBtn})
        connect(item, &QAction::triggered, this, [this] { NewWorld(true); });
    for (QAction* item : {OpenItem, OpenBtn})
        connect(item, &QAction::triggered, this, open);
    for (QAction* item : {SaveItem, SaveBtn})
        connect(item, &QAction::triggered, this, save);
    connect(SaveAsItem, &QAction::triggered, this,
            [this] { RunWithProgress("Ukládání souboru…", [this] { Commands->FileSaveAs(); }); });
    // Closes the window instead of ending the application directly, so the menu item takes the
    // same way as the window's close button.
    connect(QuitItem, &QAction::triggered, Window, &QWidget::close);
}

TFileController::~TFileController() = default;

void TFileController::FillStandardBar(QToolBar* bar) {
    bar->addAction(NewBtn);
    bar->addAction(OpenBtn);
    bar->addAction(SaveBtn);
}

// Adds the picture export to the graph window and gives that window its way to ask for a history
// file. The action is a child of the graph, so the graph pointer its handler captures is valid
// whenever the action can be triggered.
void TFileController::AdoptGraph(TGraphForm* graph) {
    auto* item = new QAction(QString::fromUtf8("Exportovat obrázek &grafu…"), graph);
    item->setObjectName("GraphPictureItem");
    graph->addAction(item);
    connect(item, &QAction::triggered, this, [this, graph] {
        int filter = 0;
        const std::optional<QString> path = ExportDialogs.Ask(
            TExportKind::GraphPicture, QString::fromUtf8("Exportovat obrázek grafu"),
            {QString::fromUtf8("Obrázky PNG (*.png)"), QString::fromUtf8("Obrázky SVG (*.svg)")},
            filter);
        if (!path) return;
        QString named = *path;
        // A typed .png or .svg wins over the chosen type. Otherwise the type decides, index 1
        // being SVG in the list above: "graf" becomes "graf.svg" with SVG chosen, and "graf.jpg"
        // becomes "graf.jpg.png" with PNG.
        if (!named.endsWith(".png", Qt::CaseInsensitive) &&
            !named.endsWith(".svg", Qt::CaseInsensitive))
            named += filter == 1 ? ".svg" : ".png";
        try {
            // Runs outside Guarded, so the error is caught and shown here.
            SaveGraphPicture(graph->Shown(), named, graph->GraphScroll->viewport());
        } catch (const EZymError& e) {
            Session.Prompts().ShowError(QString::fromStdString(e.what()));
        }
    });
    // There is only one file type, so the index that comes back in `filter` is not used.
    graph->AskHistoryFile = [this]() -> std::optional<QString> {
        int filter = 0;
        const std::optional<QString> path =
            ExportDialogs.Ask(TExportKind::History, QString::fromUtf8("Exportovat historii"),
                              {QStringLiteral("Soubory CSV (*.csv)")}, filter);
        if (!path) return std::nullopt;
        return WithDefaultExtension(*path, QStringLiteral(".csv"));
    };
}

void TFileController::NewWorld(bool ask) {
    // The size dialog holds the size, also when it is not shown.
    Session.Doc().NewWidth = Windows.NewWorld->WidthUpDown->Position();
    Session.Doc().NewHeight = Windows.NewWorld->HeightUpDown->Position();
    Session.Guarded([&] { Commands->FileNew(ask); });
}

bool TFileController::CanClose() {
    // Stays false when the command raises an error, so a failed save, for example, does not let
    // the window close.
    bool canClose = false;
    Session.Guarded([&] { canClose = Commands->CanClose(); });
    return canClose;
}

// True says only that the command raised no error, not that a file was opened or saved. The
// progress scope lasts until the return, so it covers the command and the update of the recent
// files.
bool TFileController::RunWithProgress(const char* label, const std::function<void()>& command) {
    TFileProgressScope progress(*FileProgress, QString::fromUtf8(label));
    // After an error the list of recent files is left alone.
    if (!Session.Guarded(command)) return false;
    RememberDocumentFile();
    return true;
}

// Used by the recent files menu as well; the file takes the same way as one dropped on the window.
void TFileController::OpenFile(const QString& fileName) {
    RunWithProgress("Otevírání souboru…", [&] { Commands->FileDropped({fileName.toStdString()}); });
}

void TFileController::OpenExample(const QString& fileName) {
    // The dialogs stay in the user's folders: the shipped example's folder
    // is no place for the user's worlds (installed, it is read-only).
    const QString open = OpenInitialDir, save = SaveInitialDir;
    bool opened = false;
    // Calls Guarded directly, because RunWithProgress would put the example among the recent
    // files.
    Session.Guarded([&] { opened = Commands->FileDropped({fileName.toStdString()}); });
    // Put back before the result is looked at, so the folders are restored after a failure too.
    SetFolders(open, save);
    if (!opened) return;
    // From here the example counts as a document without a file, so RememberDocumentFile passes it
    // over. The flag is changed directly on the document, hence the caption is refreshed by hand.
    Session.Doc().HasFile = false;
    UpdateCaption();
}

void TFileController::UpdateCaption() {
    // Running species without the sandbox is a choice the title keeps in view.
    Window->setWindowTitle(
        QString::fromStdString(Commands->Caption()) +
        (SpeciesSandboxTurnedOff() ? QString::fromUtf8(" (bez zabezpečení druhů)") : QString()));
}

void TFileController::RememberDocumentFile() {
    const TAppDocument& doc = Session.Doc();
    if (!doc.HasFile) return;
    // An absolute, cleaned path makes different spellings of one file compare equal:
    // "/a/x/../b.env" and "/a/b.env" are one entry.
    const QString file =
        QDir::cleanPath(QFileInfo(QString::fromStdString(doc.FileName)).absoluteFilePath());
    // Saving the same document again ends here, without rebuilding the menu.
    if (!Recent.isEmpty() && Recent.first() == file) return;
    // Removed first so that a file is listed once: with A, B, C in the list, opening C gives C, A,
    // B.
    Recent.removeAll(file);
    Recent.prepend(file);
    while (Recent.size() > MaxRecentFiles)
        Recent.removeLast();
    UpdateRecentMenu();
}

void TFileController::UpdateRecentMenu() {
    // The menu owns the actions made by its addAction, so clearing it deletes the old ones and
    // their connections.
    RecentMenu->clear();
    for (qsizetype i = 0; i < Recent.size(); ++i) {
        const QString& file = Recent[i];
        // "&1 name" with the ampersands of the name shown as they are.
        QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(
            QString(QFileInfo(file).fileName()).replace('&', QStringLiteral("&&")));
        QAction* item = RecentMenu->addAction(caption);
        item->setObjectName(QStringLiteral("RecentFileItem%1").arg(i + 1));
        item->setStatusTip(file);
        // The handler holds its own copy of the path, because opening the file reorders Recent and
        // rebuilds this menu while the handler is still running.
        connect(item, &QAction::triggered, this, [this, file] { OpenFile(file); });
    }
    RecentMenu->setEnabled(!Recent.isEmpty());
}

void TFileController::LoadSettings(TRegistryEx& reg,
                                   const std::function<void(const QString&)>& note) {
    const QString envDir = DefaultWorldFolder();
    OpenInitialDir = reg.ReadStringDef("OpenDlg.InitialDir", envDir);
    SaveInitialDir = reg.ReadStringDef("SaveDlg.InitialDir", envDir);
    ExportDialogs.LoadSettings(reg);
    RecoverySchedule.LoadSettings(reg, note);
    Recent = SplitQuotedList(reg.ReadStringDef("RecentFiles", QString()));
    // Empty entries name no file and would give menu items without a caption.
    Recent.removeAll(QString());
    // The stored list may be longer than the limit; the oldest entries, at the end, are dropped.
    while (Recent.size() > MaxRecentFiles)
        Recent.removeLast();
    UpdateRecentMenu();
}

void TFileController::StoreSettings(TRegistryEx& reg) const {
    reg.WriteString("OpenDlg.InitialDir", OpenInitialDir);
    reg.WriteString("SaveDlg.InitialDir", SaveInitialDir);
    ExportDialogs.StoreSettings(reg);
    reg.WriteString("RecentFiles", JoinQuotedList(Recent));
}

// --- IDocumentWindow ---------------------------------------------------------

std::optional<TNewSize> TFileController::AskNewSize() {
    return Session.Prompts().AskNewSize(*Windows.NewWorld);
}

std::optional<std::string> TFileController::AskOpenFileName(const std::string& proposed) {
    return Session.Prompts().AskOpenFileName(OpenInitialDir, proposed);
}

std::optional<std::string> TFileController::AskSaveFileName(const std::string& proposed) {
    return Session.Prompts().AskSaveFileName(SaveInitialDir, proposed);
}

TSaveChangesAnswer TFileController::AskSaveChanges(const std::string& question) {
    return Session.Prompts().AskSaveChanges(question);
}

// Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
// cursor stays.
void TFileController::SetBusy(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TFileController::DocumentReplaced() {
    // The edits belonged to the old world.
    Edits.History().Clear();
    // The selected organism went with the old world, so the selection is dropped before RefreshAll
    // shows the new one.
    Session.Selection().Select(nullptr);
    UpdateCaption();
    // The cell shown belonged to the old world (perhaps outside the new
    // one); the view's layout shows the cell under the mouse again.
    StatusBar.SetPanelText(TStatusBar::CellPanel, {});
    View.RefreshAll();
}

void TFileController::CaptionChanged() {
    UpdateCaption();
}

// Moves both dialogs at once, which is why OpenExample keeps and restores two folders.
void TFileController::SetDialogFolder(const std::string& folder) {
    OpenInitialDir = SaveInitialDir = QString::fromStdString(folder);
}

// --- recovery ----------------------------------------------------------------

void TFileController::StartRecovery() {
    Recovery = std::make_unique<TRecovery>();
}

// Does nothing when the program ends before StartRecovery.
void TFileController::EndRecovery() {
    if (Recovery) Recovery->Remove();
}

void TFileController::SaveRecovery() {
    if (!Recovery) return;
    // The world is held while it is written, as it is for an edit in TEditController.
    const TWorldHold hold(Session.Runner());
    try {
        Recovery->Save(Session.Env());
        // A success arms the warning again. Three failures in a row show one warning; a failure
        // after a later success shows another.
        RecoveryFailureShown = false;
    } catch (const std::exception& e) {
        if (RecoveryFailureShown) return;
        // Set before the warning opens: a modal box runs its own event loop, and another failing
        // save during it would otherwise open a second box.
        RecoveryFailureShown = true;
        Session.Prompts().ShowWarning(
            QString::fromUtf8("Svět se nepodařilo uložit pro obnovení po pádu programu. %1")
                .arg(QString::fromUtf8(e.what())));
    }
}

// The variant for a program about to end: it opens no dialog and reports on standard error only,
// whether it saves, fails or skips the save.
void TFileController::SaveRecoveryBeforeEnd() {
    if (!Recovery) return; // still starting: no world worth keeping yet
    // A command holding the world may have changed it only in part, so nothing is written and the
    // previous recovery file is not replaced by this call.
    if (Session.Runner().WorldHeld()) {
        std::fputs("Zymora: svět se neukládá pro obnovení, právě ho mění příkaz.\n", stderr);
        return;
    }
    const TWorldHold hold(Session.Runner());
    try {
        Recovery->Save(Session.Env());
        std::fprintf(stderr, "Zymora: svět v cyklu %d je uložen pro obnovení (%s).\n",
                     int(Session.Env().Cycle), Recovery->FileName().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Zymora: svět se nepodařilo uložit pro obnovení. %s\n", e.what());
    }
}

// The schedule decides from the running state and the tick count whether a save is due; this
// method is meant to be called repeatedly.
void TFileController::RecoveryTick(bool running) {
    if (RecoverySchedule.Tick(running, TickCount())) SaveRecovery();
}

void TFileController::OfferRecovery() {
    if (!Recovery) return;
    // Not const, because each file is moved out of the list, either into Discard or into Adopt.
    std::vector<TRecoveryFile> orphans = Recovery->Orphans();
    for (TRecoveryFile& file : orphans) {
        const QString when =
            QDateTime::fromSecsSinceEpoch(file.Time).toString(QStringLiteral("d. M. yyyy H:mm:ss"));
        // A negative cycle means that the cycle is not known, and the question then gives only the
        // time.
        const QString saved =
            file.Cycle >= 0
                ? QString::fromUtf8("Svět uložený %1 v cyklu %2").arg(when).arg(file.Cycle)
                : QString::fromUtf8("Svět uložený %1").arg(when);
        const QString question =
            QString::fromUtf8("Program se minule neukončil řádně. %1 lze obnovit.\n\n"
                              "Otevřít ho? Když ne, bude smazán.")
                .arg(saved);
        if (!Session.Prompts().AskOpenRecovery(question)) {
            TRecovery::Discard(std::move(file));
            continue;
        }
        // An error or a cancelled question keeps the file for the next start.
        bool opened = false;
        // Both conditions count: Guarded tells that no error was raised, `opened` that the world
        // was really opened. Only then is the file adopted, in a Guarded of its own, so an error
        // there is shown and the loop goes on to the next file.
        if (Session.Guarded([&] { opened = Commands->FileOpenRecovered(file.Path); }) && opened)
            Session.Guarded([&] { Recovery->Adopt(std::move(file)); });
    }
}
