// Recovery after a crash or a hang: the world is saved to this window's
// recovery file every RecoveryInterval minutes of running and after a
// species' error; a normal close removes the file. At the start, the files
// of windows that ended otherwise are offered (Recovery.h).
#include "ui/mainwindow/AppMainForm.h"

#include "ui/run/SimulationRunner.h"
#include "ui/widgets/PlainMessageBox.h"
#include "ui/widgets/TickCount.h"

#include <QDateTime>

void TMainForm::SaveRecovery() {
    if (!Recovery) return;
    const TWorldHold hold(Runner());
    try {
        Recovery->Save(Env());
        RecoveryFailureShown = false;
    } catch (const std::exception& e) {
        if (RecoveryFailureShown) return;
        RecoveryFailureShown = true;
        ShowWarning(QString::fromUtf8("Svět se nepodařilo uložit pro obnovení po pádu programu. %1")
                        .arg(QString::fromUtf8(e.what())));
    }
}

void TMainForm::RecoveryTick(bool running) {
    if (RecoverySchedule.Tick(running, TickCount())) SaveRecovery();
}

void TMainForm::OfferRecovery() {
    if (!Recovery) return;
    std::vector<TRecoveryFile> orphans = Recovery->Orphans();
    for (TRecoveryFile& file : orphans) {
        const QString when =
            QDateTime::fromSecsSinceEpoch(file.Time).toString(QStringLiteral("d. M. yyyy H:mm:ss"));
        const QString saved =
            file.Cycle >= 0
                ? QString::fromUtf8("Svět uložený %1 v cyklu %2").arg(when).arg(file.Cycle)
                : QString::fromUtf8("Svět uložený %1").arg(when);
        const QString question =
            QString::fromUtf8("Program se minule neukončil řádně. %1 lze obnovit.\n\n"
                              "Otevřít ho? Když ne, bude smazán.")
                .arg(saved);
        if (!AskOpenRecovery(question)) {
            TRecovery::Discard(std::move(file));
            continue;
        }
        // An error or a cancelled question keeps the file for the next start.
        bool opened = false;
        if (Guarded([&] { opened = Commands->FileOpenRecovered(file.Path); }) && opened)
            Guarded([&] { Recovery->Adopt(std::move(file)); });
    }
}

bool TMainForm::AskOpenRecovery(const QString& question) {
    return ShowPlainMessage(this, QMessageBox::Question, QStringLiteral("Zymora"), question,
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Yes) == QMessageBox::Yes;
}
