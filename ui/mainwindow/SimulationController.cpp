/*
 * Turns the menu, the tool bar and the slider into calls on the simulation runner, and lets the
 * runner's signals set the controls, the view and the status bar in return. FillSimulationBar has
 * to run before FirstShow and before a change of speed, because both use SpeedTrack, which is null
 * until then. A failed step ends in StepFailed, which passes errors that name an organism on to
 * AnswerPluginError. Changes reported by the species watch enter through SpeciesFilesChanged, and
 * ReloadSpecies loads them, either at once or from the menu.
 */
#include "ui/mainwindow/SimulationController.h"

#include "core/world/Env.h"
#include "document/AppDocument.h"
#include "ui/mainwindow/EditController.h"
#include "ui/mainwindow/FileController.h"
#include "ui/mainwindow/MainPrompts.h"
#include "ui/mainwindow/MenuActions.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/ViewController.h"
#include "ui/mainwindow/WorldSession.h"
#include "ui/run/SimulationRunner.h"
#include "ui/run/SpeciesWatch.h"
#include "ui/run/StepCountdown.h"
#include "ui/run/StepRate.h"
#include "ui/settings/ReloadSpeciesSetting.h"
#include "ui/tools/OrgSelection.h"
#include "ui/widgets/Hint.h"

#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QToolBar>

// The references are kept, so the session, the menus' interfaces and the status bar must outlive
// the controller, which is a child of the window. The slider does not exist yet, and its own
// connection is made in FillSimulationBar.
TSimulationController::TSimulationController(TWorldSession& session, IViewMenu& view,
                                             IEditMenu& edits, IFileMenu& file,
                                             TStatusBar& statusBar, QWidget* window)
    : QObject(window), Session(session), View(view), Edits(edits), File(file),
      StatusBar(statusBar) {
    SimulationMenu = new QMenu(QString::fromUtf8("Si&mulace"), window);
    SimulationMenu->setObjectName("SimulationMenu");
    RunItem = MakeAction(window, "RunItem", "&Spustit", "Spustit|Spustí simulaci.",
                         QKeySequence(Qt::Key_F9));
    RunItem->setCheckable(true);
    StepItem = MakeAction(window, "StepItem", "&Krok vpřed",
                          "Krok vpřed|Provede jeden krok simulace.", QKeySequence(Qt::Key_F8));
    RunStepsItem = MakeAction(window, "RunStepsItem", "Spustit &N kroků…",
                              "Spustit N kroků|Provede zadaný počet kroků simulace a zastaví ji.");
    QuickenItem = MakeAction(window, "QuickenItem", "Z&rychlit",
                             "Zrychlit|Zrychlí provádění simulace.", QKeySequence(Qt::Key_PageUp));
    SlowItem = MakeAction(window, "SlowItem", "Z&pomalit", "Zpomailit|Zpomalí provádění simulace.",
                          QKeySequence(Qt::Key_PageDown));
    RunItem->setIcon(ThemeIcon("media-playback-start", ":/icons/start.png"));
    StepItem->setIcon(ThemeIcon("media-skip-forward", ":/icons/step.png"));
    SimulationMenu->addAction(RunItem);
    SimulationMenu->addAction(StepItem);
    SimulationMenu->addAction(RunStepsItem);
    SimulationMenu->addSeparator();
    SimulationMenu->addAction(QuickenItem);
    SimulationMenu->addAction(SlowItem);
    ReloadSpeciesItem = MakeAction(
        window, "ReloadSpeciesItem", "Znovu &načíst změněné druhy",
        "Znovu načíst změněné druhy|Načte knihovny druhů přeložené za běhu a nové knihovny ve "
        "složkách druhů; organismy pokračují s novým kódem.");
    // Nothing can be reloaded until the watch reports a change; SpeciesFilesChanged and
    // ReloadSpecies then set this from whether Ready is empty.
    ReloadSpeciesItem->setEnabled(false);
    SimulationMenu->addSeparator();
    SimulationMenu->addAction(ReloadSpeciesItem);
    connect(ReloadSpeciesItem, &QAction::triggered, this, [this] { ReloadSpecies(true); });
    connect(&Session.SpeciesWatch(), &TSpeciesWatch::Changed, this,
            &TSimulationController::SpeciesFilesChanged);
    // The tool bar has actions of its own, made without a key: Qt treats one shortcut on two
    // enabled actions of a window as ambiguous and triggers neither. Whatever changes the look of
    // one pair must therefore change the other, as UpdateRunControls does.
    RunBtn = MakeAction(window, "RunBtn", "Spustit", "Spustit|Spustí simulaci.");
    RunBtn->setCheckable(true);
    RunBtn->setIcon(RunItem->icon());
    StepBtn =
        MakeAction(window, "StepBtn", "Krok vpřed", "Krok vpřed|Provede jeden krok simulace.");
    StepBtn->setIcon(StepItem->icon());

    // Starting and stopping share one connection to Run; only the text, hint and icon change with
    // the state. The runner is also the context object of these connections, so they end with it
    // and the captured reference is not used afterwards.
    TSimulationRunner& runner = Session.Runner();
    // A tick that is processing messages finishes first; the step waits for
    // no one and is simply not taken.
    for (QAction* run : {RunItem, RunBtn})
        connect(run, &QAction::triggered, &runner, [&runner] { runner.Run(); });
    for (QAction* step : {StepItem, StepBtn})
        connect(step, &QAction::triggered, &runner, [&runner] { runner.Step(); });
    connect(RunStepsItem, &QAction::triggered, this, &TSimulationController::AskRunSteps);
    connect(QuickenItem, &QAction::triggered, this, &TSimulationController::Quicken);
    connect(SlowItem, &QAction::triggered, this, &TSimulationController::Slow);
    connect(&runner, &TSimulationRunner::RunningChanged, this,
            &TSimulationController::UpdateRunControls);
    // The slider runs against the interval: interval 1 stands at position 1000, interval 1000 at
    // position 1, and the same subtraction in FillSimulationBar turns a position back. Setting a
    // position the slider already has emits nothing, which ends the round trip between slider and
    // runner.
    connect(&runner, &TSimulationRunner::SpeedChanged, this, [this](int interval) {
        SpeedTrack->setValue(1001 - interval);
        UpdateSpeedItems();
    });
    connect(&runner, &TSimulationRunner::Stepped, this, [this] { View.DrawStepped(); });
    connect(&runner, &TSimulationRunner::Ticked, this, &TSimulationController::UpdateStatusCounts);
    // Ticks are passed on whether running or not, with the flag to tell them apart, since recovery
    // counts only the time between two running ones.
    connect(&runner, &TSimulationRunner::TickEnded, this,
            [this](bool running) { File.RecoveryTick(running); });
    connect(&runner, &TSimulationRunner::StepFailed, this, &TSimulationController::StepFailed);
    StepCountdown = new TStepCountdown(runner, this);
    StepRate = new TStepRate(runner, this);
    connect(StepRate, &TStepRate::Changed, this,
            [this](const QString& text) { StatusBar.SetPanelText(TStatusBar::SpeedPanel, text); });
}

void TSimulationController::FillSimulationBar(QToolBar* bar) {
    SpeedTrack = new QSlider(Qt::Horizontal, bar);
    SpeedTrack->setObjectName("SpeedTrack");
    SpeedTrack->setFixedWidth(150);
    // Set before the slider is connected: the range lifts its initial value from 0 to 1, and a
    // connection already made would pass that on as an interval of 1000. The limits also keep 1001
    // minus the position between 1 and 1000, so it cannot reach 0.
    SpeedTrack->setRange(1, 1000);
    SpeedTrack->setPageStep(100);
    SpeedTrack->setTickInterval(100);
    SpeedTrack->setTickPosition(QSlider::TicksBelow);
    // Without the focus the slider takes no keys, so Page Up and Page Down stay with the quicker
    // and slower commands.
    SpeedTrack->setFocusPolicy(Qt::NoFocus);
    SetHint(SpeedTrack, QString::fromUtf8("Rychlost (pomalu <---> rychle)|Změní rychlost "
                                          "provádění simulace."));
    bar->addAction(RunBtn);
    bar->addAction(StepBtn);
    bar->addWidget(SpeedTrack);
    // The speed's controls follow the runner's SpeedChanged.
    connect(SpeedTrack, &QSlider::valueChanged, this,
            [this](int position) { Session.Runner().SetInterval(1001 - position); });
}

// The signals tell only of changes, so the state reached before the first showing is read here
// once. UpdateSpeedItems is called outright because setValue may emit nothing: at interval 1000
// the slider already stands at 1.
void TSimulationController::FirstShow() {
    UpdateRunControls();
    SpeedTrack->setValue(1001 - Session.Runner().Interval());
    UpdateSpeedItems();
}

// Changes the runner only; the slider and the two menu items follow when SpeedChanged comes back.
// Slow works the same way.
void TSimulationController::Quicken() {
    Session.Runner().Quicken();
}

void TSimulationController::Slow() {
    Session.Runner().Slow();
}

void TSimulationController::RunSteps(int64_t steps) {
    StepCountdown->Start(steps);
}

// An empty answer from the prompt starts nothing.
void TSimulationController::AskRunSteps() {
    if (const std::optional<int64_t> steps = Session.Prompts().AskStepCount()) RunSteps(*steps);
}

// setChecked emits toggled but not triggered, so bringing the checks into line with the runner
// does not call Run again.
void TSimulationController::UpdateRunControls() {
    const bool running = Session.Runner().Running();
    RunItem->setChecked(running);
    RunBtn->setChecked(running);
    StepItem->setEnabled(!running);
    StepBtn->setEnabled(!running);
    RunItem->setText(QString::fromUtf8(running ? "&Zastavit" : "&Spustit"));
    const QString hint =
        QString::fromUtf8(running ? "Zastavit|Zastaví simulaci." : "Spustit|Spustí simulaci.");
    SetHint(RunItem, hint);
    SetHint(RunBtn, hint);
    // While running the button and the menu item show "pause", what a press does.
    const QIcon icon = running ? QIcon::fromTheme(QStringLiteral("media-playback-pause"),
                                                  QIcon(QStringLiteral(":/icons/pause.png")))
                               : QIcon::fromTheme(QStringLiteral("media-playback-start"),
                                                  QIcon(QStringLiteral(":/icons/start.png")));
    RunItem->setIcon(icon);
    RunBtn->setIcon(icon);
}

// The interval is a waiting time, so the shortest one is the highest speed and leaves nothing to
// quicken.
void TSimulationController::UpdateSpeedItems() {
    QuickenItem->setEnabled(Session.Runner().Interval() != TSimulationRunner::MinInterval);
    SlowItem->setEnabled(Session.Runner().Interval() != TSimulationRunner::MaxInterval);
}

// Both figures are read from the world and not counted up from ticks, so the method can be called
// at other times as well.
void TSimulationController::UpdateStatusCounts() {
    const TEnv& env = Session.Env();
    StatusBar.SetPanelText(TStatusBar::CyclePanel,
                           QStringLiteral("Cyklus: ") + QString::number(env.Cycle));
    StatusBar.SetPanelText(TStatusBar::CountPanel,
                           QString::fromUtf8("Organismů: ") +
                               QString::number(qsizetype(env.Orgs().size())));
}

void TSimulationController::StepFailed(TOrg* org, TSpecies* species, const QString& text) {
    // The step stopped at the failing organism with the world consistent and
    // the simulation stopped: keep the world, say why, then show it as it
    // now is, so that it can be looked at and saved.
    File.SaveRecovery();
    // The recovery file is already written, so it holds the world from before the user's answer
    // removes anything. With an organism the other method does its own redrawing; without one
    // there is no choice to offer, only the text to show.
    if (org) {
        AnswerPluginError(org, species, text);
        return;
    }
    Session.Prompts().ShowError(text);
    View.DrawStepped();
    Session.Runner().ShowState();
}

// The hold is a local object, so it spans the modal box and is released on each way out. Without
// it a step taken while the box is open could remove the organism that `org` points to before the
// answer is used.
void TSimulationController::AnswerPluginError(TOrg* org, TSpecies* species, const QString& text) {
    // The organism is shown selected in the world as the error left it
    // before the user decides; no step runs until the answer is carried out.
    const TWorldHold hold(Session.Runner());
    Session.Selection().Select(org);
    View.RefreshAll();
    switch (Session.Prompts().AskPluginErrorAction(text)) {
    case TPluginErrorAction::KillOrganism:
        // The selection hears of the death and empties itself.
        Edits.EditWorld(TWorldEditKind::KillOrganism, [&] { Session.Doc().KillOrganism(org); });
        break;
    case TPluginErrorAction::KillSpecies:
        Edits.EditWorld(TWorldEditKind::KillSpecies, [&] { Session.Doc().KillSpecies(species); });
        break;
    // The world has not been edited since the refresh above, so the second one is skipped.
    case TPluginErrorAction::Leave: return;
    }
    View.RefreshAll();
}

void TSimulationController::SpeciesFilesChanged() {
    const auto& ready = Session.SpeciesWatch().Ready();
    bool loadable = false;
    QString text;
    for (const TSpeciesFileChange& change : ready) {
        loadable = loadable || change.Kind != TSpeciesFileChange::Deleted;
        const QString file = QString::fromStdString(change.Path);
        if (!text.isEmpty()) text += QStringLiteral("; ");
        switch (change.Kind) {
        case TSpeciesFileChange::Rebuilt:
            text += QString::fromUtf8("Knihovna \"%1\" je přeložena znovu").arg(file);
            break;
        case TSpeciesFileChange::Added:
            text += QString::fromUtf8("Nová knihovna \"%1\"").arg(file);
            break;
        case TSpeciesFileChange::Deleted:
            text += QString::fromUtf8("Knihovna \"%1\" byla smazána; druh běží dál na načtené")
                        .arg(file);
            break;
        }
    }
    ReloadSpeciesItem->setEnabled(!ready.empty());
    if (ReloadSpeciesSetting() && loadable) {
        // ReloadSpecies writes the same panel and sends the marks itself, so the text built above
        // is dropped.
        ReloadSpecies(false);
        return;
    }
    if (loadable) text += QString::fromUtf8(": Simulace > Znovu načíst změněné druhy");
    StatusBar.SetPanelText(TStatusBar::HintPanel, text);
    MarkSpeciesLibraries();
}

// Ready mixes the kinds of change, so only the rebuilt ones are picked from it; the deleted ones
// come from Missing. The lists are built anew and complete at each call, so an empty list means
// that no library is in that state now.
void TSimulationController::MarkSpeciesLibraries() {
    QStringList rebuilt, deleted;
    for (const TSpeciesFileChange& change : Session.SpeciesWatch().Ready())
        if (change.Kind == TSpeciesFileChange::Rebuilt)
            rebuilt.append(QString::fromStdString(change.Path));
    for (const std::string& path : Session.SpeciesWatch().Missing())
        deleted.append(QString::fromStdString(path));
    QStringList refused;
    for (const std::string& path : Session.RefusedRebuilds())
        refused.append(QString::fromStdString(path));
    emit SpeciesLibrariesMarked(rebuilt, deleted, refused);
}

void TSimulationController::ReloadSpecies(bool asked) {
    QString refused;
    const QString done = Session.ReloadChangedSpecies(refused);
    // Asked again after the reload, because changes may still be waiting, for example refused
    // ones.
    ReloadSpeciesItem->setEnabled(!Session.SpeciesWatch().Ready().empty());
    // The panel has one line, so line breaks become "; ". The copy is needed because replace
    // alters the string it is called on, and `done` is tested again below.
    StatusBar.SetPanelText(TStatusBar::HintPanel,
                           QString(done).replace('\n', QStringLiteral("; ")));
    if (asked && !refused.isEmpty()) Session.Prompts().ShowWarning(refused);
    if (!done.isEmpty()) Session.Guarded([this] { emit SpeciesReloaded(); });
    // Sent after SpeciesReloaded, so that windows which add rows on that signal have them before
    // the marks arrive. It is sent even when nothing was loaded, since the refusals may have
    // changed.
    MarkSpeciesLibraries();
}
