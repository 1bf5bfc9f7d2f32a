// TWorldSession: the world the main window shows and what every part of the
// window shares about it: the document (with the world), the runner that
// steps it, the tool options and the selected organism. It is made first and
// outlives the window's controllers (ui/mainwindow/*Controller.h).
//
// Threads: the world has one owner at a time. A command of the window takes
// it through Guarded, which holds it (TWorldHold) for the whole command,
// questions and progress included.
#pragma once

#include "document/AppDocument.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IMainPrompts;
class TEnv;
class TOrgSelection;
class TSimulationRunner;
class TSpeciesWatch;
class TSplashScreen;
class TToolOptionsModel;

class TWorldSession : public QObject {
    Q_OBJECT
public:
    // Makes the document, which loads the species from `orgDir` (empty: the
    // default folders) and reports each to `splash` (may be null). Species
    // run on threads of their own (the loading, then the runner's step
    // thread), in the species sandbox when `sandboxed`.
    TWorldSession(IMainPrompts& prompts, TSplashScreen* splash, const std::string& orgDir,
                  bool sandboxed, QObject* parent);
    ~TWorldSession() override;

    TAppDocument& Doc() const { return *Document; }
    TEnv& Env() const { return *Document->Env; }
    TSimulationRunner& Runner() const { return *SimulationRunner; }
    TToolOptionsModel& ToolOptions() const { return *Options; }
    TOrgSelection& Selection() const { return *Selected; }
    IMainPrompts& Prompts() const { return UserPrompts; }

    // Runs `work` with the world held; an error it raises is shown in the
    // error box, a cancel by the user ends it quietly. Returns whether it
    // succeeded.
    bool Guarded(const std::function<void()>& work);
    // The watch on the species folders (SpeciesWatch.h).
    TSpeciesWatch& SpeciesWatch() const { return *Watch; }
    // "Simulace > Znovu načíst změněné druhy": between two steps (the world
    // held), loads every rebuilt library the watch has ready from a private
    // copy on the step thread in place of the old one and appends
    // every new library as a new species. A refused library leaves the old
    // one running. Returns what was done, one Czech sentence per library
    // (empty when nothing was ready); `refused` gets the refusals alone.
    QString ReloadChangedSpecies(QString& refused);
    // The libraries (by path) whose last rebuild ReloadChangedSpecies refused:
    // their species run on the library before it. A path leaves the list
    // when a rebuild of it loads.
    const std::vector<std::string>& RefusedRebuilds() const { return Refused; }
    // Ends the runner's ticks for good and lets the world go before its
    // views: after this only the destructor may follow.
    void Shutdown();
    // The document goes (after the view that shows it).
    void ReleaseDocument();

private:
    IMainPrompts& UserPrompts;
    std::unique_ptr<TAppDocument> Document;
    TSimulationRunner* SimulationRunner;
    TToolOptionsModel* Options;
    TOrgSelection* Selected;
    std::vector<std::string> Folders; // the species folders, as the world loaded them
    // The private copies the species run from (LibraryCopy.h), made at the
    // start and removed with the session; empty with CopyFolderFailure
    // (Czech) when it could not be made, which refuses every reload.
    std::string CopyFolder;
    std::string CopyFolderFailure;
    std::vector<std::string> Refused; // RefusedRebuilds
    TSpeciesWatch* Watch;
};
