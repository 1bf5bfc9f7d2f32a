// The File commands on the window's side: the size dialog, the file
// dialogs, the caption and the unsaved-changes question.
#include "AppMainForm.h"

#include "Env.h"
#include "UpDown.h"
#include "ZymNewForm.h"

#include <QGuiApplication>

QString TMainForm::CurrentFileName() const {
    return QString::fromUtf8("(beze jména)");
}

QString TMainForm::CurrentTitle() const {
    return QString::fromUtf8("(beze jména)");
}

bool TMainForm::QuerySave(const QString&) {
    return true;
}

bool TMainForm::AskNewSize() {
    return NewForm->exec() == QDialog::Accepted;
}

bool TMainForm::AskOpenName(QString&) {
    return false;
}

bool TMainForm::AskSaveName(QString&) {
    return false;
}

void TMainForm::UpdateCaption() {
    setWindowTitle(CurrentTitle() + QStringLiteral(" - Zymora"));
}

void TMainForm::FileNew() {
    // With SuppressNewDialog set, the sizes already in the dialog's fields are used without
    // asking. A cancelled dialog leaves the present environment and the caption as they are.
    if (!SuppressNewDialog && !AskNewSize()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = Guarded([&] {
        Env().NewEnvironment(NewForm->WidthUpDown->Position(), NewForm->HeightUpDown->Position());
    });
    // Qt stacks override cursors, so this must run on failure too, before the early return, or the
    // wait cursor would stay.
    QGuiApplication::restoreOverrideCursor();
    if (!ok) return;
    // Cleared before RefreshAll so that no selection from the previous environment is carried into
    // drawing the new one.
    SelectedOrg = nullptr;
    UpdateCaption();
    RefreshAll();
}

void TMainForm::FileOpen() {}
void TMainForm::FileSave() {}
void TMainForm::FileSaveAs() {}
void TMainForm::OpenDroppedFile(const QString&) {}
