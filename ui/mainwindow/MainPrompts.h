// IMainPrompts: every question the main window asks and every message box it
// shows. The window's parts ask through here and nothing else, so that a test
// answers them from queues (tests/ui/UiFixture.h) and the program from its
// dialogs (DialogPrompts.h).
#pragma once

#include "document/FileCommands.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QFileDialog;
class TNewForm;

// What the user chooses in the box after a species plug-in's error.
enum class TPluginErrorAction {
    KillOrganism, // kill the organism whose turn failed
    KillSpecies,  // remove every organism of its species
    Leave,        // leave the world as it is
};

class IMainPrompts {
public:
    virtual ~IMainPrompts() = default;

    // The error box, the warning box and the warning about species a file
    // names that are not loaded.
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowWarning(const QString& text) = 0;
    virtual void ShowUnknownSpecies(const QString& title, const QString& text) = 0;
    // The one warning after start-up that names the libraries not loaded.
    virtual void ShowLoadReport(const QString& text) = 0;

    // The size dialog of "Nový", holding the size shown; nothing when cancelled.
    virtual std::optional<TNewSize> AskNewSize(TNewForm& dialog) = 0;
    // The open and save dialogs, starting in `folder` and proposing
    // `proposed` as the name; nothing when cancelled.
    virtual std::optional<std::string> AskOpenFileName(const QString& folder,
                                                       const std::string& proposed) = 0;
    virtual std::optional<std::string> AskSaveFileName(const QString& folder,
                                                       const std::string& proposed) = 0;
    // The save dialog of an export titled `title`, starting in `folder`,
    // offering the file types `filters` ("Obrázky PNG (*.png)"); `filter`
    // indexes the type shown first and, on return, the one chosen. It asks
    // before replacing a file. Nothing when cancelled.
    virtual std::optional<QString> AskExportFileName(const QString& title, const QString& folder,
                                                     const QStringList& filters, int& filter) = 0;
    // "Uložit změny v souboru "..."?" with Yes, No and Cancel.
    virtual TSaveChangesAnswer AskSaveChanges(const std::string& question) = 0;
    // Offers a world left by a window that ended without closing: true to
    // open it, false to delete it.
    virtual bool AskOpenRecovery(const QString& question) = 0;
    // The error box of a failed step whose organism is known.
    virtual TPluginErrorAction AskPluginErrorAction(const QString& text) = 0;
    // "Spustit N kroků…": the number of steps, nothing when cancelled.
    virtual std::optional<int64_t> AskStepCount() = 0;
};
