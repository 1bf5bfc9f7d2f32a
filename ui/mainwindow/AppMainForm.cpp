// The main window's making, first showing, closing and destruction, and the
// application-wide event handling (hints, drops, errors).
#include "ui/mainwindow/AppMainForm.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/FloatingWindows.h"
#include "ui/mainwindow/LoadReport.h"
#include "ui/mainwindow/SingleKeyShortcuts.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/DocumentLoading.h"
#include "ui/run/SimulationRunner.h"
#include "ui/settings/SpeciesSandboxSetting.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/PlainMessageBox.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/SplashScreen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QSlider>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>

TMainForm::TMainForm(TSplashScreen* splash, TStartOptions options)
    : QMainWindow(nullptr), Splash(splash), Options(std::move(options)) {
    setObjectName("MainForm");
    setWindowTitle(QString::fromUtf8("(beze jména)"));
    setFont(QFont("Tahoma", 8));
    setWindowIcon(QIcon(":/zymora-64.png"));
    setDockNestingEnabled(true);

    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateDialogs();

    // FormCreate.
    // Species run on threads of their own (the loading, then the runner's
    // step thread), in the sandbox unless the settings turned it off (read
    // now: it holds for the whole run).
    const bool sandboxed = ReadSpeciesSandboxAtStart(SettingsFileName());
    std::function<void(const std::string&)> progress;
    if (Splash)
        progress = [splash = Splash](const std::string& name) {
            splash->ShowProgress(nullptr, name);
        };
    Document = MakeDocumentOnSpeciesThread(sandboxed, Options.OrgDir, progress);
    Document->OnUnknownSpecies = [this](const std::string& title, const std::string& text) {
        ShowUnknownSpecies(QString::fromStdString(title), QString::fromStdString(text));
    };
    Commands = std::make_unique<TFileCommands>(*Document, static_cast<IDocumentWindow&>(*this));
    SimulationRunner =
        new TSimulationRunner(*Document, this, sandboxed,
                              Options.OrgDir.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{Options.OrgDir});
    connect(SimulationRunner, &TSimulationRunner::RunningChanged, this,
            &TMainForm::UpdateRunControls);
    connect(SimulationRunner, &TSimulationRunner::SpeedChanged, this, [this](int interval) {
        SpeedTrack->setValue(1001 - interval);
        UpdateSpeedItems();
    });
    connect(SimulationRunner, &TSimulationRunner::Stepped, this, &TMainForm::DrawStepped);
    connect(SimulationRunner, &TSimulationRunner::Ticked, this, &TMainForm::UpdateStatusCounts);
    connect(SimulationRunner, &TSimulationRunner::TickEnded, this, &TMainForm::RecoveryTick);
    connect(SimulationRunner, &TSimulationRunner::StepFailed, this, &TMainForm::StepFailed);
    Env().OnProgress = [this](TEnv* sender, int32_t position, int32_t total) {
        EnvProgress(sender, position, total);
    };
    CreateTools();
    CreateView();
    CreatePictureCommands();
    GuardSingleKeyShortcuts(*this);
    KeepFloatingWindowsAbove(*this);
    CreateComforts();
    CreateEditMenu();
    setAcceptDrops(true);
}

TMainForm::~TMainForm() {
    // FormDestroy: no tick may start while the world goes away.
    SimulationRunner->Shutdown();
    // The view and its tools go before the world they show.
    delete takeCentralWidget();
    Commands.reset();
    Document.reset();
    // The map window and the size dialog are this window's children and go with it.
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FirstShowDone) return;
    FirstShowDone = true;
    FormShow();
}

void TMainForm::FormShow() {
    LoadSettings();
    SyncViewToggles();
    UpdateRunControls();
    SpeedTrack->setValue(1001 - Runner().Interval());
    UpdateSpeedItems();
    UpdateZoomControls();
    SyncToolsForm();
    MapWindow->AdoptMap(MapView);
    MapView->SetSpeciesColors(MapWindow->SpeciesColorRadio->isChecked());
    connect(MapWindow->SpeciesColorRadio, &QRadioButton::toggled, MapView,
            &TMapView::SetSpeciesColors, Qt::UniqueConnection);
    connect(MapWindow, &TMapForm::Closed, this, &TMainForm::MapFormClose, Qt::UniqueConnection);
    connect(MapWindow, &TMapForm::ColorRadioClicked, this, &TMainForm::DrawMap,
            Qt::UniqueConnection);

    if (!Options.Arguments.isEmpty()) {
        OpenDroppedFile(Options.Arguments.first());
    } else {
        SuppressNewDialog = true;
        FileNew();
        SuppressNewDialog = false;
    }
    LayoutView();
    View->SetPositions(RestoredScroll.x(), RestoredScroll.y());
    if (Splash) {
        Splash->close();
        Splash->deleteLater();
        Splash = nullptr;
    }
    Recovery = std::make_unique<TRecovery>();
    QTimer::singleShot(0, this, [this] { OfferRecovery(); });
    if (const QString report = LoadReportText(Env()); !report.isEmpty()) ShowLoadReport(report);
    // The first idle moment gives the window the focus.
    QTimer::singleShot(0, this, [this] {
        if (FocusDone) return;
        activateWindow();
        View->Canvas()->setFocus();
        FocusDone = true;
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing asks the unsaved-changes question; a cancelled or failed save
    // keeps the window open.
    bool canClose = false;
    Guarded([&] { canClose = Commands->CanClose(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    ShuttingDown = true;
    SimulationRunner->Shutdown();
    event->accept();
}

void TMainForm::FormClose() {
    SaveSettings();
    if (Recovery) Recovery->Remove();
}

void TMainForm::FileQuit() {
    close();
}

void TMainForm::AdoptWindows(const TSecondaryWindows& windows) {
    Secondary = windows;
    // The windows' own readouts outside a tick wait for a step in progress.
    const auto waitForWorld = [this] { Runner().Settle(); };
    if (Secondary.Graph) Secondary.Graph->WaitForWorld = waitForWorld;
    if (Secondary.Info) Secondary.Info->WaitForWorld = waitForWorld;
    if (Secondary.Graph) CreateGraphPictureCommand();
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ApplicationEventsHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::ApplicationEventsHint(const QString& statusTip) {
    StatusBar->SetPanelText(TStatusBar::HintPanel, statusTip);
}

void TMainForm::wheelEvent(QWheelEvent* event) {
    View->Wheel(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Only the first file counts; the others are ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    QString fileName = urls.first().toLocalFile();
    // Let the drop finish before a question or an error box comes up.
    QTimer::singleShot(0, this, [this, fileName] { OpenDroppedFile(fileName); });
}

bool TMainForm::Guarded(const std::function<void()>& work) {
    // Every command that reads or writes the world runs here: the world is
    // this thread's from here to the end, questions and progress included.
    const TWorldHold hold(Runner());
    try {
        work();
        return true;
    } catch (const EUserCancel&) {
        // The user's own choice: the work stopped cleanly, nothing to report.
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

void TMainForm::ShowError(const QString& text) {
    ShowPlainMessage(this, QMessageBox::Critical, QStringLiteral("Zymora"), text);
}

void TMainForm::ShowWarning(const QString& text) {
    ShowPlainMessage(this, QMessageBox::Warning, QStringLiteral("Zymora"), text);
}

void TMainForm::ShowUnknownSpecies(const QString& title, const QString& text) {
    ShowPlainMessage(this, QMessageBox::Warning, title, text);
}

TSaveChangesAnswer TMainForm::AskSaveChanges(const std::string& question) {
    auto answer = ShowPlainMessage(this, QMessageBox::Question, QStringLiteral("Zymora"),
                                   QString::fromStdString(question),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return TSaveChangesAnswer::Yes;
    if (answer == QMessageBox::No) return TSaveChangesAnswer::No;
    return TSaveChangesAnswer::Cancel;
}
