// The main window's making and wiring, first showing, closing and
// destruction, and the window-wide event handling (hints, drops, the wheel).
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/DialogPrompts.h"
#include "ui/mainwindow/EditController.h"
#include "ui/mainwindow/FileController.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/FloatingWindows.h"
#include "ui/mainwindow/ForeignFaultSave.h"
#include "ui/mainwindow/HelpController.h"
#include "ui/mainwindow/SessionController.h"
#include "ui/mainwindow/SimulationController.h"
#include "ui/mainwindow/SingleKeyShortcuts.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/ToolsController.h"
#include "ui/mainwindow/ViewController.h"
#include "ui/mainwindow/WorldSession.h"
#include "ui/run/SimulationRunner.h"
#include "ui/run/WindowDescriptors.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/SpeciesSandboxSetting.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/LoadReport.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

TMainForm::TMainForm(TSplashScreen* splash, TStartOptions options) : QMainWindow(nullptr) {
    setObjectName("MainForm");
    setWindowTitle(QString::fromUtf8("(beze jména)"));
    setFont(QFont("Tahoma", 8));
    setWindowIcon(QIcon(":/zymora-64.png"));
    setDockNestingEnabled(true);
    CreateBars();
    CreateStatusBar();

    // FormCreate: the world first, then the parts that show and edit it.
    IMainPrompts* prompts = options.Prompts ? options.Prompts : new TDialogPrompts(this);
    // Before the species load: their threads may not take the fault's
    // notice or the window's own descriptors from the window.
    GuardWindowDescriptors();
    new TForeignFaultSave(
        [this] {
            if (File) File->SaveRecoveryBeforeEnd();
        },
        this);
    // The sandbox setting is read now: it holds for the whole run.
    const bool sandboxed = ReadSpeciesSandboxAtStart(
        options.SettingsFile.isEmpty() ? TRegistryEx::DefaultFileName() : options.SettingsFile);
    Session = new TWorldSession(*prompts, splash, options.OrgDir, sandboxed, this);
    Edit = new TEditController(*Session, this);
    ToolsCtl = new TToolsController(*Session, *Edit, this);
    const TFrameSource frame = [this]() -> const TWorldFrame& { return Runner().Frame(); };
    View =
        new TEnvView(Env(), frame, ToolOptionsModel(), Selection(), ToolsCtl->MouseTools(), this);
    setCentralWidget(View);
    ToolsCtl->AttachView(View);
    // The map waits here, hidden, until the first showing moves it into the
    // map window.
    MapView = new TMapView(Env(), frame, *View, this);
    MapView->setObjectName("MapView");
    MapView->hide();
    ViewCtl = new TViewController(
        *Session, {StandardBar, SimulationBar, StatusBar, View, MapView, &Secondary}, this);
    File = new TFileController(*Session, *Edit, *ViewCtl, *View, *StatusBar, Secondary, this);
    Simulation = new TSimulationController(*Session, *ViewCtl, *Edit, *File, *StatusBar, this);
    Help = new THelpController(*File, this);
    StartUp = new TSessionController({this, Session, File, View, StatusBar, &Secondary}, splash,
                                     options.SettingsFile, options.Arguments);

    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    for (QMenu* menu : {File->Menu(), Edit->Menu(), ViewCtl->Menu(), Simulation->Menu(),
                        ToolsCtl->Menu(), Help->Menu()})
        bar->addMenu(menu);
    File->FillStandardBar(StandardBar);
    ViewCtl->FillStandardBar(StandardBar);
    Simulation->FillSimulationBar(SimulationBar);
    Connect();
    GuardSingleKeyShortcuts(*this);
    KeepFloatingWindowsAbove(*this);
    setAcceptDrops(true);
}

TMainForm::~TMainForm() {
    // FormDestroy: no tick may start while the world goes away.
    Session->Shutdown();
    // The view and its tools go before the world they show.
    delete takeCentralWidget();
    Session->ReleaseDocument();
    // The map window and the size dialog are this window's children and go with it.
}

void TMainForm::CreateBars() {
    StandardBar = new QToolBar(QString::fromUtf8("Standardní"), this);
    StandardBar->setObjectName("StandardBar");
    SimulationBar = new QToolBar(QString::fromUtf8("Simulace"), this);
    SimulationBar->setObjectName("SimulationBar");
    for (QToolBar* bar : {StandardBar, SimulationBar}) {
        bar->setMovable(true);
        bar->setFloatable(true);
        bar->setIconSize(QSize(16, 16));
        addToolBar(Qt::TopToolBarArea, bar);
    }
}

void TMainForm::CreateStatusBar() {
    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    const int widths[TStatusBar::PanelCount] = {80, 100, 90, 70, 150, 0, 50};
    for (int i = 0; i < TStatusBar::PanelCount; ++i)
        StatusBar->SetPanelWidth(i, widths[i]);
    StatusBar->SetPanelText(TStatusBar::CyclePanel, QStringLiteral("Cyklus: 0"));
    StatusBar->SetPanelText(TStatusBar::CountPanel, QString::fromUtf8("Organismů: 0"));
    StatusBar->SetPanelText(TStatusBar::ZoomPanel, QString::fromUtf8("Zvětšení: 100%"));
    StatusBar->SetOwnerDraw(TStatusBar::ProgressPanel, true);
    StatusBar->setToolTip(
        QString::fromUtf8("• Cyklus - počet okének od začátku simulace\r\n"
                          "• Organismů - počet organismů v prostředí\r\n"
                          "• Zvětšení - měřítko zobrazení\r\n"
                          "• [x, y] P = p, C = c - souřadnice kurzoru myši a množství potravy a "
                          "chemikálií, které se na těchto souřadnicích nacházejí"));
    setStatusBar(StatusBar);
}

void TMainForm::Connect() {
    // Progress of a long piece of work in the status bar and, during a file
    // command, in the progress window, whose "Storno" raises here.
    const auto progress = [this](int32_t position, int32_t total) {
        StatusBar->ShowProgress(position, total);
        File->Progress().Report(position, total);
    };
    Env().OnProgress = [progress](TEnv*, int32_t position, int32_t total) {
        progress(position, total);
    };
    connect(ToolsCtl, &TToolsController::Progress, this, progress);
    connect(ToolsCtl, &TToolsController::WorldChanged, this, [this] { ViewCtl->RefreshAll(); });
    connect(ToolsCtl, &TToolsController::FoodEdited, this, &TMainForm::FoodEdited);
    connect(Edit, &TEditController::WorldChanged, this, [this] {
        ViewCtl->RefreshAll();
        emit FoodEdited();
    });
    connect(View, &TEnvView::KillSelectionRequested, this, [this] { ToolsCtl->KillSelectedOrg(); });
    connect(View, &TEnvView::QuickenRequested, this, [this] { Simulation->Quicken(); });
    connect(View, &TEnvView::SlowRequested, this, [this] { Simulation->Slow(); });
    connect(StatusBar, &TStatusBar::DoubleClicked, this, [this] { ViewCtl->ShowInfo(); });
}

void TMainForm::AdoptWindows(const TSecondaryWindows& windows) {
    Secondary = windows;
    // The windows' own readouts outside a tick wait for a step in progress.
    const auto waitForWorld = [this] { Runner().Settle(); };
    if (Secondary.Graph) Secondary.Graph->WaitForWorld = waitForWorld;
    if (Secondary.Info) Secondary.Info->WaitForWorld = waitForWorld;
    if (Secondary.Graph) File->AdoptGraph(Secondary.Graph);
    ToolsCtl->AdoptOptionsDialog(Secondary.Options);
}

TEnv& TMainForm::Env() const {
    return Session->Env();
}

TAppDocument& TMainForm::Doc() const {
    return Session->Doc();
}

TSimulationRunner& TMainForm::Runner() const {
    return Session->Runner();
}

TToolOptionsModel& TMainForm::ToolOptionsModel() const {
    return Session->ToolOptions();
}

TOrgSelection& TMainForm::Selection() const {
    return Session->Selection();
}

IMouseTool& TMainForm::MouseTool(int tool) const {
    return *ToolsCtl->MouseTools()[size_t(tool)];
}

IViewMenu& TMainForm::ViewMenu() const {
    return *ViewCtl;
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (StartUp->FirstShowing()) FormShow();
}

void TMainForm::FormShow() {
    StartUp->Load();
    ViewCtl->FirstShow();
    Simulation->FirstShow();
    if (const QString file = StartUp->FileToOpen(); !file.isEmpty())
        File->OpenFile(file);
    else
        File->NewWorld(false);
    ViewCtl->LayoutView();
    View->SetPositions(StartUp->RestoredScroll().x(), StartUp->RestoredScroll().y());
    StartUp->CloseSplash();
    File->StartRecovery();
    // The warning about libraries not loaded, then the recovery questions.
    WhenStanding([this] {
        if (const QString report = LoadReportText(Env()); !report.isEmpty())
            Session->Prompts().ShowLoadReport(report);
        File->OfferRecovery();
        StartBoxesShown = true;
    });
    // The first idle moment gives the window the focus.
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        View->Canvas()->setFocus();
    });
}

void TMainForm::WhenStanding(std::function<void()> then, int tries) {
    const QWindow* handle = windowHandle();
    if ((handle && handle->isExposed()) || tries <= 0) {
        then();
        return;
    }
    QTimer::singleShot(20, this, [this, then = std::move(then), tries]() mutable {
        WhenStanding(std::move(then), tries - 1);
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing asks the unsaved-changes question; a cancelled or failed save
    // keeps the window open.
    if (!File->CanClose()) {
        event->ignore();
        return;
    }
    StartUp->Store();
    File->EndRecovery();
    ViewCtl->Close();
    Session->Shutdown();
    event->accept();
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        StatusBar->SetPanelText(TStatusBar::HintPanel, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::wheelEvent(QWheelEvent* event) {
    View->Wheel(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt would deliver no drop. Any URL passes here; dropEvent then turns
    // away those that are not local files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Only the first file counts; the others are ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    QString fileName = urls.first().toLocalFile();
    // Let the drop finish before a question or an error box comes up.
    QTimer::singleShot(0, this, [this, fileName] { File->OpenFile(fileName); });
}
