/*
 * Puts the program's messages and questions to the user as modal Qt dialogs and turns each result
 * into a plain value for the caller. Where a file, a size or a number was asked for, a dismissed
 * dialog gives an empty optional. The open and save dialogs are built once in the constructor and
 * run through one shared helper; the export, load report, plugin error and step count dialogs live
 * on the stack for a single call.
 */
#include "ui/mainwindow/DialogPrompts.h"

#include "ui/settings/WorldFolder.h"
#include "ui/widgets/PlainMessageBox.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/NewWorldDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Shows a file dialog proposing `proposed` in its name field.
std::optional<std::string> AskFileName(QFileDialog* dialog, const QString& folder,
                                       const std::string& proposed) {
    // A folder kept in the settings may be gone since.
    dialog->setDirectory(QDir(folder).exists() ? folder : DefaultWorldFolder());
    // Follows setDirectory, so that a bare name is looked up in the folder just set.
    dialog->selectFile(QString::fromStdString(proposed));
    // An accepted dialog without a file counts as cancelled, which also keeps first() below from
    // an empty list.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    // ExistingFile and AnyFile both let the user pick one file, so the first entry is the whole
    // answer.
    return dialog->selectedFiles().first().toStdString();
}

} // namespace

// The window is the QObject parent of this object and of both dialogs, so Qt deletes them with it
// and no destructor is needed.
TDialogPrompts::TDialogPrompts(QWidget* window) : QObject(window), Window(window) {
    const QStringList filters = {QString::fromUtf8("Prostředí (*.env)"),
                                 QString::fromUtf8("Všechny soubory (*)")};
    OpenDlg = new QFileDialog(window);
    OpenDlg->setObjectName("OpenDlg");
    OpenDlg->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDlg->setFileMode(QFileDialog::ExistingFile);
    SaveDlg = new QFileDialog(window);
    SaveDlg->setObjectName("SaveDlg");
    SaveDlg->setAcceptMode(QFileDialog::AcceptSave);
    SaveDlg->setFileMode(QFileDialog::AnyFile);
    for (QFileDialog* dialog : {OpenDlg, SaveDlg}) {
        dialog->setNameFilters(filters);
        // Completes a name typed without a suffix: "les" becomes "les.env".
        dialog->setDefaultSuffix(QStringLiteral("env"));
        // The save dialog itself asks before an existing file is chosen, so callers of
        // AskSaveFileName need not ask again.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    }
}

void TDialogPrompts::ShowError(const QString& text) {
    ShowPlainMessage(Window, QMessageBox::Critical, QStringLiteral("Zymora"), text);
}

void TDialogPrompts::ShowWarning(const QString& text) {
    ShowPlainMessage(Window, QMessageBox::Warning, QStringLiteral("Zymora"), text);
}

void TDialogPrompts::ShowUnknownSpecies(const QString& title, const QString& text) {
    ShowPlainMessage(Window, QMessageBox::Warning, title, text);
}

void TDialogPrompts::ShowLoadReport(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Zymora"), text, QMessageBox::Ok, Window);
    // Without this Qt guesses the format from the text, and a report containing something like a
    // tag could be shown as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The size is read from the caller's own controls once the dialog is accepted. They keep their
// values afterwards, and TFileController::NewWorld reads the same two controls before each new
// world.
std::optional<TNewSize> TDialogPrompts::AskNewSize(TNewForm& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TNewSize{dialog.WidthUpDown->Position(), dialog.HeightUpDown->Position()};
}

std::optional<std::string> TDialogPrompts::AskOpenFileName(const QString& folder,
                                                           const std::string& proposed) {
    return AskFileName(OpenDlg, folder, proposed);
}

std::optional<std::string> TDialogPrompts::AskSaveFileName(const QString& folder,
                                                           const std::string& proposed) {
    return AskFileName(SaveDlg, folder, proposed);
}

// `filter` is an index into `filters` both ways: with PNG and SVG offered, choosing SVG returns 1.
// A cancelled dialog leaves it as it was.
std::optional<QString> TDialogPrompts::AskExportFileName(const QString& title,
                                                         const QString& folder,
                                                         const QStringList& filters, int& filter) {
    QFileDialog dialog(Window, title, QDir(folder).exists() ? folder : DefaultWorldFolder());
    dialog.setObjectName("ExportDlg");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // An index out of range is passed over, and the dialog starts with its own first type.
    if (filter >= 0 && filter < filters.size()) dialog.selectNameFilter(filters[filter]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // indexOf gives -1 for a type not in the list, which is raised to 0, the first type.
    filter = std::max<int>(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().first();
}

TSaveChangesAnswer TDialogPrompts::AskSaveChanges(const std::string& question) {
    auto answer = ShowPlainMessage(Window, QMessageBox::Question, QStringLiteral("Zymora"),
                                   QString::fromStdString(question),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return TSaveChangesAnswer::Yes;
    if (answer == QMessageBox::No) return TSaveChangesAnswer::No;
    // Whatever is neither Yes nor No counts as Cancel.
    return TSaveChangesAnswer::Cancel;
}

// Only Yes gives true. TFileController::OfferRecovery takes false as leave to delete the saved
// world, as its question says.
bool TDialogPrompts::AskOpenRecovery(const QString& question) {
    return ShowPlainMessage(Window, QMessageBox::Question, QStringLiteral("Zymora"), question,
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Yes) == QMessageBox::Yes;
}

TPluginErrorAction TDialogPrompts::AskPluginErrorAction(const QString& text) {
    // Plain text: species and file names are not markup.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Zymora"), text, QMessageBox::NoButton,
                    Window);
    box.setTextFormat(Qt::PlainText);
    QPushButton* kill =
        box.addButton(QString::fromUtf8("&Zabít organismus"), QMessageBox::DestructiveRole);
    QPushButton* killSpecies =
        box.addButton(QString::fromUtf8("&Odstranit celý druh"), QMessageBox::DestructiveRole);
    QPushButton* leave =
        box.addButton(QString::fromUtf8("&Ponechat svět"), QMessageBox::RejectRole);
    // Enter and Escape both lead to the button that changes nothing, so killing an organism or a
    // species takes a deliberate choice.
    box.setDefaultButton(leave);
    box.setEscapeButton(leave);
    box.exec();
    // The buttons are the box's own, without standard codes, so the answer is found by comparing
    // pointers while the box still exists.
    if (box.clickedButton() == kill) return TPluginErrorAction::KillOrganism;
    if (box.clickedButton() == killSpecies) return TPluginErrorAction::KillSpecies;
    return TPluginErrorAction::Leave;
}

std::optional<int64_t> TDialogPrompts::AskStepCount() {
    QInputDialog dialog(Window);
    dialog.setObjectName("RunStepsDialog");
    dialog.setWindowTitle(QString::fromUtf8("Spustit N kroků"));
    dialog.setLabelText(QString::fromUtf8("Počet kroků:"));
    dialog.setInputMode(QInputDialog::IntInput);
    // Set before the value, because a spin box clamps its value to the range it has at the time,
    // and QSpinBox starts with 0 to 99: 100 would become 99. The upper bound fits an int, which is
    // what intValue returns.
    dialog.setIntRange(1, 1000000000);
    dialog.setIntValue(100);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Storno"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.intValue();
}
