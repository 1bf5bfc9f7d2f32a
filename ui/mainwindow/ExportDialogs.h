// The save dialogs of the exports (the view's picture, the graph's picture,
// the graph's history as CSV, the movie): each starts in the folder of its
// last export, kept in a settings key of its own, and goes through
// IMainPrompts like every other question of the window.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class IMainPrompts;
class TRegistryEx;

enum class TExportKind { Picture, GraphPicture, History, Movie };

class TExportDialogs {
public:
    static constexpr int KindCount = 4;

    explicit TExportDialogs(IMainPrompts& prompts);

    // Asks for the file of an export of `kind` with the dialog's `title`
    // and file types `filters`; `filter` is the type shown first and, on
    // return, the one chosen. The folder of the chosen file is the kind's
    // next start. Nothing when cancelled.
    std::optional<QString> Ask(TExportKind kind, const QString& title, const QStringList& filters,
                               int& filter);

    // The folder the kind's dialog starts in next; the worlds' folder
    // until something was exported.
    const QString& Folder(TExportKind kind) const;
    // "<kind>Dlg.InitialDir", beside the open and save dialogs' keys.
    static const char* SettingsKey(TExportKind kind);
    void LoadSettings(const TRegistryEx& reg);
    void StoreSettings(TRegistryEx& reg) const;

private:
    IMainPrompts& Prompts;
    std::array<QString, KindCount> Folders;
};

// `path` with `extension` (".csv") added when its file name has none.
QString WithDefaultExtension(const QString& path, const QString& extension);
