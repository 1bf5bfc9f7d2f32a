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

class IMainPrompts;
class TEnv;
class TOrgSelection;
class TSimulationRunner;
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
};
