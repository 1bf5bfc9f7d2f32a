/*
 * Keeps one start folder for each kind of export, hands it to the prompts with the question and
 * replaces it with the folder of the file chosen. The folders begin as the default world folder
 * and travel to and from the settings under one key each.
 */
#include "ui/mainwindow/ExportDialogs.h"

#include "ui/mainwindow/MainPrompts.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/WorldFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Indexed by TExportKind, so the order must follow the enum.
constexpr const char* Keys[TExportDialogs::KindCount] = {
    "ExportPictureDlg.InitialDir",
    "GraphPictureDlg.InitialDir",
    "ExportHistoryDlg.InitialDir",
    "RecordMovieDlg.InitialDir",
};

} // namespace

TExportDialogs::TExportDialogs(IMainPrompts& prompts) : Prompts(prompts) {
    Folders.fill(DefaultWorldFolder());
}

std::optional<QString> TExportDialogs::Ask(TExportKind kind, const QString& title,
                                           const QStringList& filters, int& filter) {
    std::optional<QString> path = Prompts.AskExportFileName(title, Folder(kind), filters, filter);
    if (path && !path->isEmpty())
        Folders[size_t(kind)] = QDir::cleanPath(QFileInfo(*path).absolutePath());
    // An empty path counts as cancelled, and the folder stays as it was.
    if (path && path->isEmpty()) return std::nullopt;
    return path;
}

const QString& TExportDialogs::Folder(TExportKind kind) const {
    return Folders[size_t(kind)];
}

const char* TExportDialogs::SettingsKey(TExportKind kind) {
    return Keys[size_t(kind)];
}

void TExportDialogs::LoadSettings(const TRegistryEx& reg) {
    const QString def = DefaultWorldFolder();
    for (int i = 0; i < KindCount; ++i)
        Folders[size_t(i)] = reg.ReadStringDef(QString::fromLatin1(Keys[i]), def);
}

void TExportDialogs::StoreSettings(TRegistryEx& reg) const {
    for (int i = 0; i < KindCount; ++i)
        reg.WriteString(QString::fromLatin1(Keys[i]), Folders[size_t(i)]);
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
    // With ".csv", "graf" becomes "graf.csv", while "graf.txt" is kept.
    return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
}
