// Run control: the menu commands and buttons that drive the simulation
// runner, what the window shows after a step or a failed one, and the
// status bar's counts and progress panel.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/SimulationRunner.h"
#include "ui/view/MapView.h"
#include "ui/widgets/Hint.h"
#include "ui/widgets/TickCount.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QSlider>

#include <algorithm>

bool TMainForm::Running() const {
    return Runner().Running();
}

void TMainForm::DrawStepped() {
    DrawView();
    if (MapWindow && MapWindow->isVisible()) DrawMap();
}

void TMainForm::StepFailed(TOrg* org, TSpecies* species, const QString& text) {
    // The step stopped at the failing organism with the world consistent and
    // the simulation stopped: keep the world, say why, then show it as it
    // now is, so that it can be looked at and saved.
    SaveRecovery();
    if (org) {
        AnswerPluginError(org, species, text);
        return;
    }
    ShowError(text);
    DrawStepped();
    Runner().ShowState();
}

void TMainForm::SimulationRun() {
    Runner().Run();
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
    // While running the button and the menu item show "pause", what a press does.
    const QIcon icon = running ? QIcon::fromTheme(QStringLiteral("media-playback-pause"),
                                                  QIcon(QStringLiteral(":/icons/pause.png")))
                               : QIcon::fromTheme(QStringLiteral("media-playback-start"),
                                                  QIcon(QStringLiteral(":/icons/start.png")));
    RunItem->setIcon(icon);
    RunBtn->setIcon(icon);
}

void TMainForm::SimulationStep() {
    // A tick that is processing messages finishes first; the step waits
    // for no one and is simply not taken.
    Runner().Step();
}

// The speed's controls follow the runner's SpeedChanged.
void TMainForm::SpeedTrackChange(int position) {
    Runner().SetInterval(1001 - position);
}

void TMainForm::SimulationQuicken() {
    Runner().Quicken();
}

void TMainForm::SimulationSlow() {
    Runner().Slow();
}

void TMainForm::UpdateSpeedItems() {
    QuickenItem->setEnabled(Runner().Interval() != TSimulationRunner::MinInterval);
    SlowItem->setEnabled(Runner().Interval() != TSimulationRunner::MaxInterval);
}

void TMainForm::UpdateStatusCounts() {
    StatusBar->SetPanelText(TStatusBar::CyclePanel,
                            QStringLiteral("Cyklus: ") + QString::number(Env().Cycle));
    StatusBar->SetPanelText(TStatusBar::CountPanel,
                            QString::fromUtf8("Organismů: ") +
                                QString::number(qsizetype(Env().Orgs().size())));
}

void TMainForm::RefreshAll() {
    LayoutView();
    DrawView();
    DrawMap();
    Runner().ShowState();
}

void TMainForm::EnvProgress(TEnv*, int32_t position, int32_t total) {
    StatusBar->SetPanelWidth(TStatusBar::ProgressPanel, total != 0 ? 100 : 0);
    ProgressPosition = position;
    ProgressTotal = total;
    // The caller is inside a long piece of work that does not return to the
    // event loop: paint now.
    StatusBar->repaint();
    // During a file command: the progress window, whose "Storno" raises here.
    if (FileProgress) FileProgress->Report(position, total);
}

void TMainForm::StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect) {
    if (panel != TStatusBar::ProgressPanel) return;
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
    ShowInfo();
}

void TMainForm::ShowInfo() {
    TDebugForm* info = Secondary.Info;
    if (!info) return;
    if (!info->isVisible()) {
        ViewDebug();
        return;
    }
    info->activateWindow();
    info->setFocus();
}
