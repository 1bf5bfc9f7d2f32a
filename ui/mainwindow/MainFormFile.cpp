// The File commands on the window's side: the size dialog, the file
// dialogs, the caption, the hourglass and the unsaved-changes question. The
// commands' logic is the document's (FileCommands.h).
#include "ui/mainwindow/AppMainForm.h"

#include "ui/edit/EditHistory.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/settings/SpeciesSandboxSetting.h"
#include "ui/settings/WorldFolder.h"
#include "ui/tools/OrgSelection.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/NewWorldDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

void TMainForm::FileNew() {
    // The size dialog holds the size, also when it is not shown.
    Doc().NewWidth = Secondary.NewWorld->WidthUpDown->Position();
    Doc().NewHeight = Secondary.NewWorld->HeightUpDown->Position();
    Guarded([&] { Commands->FileNew(!SuppressNewDialog); });
}

void TMainForm::FileOpen() {
    TFileProgressScope progress(*FileProgress, QString::fromUtf8("Otevírání souboru…"));
    if (Guarded([&] { Commands->FileOpen(); })) RememberDocumentFile();
}

void TMainForm::FileSave() {
    TFileProgressScope progress(*FileProgress, QString::fromUtf8("Ukládání souboru…"));
    if (Guarded([&] { Commands->FileSave(); })) RememberDocumentFile();
}

void TMainForm::FileSaveAs() {
    TFileProgressScope progress(*FileProgress, QString::fromUtf8("Ukládání souboru…"));
    if (Guarded([&] { Commands->FileSaveAs(); })) RememberDocumentFile();
}

void TMainForm::OpenDroppedFile(const QString& fileName) {
    TFileProgressScope progress(*FileProgress, QString::fromUtf8("Otevírání souboru…"));
    if (Guarded([&] { Commands->FileDropped({fileName.toStdString()}); })) RememberDocumentFile();
}

void TMainForm::UpdateCaption() {
    // Running species without the sandbox is a choice the title keeps in view.
    setWindowTitle(
        QString::fromStdString(Commands->Caption()) +
        (SpeciesSandboxTurnedOff() ? QString::fromUtf8(" (bez zabezpečení druhů)") : QString()));
}

std::optional<TNewSize> TMainForm::AskNewSize() {
    if (Secondary.NewWorld->exec() != QDialog::Accepted) return std::nullopt;
    return TNewSize{Secondary.NewWorld->WidthUpDown->Position(),
                    Secondary.NewWorld->HeightUpDown->Position()};
}

std::optional<std::string> TMainForm::AskFileName(QFileDialog* dialog, const QString& folder,
                                                  const std::string& proposed) {
    // A folder kept in the settings may be gone since.
    dialog->setDirectory(QDir(folder).exists() ? folder : DefaultWorldFolder());
    dialog->selectFile(QString::fromStdString(proposed));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first().toStdString();
}

std::optional<std::string> TMainForm::AskOpenFileName(const std::string& proposed) {
    return AskFileName(OpenDlg, OpenInitialDir, proposed);
}

std::optional<std::string> TMainForm::AskSaveFileName(const std::string& proposed) {
    return AskFileName(SaveDlg, SaveInitialDir, proposed);
}

void TMainForm::SetBusy(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TMainForm::DocumentReplaced() {
    // The edits belonged to the old world.
    Edits->Clear();
    Selection->Select(nullptr);
    UpdateCaption();
    // The cell shown belonged to the old world (perhaps outside the new
    // one); the view's layout shows the cell under the mouse again.
    StatusBar->SetPanelText(TStatusBar::CellPanel, {});
    RefreshAll();
}

void TMainForm::CaptionChanged() {
    UpdateCaption();
}

void TMainForm::SetDialogFolder(const std::string& folder) {
    OpenInitialDir = SaveInitialDir = QString::fromStdString(folder);
}
