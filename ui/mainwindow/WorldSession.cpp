#include "ui/mainwindow/WorldSession.h"

#include "core/base/ZymError.h"
#include "core/plugin/LibraryCopy.h"
#include "core/plugin/SpeciesFolders.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/world/Env.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/MainPrompts.h"
#include "ui/run/DocumentLoading.h"
#include "ui/run/SimulationRunner.h"
#include "ui/run/SpeciesWatch.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/windows/SplashScreen.h"

TWorldSession::TWorldSession(IMainPrompts& prompts, TSplashScreen* splash,
                             const std::string& orgDir, bool sandboxed, QObject* parent)
    : QObject(parent), UserPrompts(prompts) {
    std::function<void(const std::string&)> progress;
    if (splash)
        progress = [splash](const std::string& name) { splash->ShowProgress(nullptr, name); };
    Folders = orgDir.empty() ? DefaultSpeciesFolders() : std::vector<std::string>{orgDir};
    // Every library runs from a private copy (its file rewritten in place,
    // as cp does, then changes no running code and counts as a rebuild).
    // The folder is made before the loading and step threads enter the
    // sandbox, which lets them read it; the folders earlier windows left
    // behind (ended by a crash or a kill) go first. Without the folder the
    // libraries load from their own files and reloads are refused.
    RemoveStaleLibraryCopyFolders();
    CopyFolder = MakeLibraryCopyFolder(CopyFolderFailure);
    try {
        Document = MakeDocumentOnSpeciesThread(sandboxed, orgDir, progress, CopyFolder);
    } catch (...) {
        RemoveLibraryCopyFolder(CopyFolder);
        throw;
    }
    Document->OnUnknownSpecies = [this](const std::string& title, const std::string& text) {
        UserPrompts.ShowUnknownSpecies(QString::fromStdString(title), QString::fromStdString(text));
    };
    SimulationRunner = new TSimulationRunner(*Document, this, sandboxed, Folders, CopyFolder);
    Options = new TToolOptionsModel(this);
    Selected = new TOrgSelection(this);
    // Half a second without a change: a linker's output is complete by then.
    Watch = new TSpeciesWatch(Folders, 500, this);
    for (const auto& species : Document->Env->SpeciesList)
        Watch->Track(species->Path);
}

QString TWorldSession::ReloadChangedSpecies(QString& refused) {
    const std::vector<TSpeciesFileChange> changes = Watch->Ready();
    QString done;
    auto say = [](QString& to, const QString& line) {
        to += (to.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    };
    for (const TSpeciesFileChange& change : changes) {
        const QString file = QString::fromStdString(change.Path);
        if (change.Kind == TSpeciesFileChange::Deleted) {
            say(done, QString::fromUtf8("Knihovna \"%1\" byla smazána; druh běží dál na "
                                        "načtené knihovně.")
                          .arg(file));
            Watch->Settle(change.Path);
            continue;
        }
        std::string reason = CopyFolderFailure;
        const std::string copy = CopyFolder.empty()
                                     ? std::string()
                                     : CopyLibraryPrivately(change.Path, CopyFolder, reason);
        if (!copy.empty() && !Guarded([&] {
                TEnv& env = Env();
                // On the step thread, where the species run, inside its
                // sandbox, which may read the copy folder.
                SimulationRunner->RunOnStepThread([&] {
                    if (change.Kind == TSpeciesFileChange::Added) {
                        if (InSpeciesSandbox()) MakeSpeciesDataFolder(change.Path);
                        if (!env.AppendSpeciesLibrary(change.Path, copy, reason) && reason.empty())
                            reason = "knihovna nebyla přijata";
                        return;
                    }
                    for (const auto& species : env.SpeciesList)
                        if (species->Path == change.Path) {
                            reason = env.ReloadSpecies(*species, copy);
                            return;
                        }
                    reason = "druh knihovny už ve světě není";
                });
            }))
            reason = "chyba při načítání";
        std::erase(Refused, change.Path);
        if (!reason.empty() && change.Kind == TSpeciesFileChange::Rebuilt)
            Refused.push_back(change.Path);
        if (reason.empty()) {
            Watch->Track(change.Path);
            Watch->Settle(change.Path);
            say(done, change.Kind == TSpeciesFileChange::Added
                          ? QString::fromUtf8("Knihovna \"%1\" načtena jako nový druh.").arg(file)
                          : QString::fromUtf8("Knihovna \"%1\" znovu načtena; organismy "
                                              "pokračují s novým kódem.")
                                .arg(file));
        } else {
            Watch->Settle(change.Path);
            const QString line =
                QString::fromUtf8(change.Kind == TSpeciesFileChange::Added
                                      ? "Knihovna \"%1\" nebyla načtena: %2."
                                      : "Knihovna \"%1\" nebyla načtena: %2; druh běží dál na "
                                        "předchozí knihovně.")
                    .arg(file, QString::fromStdString(reason));
            say(done, line);
            say(refused, line);
        }
    }
    return done;
}

TWorldSession::~TWorldSession() {
    // The window ends with _exit: nothing else removes the copies. The
    // libraries loaded from them stay mapped.
    RemoveLibraryCopyFolder(CopyFolder);
}

bool TWorldSession::Guarded(const std::function<void()>& work) {
    // Every command that reads or writes the world runs here: the world is
    // this thread's from here to the end, questions and progress included.
    const TWorldHold hold(Runner());
    try {
        work();
        return true;
    } catch (const EUserCancel&) {
        // The user's own choice: the work stopped cleanly, nothing to report.
    } catch (const std::exception& e) {
        UserPrompts.ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

void TWorldSession::Shutdown() {
    SimulationRunner->Shutdown();
}

void TWorldSession::ReleaseDocument() {
    Document.reset();
}
