// The main window's answers to species plug-ins gone wrong: the box after a
// plug-in's error in a step, and the warning after start-up about libraries
// that were not loaded.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "document/AppDocument.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/OrgSelection.h"

#include <QMessageBox>
#include <QPushButton>

void TMainForm::AnswerPluginError(TOrg* org, TSpecies* species, const QString& text) {
    // The organism is shown selected in the world as the error left it
    // before the user decides; no step runs until the answer is carried out.
    const TWorldHold hold(Runner());
    Selection->Select(org);
    RefreshAll();
    switch (AskPluginErrorAction(text)) {
    case TPluginErrorAction::KillOrganism:
        // The selection hears of the death and empties itself.
        EditWorld(TWorldEditKind::KillOrganism, [&] { Doc().KillOrganism(org); });
        break;
    case TPluginErrorAction::KillSpecies:
        EditWorld(TWorldEditKind::KillSpecies, [&] { Doc().KillSpecies(species); });
        break;
    case TPluginErrorAction::Leave: return;
    }
    RefreshAll();
}

TPluginErrorAction TMainForm::AskPluginErrorAction(const QString& text) {
    // Plain text: species and file names are not markup.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Zymora"), text, QMessageBox::NoButton,
                    this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* kill =
        box.addButton(QString::fromUtf8("&Zabít organismus"), QMessageBox::DestructiveRole);
    QPushButton* killSpecies =
        box.addButton(QString::fromUtf8("&Odstranit celý druh"), QMessageBox::DestructiveRole);
    QPushButton* leave =
        box.addButton(QString::fromUtf8("&Ponechat svět"), QMessageBox::RejectRole);
    box.setDefaultButton(leave);
    box.setEscapeButton(leave);
    box.exec();
    if (box.clickedButton() == kill) return TPluginErrorAction::KillOrganism;
    if (box.clickedButton() == killSpecies) return TPluginErrorAction::KillSpecies;
    return TPluginErrorAction::Leave;
}

void TMainForm::ShowLoadReport(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Zymora"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
