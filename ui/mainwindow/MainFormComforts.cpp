// The main window's comforts around the original commands: zoom to fit,
// the steps-per-second panel, running a number of steps and the recently
// opened files.
#include "ui/mainwindow/AppMainForm.h"

#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/SimulationRunner.h"
#include "ui/run/StepCountdown.h"
#include "ui/run/StepRate.h"
#include "ui/view/EnvView.h"
#include "ui/widgets/Hint.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>

namespace {

// The action that follows `action` in `menu`, or null when it is the last.
QAction* ActionAfter(QMenu* menu, QAction* action) {
    // An action that is not in the menu gives index -1 and so null, like the last one;
    // insertAction with null appends at the end.
    const QList<QAction*> actions = menu->actions();
    const qsizetype i = actions.indexOf(action);
    return i >= 0 && i + 1 < actions.size() ? actions[i + 1] : nullptr;
}

} // namespace

// Must run after CreateMenus, because it places its items next to ZoomMenu, StepItem and QuitItem.
void TMainForm::CreateComforts() {
    FitWorldItem = new QAction(QString::fromUtf8("&Celé prostředí"), this);
    FitWorldItem->setObjectName("FitWorldItem");
    SetHint(FitWorldItem,
            QString::fromUtf8("Celé prostředí|Zvolí největší měřítko, ve kterém je vidět celé "
                              "prostředí."));
    // In CreateMenus a separator follows the zoom submenu, so the item lands between the two,
    // directly under the submenu.
    ViewMenu->insertAction(ActionAfter(ViewMenu, ZoomMenu->menuAction()), FitWorldItem);
    connect(FitWorldItem, &QAction::triggered, this, &TMainForm::ViewFitWorld);

    RunStepsItem = new QAction(QString::fromUtf8("Spustit &N kroků…"), this);
    RunStepsItem->setObjectName("RunStepsItem");
    SetHint(RunStepsItem, QString::fromUtf8("Spustit N kroků|Provede zadaný počet kroků "
                                            "simulace a zastaví ji."));
    SimulationMenu->insertAction(ActionAfter(SimulationMenu, StepItem), RunStepsItem);
    connect(RunStepsItem, &QAction::triggered, this, &TMainForm::SimulationRunSteps);
    StepCountdown = new TStepCountdown(Runner(), this);

    StepRate = new TStepRate(Runner(), this);
    // StatusBar is read when the signal arrives, not here, so the bar has to exist before the
    // first Changed.
    connect(StepRate, &TStepRate::Changed, this,
            [this](const QString& text) { StatusBar->SetPanelText(TStatusBar::SpeedPanel, text); });

    FileProgress = new TFileProgress(this);

    RecentMenu = new QMenu(QString::fromUtf8("Naposledy &otevřené"), this);
    RecentMenu->setObjectName("RecentMenu");
    // Both inserts go directly before QuitItem, so the order becomes recent files, separator,
    // Konec.
    FileMenu->insertMenu(QuitItem, RecentMenu);
    FileMenu->insertSeparator(QuitItem);
    UpdateRecentMenu();
}

void TMainForm::ViewFitWorld() {
    SetScale(View->FitScale());
}

void TMainForm::SimulationRunSteps() {
    QInputDialog dialog(this);
    dialog.setObjectName("RunStepsDialog");
    dialog.setWindowTitle(QString::fromUtf8("Spustit N kroků"));
    dialog.setLabelText(QString::fromUtf8("Počet kroků:"));
    dialog.setInputMode(QInputDialog::IntInput);
    // The lower bound keeps zero and negative counts away from StepCountdown; the upper one still
    // fits the dialog's int.
    dialog.setIntRange(1, 1000000000);
    dialog.setIntValue(100);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Storno"));
    if (dialog.exec() != QDialog::Accepted) return;
    RunSteps(dialog.intValue());
}

void TMainForm::RunSteps(int64_t steps) {
    StepCountdown->Start(steps);
}

void TMainForm::OpenRecentFile(const QString& fileName) {
    OpenDroppedFile(fileName);
}

void TMainForm::RememberDocumentFile() {
    if (!Document || !Document->HasFile) return;
    // An absolute, cleaned path makes worlds/../a.env and a.env one entry. Symbolic links are not
    // resolved, so a link and its target stay two.
    const QString file =
        QDir::cleanPath(QFileInfo(QString::fromStdString(Document->FileName)).absoluteFilePath());
    // The newest file is on top already, as after repeated saves, so the menu need not be rebuilt.
    if (!RecentFiles.isEmpty() && RecentFiles.first() == file) return;
    // Removing before prepending moves a known file up instead of listing it twice: A, B, C
    // becomes C, A, B when C is used.
    RecentFiles.removeAll(file);
    RecentFiles.prepend(file);
    while (RecentFiles.size() > MaxRecentFiles)
        RecentFiles.removeLast();
    UpdateRecentMenu();
}

void TMainForm::UpdateRecentMenu() {
    if (!RecentMenu) return;
    // clear also deletes the items the menu made itself, and their connections go with them.
    RecentMenu->clear();
    for (qsizetype i = 0; i < RecentFiles.size(); ++i) {
        // The first entry, a&b.env, gets the caption "&1 a&&b.env" and shows as "1 a&b.env", with
        // 1 as its access key.
        const QString& file = RecentFiles[i];
        // "&1 name" with the ampersands of the name shown as they are.
        QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(
            QString(QFileInfo(file).fileName()).replace('&', QStringLiteral("&&")));
        QAction* item = RecentMenu->addAction(caption);
        item->setObjectName(QStringLiteral("RecentFileItem%1").arg(i + 1));
        item->setStatusTip(file);
        // The lambda holds its own copy of the path, because the reference into RecentFiles does
        // not outlive a change of the list.
        connect(item, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
    }
    RecentMenu->setEnabled(!RecentFiles.isEmpty());
}
