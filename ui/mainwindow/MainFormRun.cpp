// Run control: the timer tick, starting and stopping, the single step, the
// speed, and the status bar's counts and progress panel.
#include "ui/mainwindow/AppMainForm.h"

#include "core/plugin/PluginError.h"
#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/view/ViewWidgets.h"
#include "ui/widgets/Hint.h"
#include "ui/widgets/TickCount.h"
#include "ui/windows/ZymMapForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QPainter>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int MinInterval = 1;
constexpr int MaxInterval = 1000;
constexpr int SpeedStep = 100;
} // namespace

bool TMainForm::Running() const {
    return InTick ? WasRunning : Timer->isActive();
}

void TMainForm::TimerTimer() {
    if (ShuttingDown) return;
    WasRunning = Timer->isActive();
    Timer->stop();
    InTick = true;

    QString failure;
    TOrg* faultyOrg = nullptr;
    TSpecies* faultySpecies = nullptr;
    StepTime = TickCount();
    try {
        Doc().Step();
    } catch (const EPluginError& e) {
        failure = QString::fromUtf8(e.what());
        faultyOrg = e.Org;
        faultySpecies = e.Species;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    StepTime = TickCount() - StepTime;
    if (!failure.isNull()) {
        // The step stopped at the failing organism with the world
        // consistent: stop the simulation, say why, then show the world as
        // it now is, so that it can be looked at and saved.
        InTick = false;
        WasRunning = false;
        UpdateRunControls();
        SaveRecovery();
        if (faultyOrg) {
            AnswerPluginError(faultyOrg, faultySpecies, failure);
            return;
        }
        ShowError(failure);
        DrawView();
        if (MapForm && MapForm->isVisible()) DrawMap();
        if (Hooks.RefreshGraph) Hooks.RefreshGraph();
        if (Hooks.UpdateOrgProperties) Hooks.UpdateOrgProperties();
        UpdateStatusCounts();
        if (Hooks.RefreshInfo) Hooks.RefreshInfo();
        return;
    }

    DrawTime = TickCount();
    DrawView();
    if (MapForm && MapForm->isVisible()) DrawMap();
    DrawTime = TickCount() - DrawTime;

    OtherTime = TickCount();
    if (Hooks.RefreshGraph) Hooks.RefreshGraph();
    if (Hooks.UpdateOrgProperties) Hooks.UpdateOrgProperties();
    UpdateStatusCounts();
    OtherTime = TickCount() - OtherTime;

    TotalTime = StepTime + DrawTime + OtherTime;
    if (Hooks.RefreshInfo) Hooks.RefreshInfo();
    RecoveryTick(WasRunning);

    // Commands that arrived meanwhile run here; a Run command only decides
    // the state the tick ends in (WasRunning).
    QCoreApplication::processEvents();

    InTick = false;
    if (WasRunning && !ShuttingDown) Timer->start();
    WasRunning = false;
}

void TMainForm::SimulationRun() {
    if (InTick)
        WasRunning = !WasRunning;
    else if (Timer->isActive())
        Timer->stop();
    else
        Timer->start();
    UpdateRunControls();
}

void TMainForm::UpdateRunControls() {
    const bool running = Running();
    RunItem->setChecked(running);
    RunBtn->setChecked(running);
    StepItem->setEnabled(!running);
    StepBtn->setEnabled(!running);
    RunItem->setText(QString::fromUtf8(running ? "&Zastavit" : "&Spustit"));
    const QString hint =
        QString::fromUtf8(running ? "Zastavit|Zastaví simulaci." : "Spustit|Spustí simulaci.");
    SetHint(RunItem, hint);
    SetHint(RunBtn, hint);
}

void TMainForm::SimulationStep() {
    // A tick that is processing messages finishes first; the step waits
    // for no one and is simply not taken.
    if (InTick || Running()) return;
    TimerTimer();
}

void TMainForm::SpeedTrackChange(int position) {
    Timer->setInterval(1001 - position);
    UpdateSpeedItems();
}

void TMainForm::SimulationQuicken() {
    Timer->setInterval(std::max(MinInterval, Timer->interval() - SpeedStep));
    SpeedTrack->setValue(1001 - Timer->interval());
    UpdateSpeedItems();
}

void TMainForm::SimulationSlow() {
    Timer->setInterval(std::min(MaxInterval, Timer->interval() + SpeedStep));
    SpeedTrack->setValue(1001 - Timer->interval());
    UpdateSpeedItems();
}

void TMainForm::UpdateSpeedItems() {
    QuickenItem->setEnabled(Timer->interval() != MinInterval);
    SlowItem->setEnabled(Timer->interval() != MaxInterval);
}

void TMainForm::UpdateStatusCounts() {
    StatusBar->SetPanelText(0, QStringLiteral("Cyklus: ") + QString::number(Env().Cycle));
    StatusBar->SetPanelText(1, QString::fromUtf8("Organismů: ") +
                                   QString::number(qsizetype(Env().Orgs().size())));
}

void TMainForm::RefreshAll() {
    LayoutView();
    DrawView();
    DrawMap();
    if (Hooks.RefreshGraph) Hooks.RefreshGraph();
    if (Hooks.UpdateOrgProperties) Hooks.UpdateOrgProperties();
    if (Hooks.RefreshInfo) Hooks.RefreshInfo();
    UpdateStatusCounts();
}

void TMainForm::EnvProgress(TEnv*, int32_t position, int32_t total) {
    StatusBar->SetPanelWidth(4, total != 0 ? 100 : 0);
    ProgressPosition = position;
    ProgressTotal = total;
    // The caller is inside a long piece of work that does not return to the
    // event loop: paint now.
    StatusBar->repaint();
}

void TMainForm::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
    if (panel != 4) return;
    if (ProgressTotal == 0) {
        painter.fillRect(rect, StatusBar->palette().brush(QPalette::Window));
        return;
    }
    const int l = rect.left(), r = rect.left() + rect.width();
    const int w =
        std::clamp(TViewport::Round(double(ProgressPosition) / ProgressTotal * (r - l)), 0, r - l);
    const QPalette& palette = StatusBar->palette();
    painter.fillRect(QRect(l, rect.top(), w, rect.height()), palette.color(QPalette::Highlight));
    painter.fillRect(QRect(l + w, rect.top(), r - l - w, rect.height()),
                     palette.color(QPalette::Button));
}

void TMainForm::StatusBarDblClick() {
    if (Hooks.ShowInfo) Hooks.ShowInfo();
}
