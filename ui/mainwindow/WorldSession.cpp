#include "ui/mainwindow/WorldSession.h"

#include "core/base/ZymError.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/MainPrompts.h"
#include "ui/run/DocumentLoading.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/windows/SplashScreen.h"

TWorldSession::TWorldSession(IMainPrompts& prompts, TSplashScreen* splash,
                             const std::string& orgDir, bool sandboxed, QObject* parent)
    : QObject(parent), UserPrompts(prompts) {
    std::function<void(const std::string&)> progress;
    if (splash)
        progress = [splash](const std::string& name) { splash->ShowProgress(nullptr, name); };
    Document = MakeDocumentOnSpeciesThread(sandboxed, orgDir, progress);
    Document->OnUnknownSpecies = [this](const std::string& title, const std::string& text) {
        UserPrompts.ShowUnknownSpecies(QString::fromStdString(title), QString::fromStdString(text));
    };
    SimulationRunner = new TSimulationRunner(*Document, this, sandboxed,
                                             orgDir.empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{orgDir});
    Options = new TToolOptionsModel(this);
    Selected = new TOrgSelection(this);
}

TWorldSession::~TWorldSession() = default;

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
