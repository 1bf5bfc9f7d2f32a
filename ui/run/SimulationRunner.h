// TSimulationRunner: runs the simulation of one document. It owns the timer,
// the running state, the speed (the timer's interval), the tick with its
// timings, and the thread the world is stepped on; every step of the world
// taken by the window goes through it. The windows learn what happened from
// its signals and never read the timer themselves.
//
// One tick: the step; then, on the UI thread, Ticked
// (the readouts: graph, selected organism, counts), TimesMeasured, TickEnded
// and Stepped (the pictures are redrawn). A step that fails stops the
// simulation: RunningChanged and StepFailed instead (the receiver of
// StepFailed shows the world).
//
// Who owns the world. The world has one owner at a time: the step thread
// while a step runs beside the drawing, otherwise the UI thread. The runner
// hands the world to the step thread when it starts such a step and gets it
// back when the step ends (TEnv::HandTo, checked in the checking builds).
// Everything else that reads or writes the world does so on the UI thread
// between steps, through a TWorldHold: it waits for a step in progress and
// keeps any further step (beside or whole) from starting until it goes, so a
// command that runs a nested event loop (a progress window, a question) sees
// one world from its start to its end. Without a hold, other modal dialogs
// ("Možnosti", the About box) let whole ticks go on.
//
// Stepping beside drawing. While the simulation runs at full speed (the
// shortest interval), the next step starts on the step thread right after
// TickEnded, and the pictures of the step just taken are drawn meanwhile
// from Frame(), the copy of what they need taken when that step ended. The
// UI thread returns to its event loop while the step runs. As a safety net
// behind the holds, an application event filter makes every event that is
// not painting wait for the step first (Settle); the step's readouts and
// pictures follow after the event, with the step's notice. Inside a nested
// event loop and while a TWholeTicks exists (a movie being recorded), every
// tick is whole: the UI thread waits for its step.
//
// Every step, beside or whole, runs on the step thread, so that species code
// runs only there, inside the species sandbox when it is on: a whole tick
// hands the world to the step thread for its step and waits for it.
//
// The step's states (StepState), all changed on the UI thread:
//   Idle    no step in progress; the world is the UI thread's.
//   Beside  a step runs (or has just ended) on the step thread, which owns
//           the world. -> Joined when an event waits for it (Settle);
//           -> Idle through FinishStep when its notice comes first.
//   Joined  the step ended and was waited for: the world is the UI thread's
//           again; its tick (or the report of its failure) is still owed
//           and comes with the step's notice, as an event of its own (never
//           from inside the event filter), or when the outermost TWorldHold
//           is made. -> Idle through FinishStep.
// A whole tick (Tick) goes Idle -> Idle, its step on the step thread while
// the UI thread waits (the world is the step thread's meanwhile). No
// step starts while a TWorldHold exists, after Shutdown, or from Beside or
// Joined. What the UI thread is doing (TickPhase) is told apart from it:
// a whole tick, the showing of a step's tick (its signals, during which the
// next step may already run beside), or neither.
//
// Only the UI thread calls it. A tick does not allocate per organism; the
// step itself is the document's.
#pragma once

#include <atomic>

#include "render/WorldFrame.h"
#include "ui/run/TickTimes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QTimer;
class TAppDocument;
class TStepThread;
class TWorldHold;
class TWholeTicks;
class TOrg;
class TRegistryEx;
struct TSpecies;

// StepFailed names them only by pointer.
Q_DECLARE_OPAQUE_POINTER(TOrg*)
Q_DECLARE_OPAQUE_POINTER(TSpecies*)

class TSimulationRunner : public QObject {
    Q_OBJECT
public:
    // The interval between ticks, in milliseconds.
    static constexpr int MinInterval = 1;
    static constexpr int MaxInterval = 1000;
    static constexpr int SpeedStep = 100; // Quicken and Slow

    // Steps `document`, which must outlive every tick (see Shutdown).
    // `sandboxed`: the step thread enters the species sandbox for the
    // species of `speciesFolders` (empty: the default folders), with
    // `copyFolder` (private copies of libraries loaded while it runs,
    // EnterSpeciesSandbox) when not empty.
    explicit TSimulationRunner(TAppDocument& document, QObject* parent = nullptr,
                               bool sandboxed = false, std::vector<std::string> speciesFolders = {},
                               std::string copyFolder = {});
    // Waits for a step in progress.
    ~TSimulationRunner() override;

    // The simulation runs: the next tick will come (by the timer, or right
    // after the step in progress), or a tick in progress will go on after it.
    bool Running() const { return RunningState; }
    // A whole tick is in progress (from its start to its end, including the
    // message processing at its end).
    bool TickInProgress() const { return Phase == TTickPhase::Whole; }
    // A step runs on the step thread (or has ended there and was not yet
    // waited for).
    bool StepInProgress() const { return StepState == TStepState::Beside; }
    // A TWorldHold exists: no step starts.
    bool WorldHeld() const { return WorldHolds > 0; }
    // The timer waits for the next tick (off during a tick, and while steps
    // follow one another beside the drawing).
    bool TimerActive() const;
    int Interval() const;
    const TTickTimes& Times() const { return LastTimes; }

    // Starts or stops the simulation; during a tick only the state the tick
    // ends in changes. Emits RunningChanged.
    void Run();
    // Starts or stops the timer as a stored state asks. Emits RunningChanged.
    void SetRunning(bool running);
    // One tick now, if the simulation is stopped, no tick is in progress and
    // the world is not held (a step requested meanwhile is simply not taken).
    void Step();
    // One whole tick now (the step, then what follows it), unless one is in
    // progress or the world is held; the timer's ticks may run their step
    // beside the drawing.
    void Tick();
    // Waits for the step in progress, if any, so that the world may be used
    // until the UI thread returns to an event loop; its tick (readouts and
    // pictures, or the report of its failure) follows with the step's
    // notice. A TWorldHold does this and more; the event filter does it for
    // any event.
    void Settle();
    // Runs `job`, species code outside a step (a library loaded into the
    // running world), on the step thread, where every species runs, inside
    // its sandbox: the world handed to it and back, the UI thread waiting.
    // Raises what the job raises. Call it with a TWorldHold.
    void RunOnStepThread(const std::function<void()>& job);
    // The picture of the world the view, the map and the recording draw:
    // while a step is in progress the copy taken before it, and otherwise the
    // world as it is at this call.
    const TWorldFrame& Frame();
    // Sets the interval (clamped to MinInterval..MaxInterval); emits
    // SpeedChanged when it changes.
    void SetInterval(int milliseconds);
    void Quicken() { SetInterval(Interval() - SpeedStep); }
    void Slow() { SetInterval(Interval() + SpeedStep); }
    // The readouts shown again outside a tick (after a file command, a
    // failed step, a change of layers): Ticked, then Refreshed.
    void ShowState();
    // Ends the runner: no tick starts any more and none restarts the timer;
    // Running() keeps telling what was stored. Called when the window
    // closes, and before the document goes.
    void Shutdown();

    // The keys Timer.Enabled and Timer.Interval. A stored interval out of
    // range is corrected and the correction passed to `note`.
    void LoadSettings(TRegistryEx& reg, const std::function<void(const QString&)>& note);
    void StoreSettings(TRegistryEx& reg) const;

signals:
    void RunningChanged(bool running);
    void SpeedChanged(int interval);
    // The step changed the world: redraw its pictures.
    void Stepped();
    // Show the readouts of the world as it now is.
    void Ticked();
    // The tick's times are known (Times()).
    void TimesMeasured(const TTickTimes& times);
    // ShowState's end: what shows the last tick's times refreshes too.
    void Refreshed();
    // A successful step's readouts are shown, and the world is still as the
    // step left it; `running` tells whether the simulation goes on.
    void TickEnded(bool running);
    // The step stopped at an organism whose species failed (`org` and
    // `species` null when the failure was not a species' own); the world is
    // consistent and the simulation stopped.
    void StepFailed(TOrg* org, TSpecies* species, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TWorldHold;
    friend class TWholeTicks;

    enum class TStepState { Idle, Beside, Joined };
    enum class TTickPhase {
        None,
        Whole,   // Tick() is in progress (its step, its signals, its message processing)
        Showing, // FinishStep emits a step's signals
    };

    // The timer's handler: a tick whose step may run beside the drawing.
    void TimerTick();
    // Counts the step; `beside`: hands it to the step thread and the UI
    // thread goes on (the frame is held and events are watched), otherwise
    // the caller steps the world at once (StepWhole).
    void BeginStep(bool beside);
    // The step thread's notice that step `serial` ended.
    void StepDone(uint64_t serial);
    // Posted by the step thread by name, so the event carries nothing the
    // step thread wrote: the serial comes through NoticedSerial, whose
    // release and acquire order the step's writes with the UI thread's reads
    // where a thread checker sees it (Qt's event queue locks are invisible
    // to it).
    Q_INVOKABLE void StepNoticed();
    // Everything of a tick after its step; `chain`: the next step may start
    // beside the drawing; `changed`: an event used the world since the step
    // ended, so the pictures show it as it now is.
    void FinishStep(bool chain, bool changed);
    // The step thread's work: the step, then the world handed back and the
    // notice posted.
    void StepBeside();
    // A notice held back (NoticeDeferred) is posted again once nothing holds
    // it back any more.
    void PostDeferredNotice();
    // The step has ended and was waited for: the world is the UI thread's
    // again.
    void Release();
    // Whether a step may start now at all, and whether it may run while the
    // UI thread goes on.
    bool MayStep() const;
    bool MayStepBeside() const;
    // The last TWorldHold went: the timer takes up the ticks it held back.
    void HoldsEnded();
    // The tick (or failure) of a step that was waited for, shown now if no
    // tick is being shown; the next step waits for the timer.
    void ShowOwedTick();
    // The step itself, on the step thread.
    void StepWorld();
    // A whole tick's step: on the step thread, the UI thread waiting.
    void StepWhole();

    TAppDocument& Document;
    QTimer* Timer;
    std::unique_ptr<TStepThread> Worker;
    TWorldFrame WorldFrame;
    TWorldFrame StepFrame;     // taken by the step thread when its step ends
    bool FrameHeld = false;    // WorldFrame is what Frame() gives
    bool WholeStep = false;    // the step thread's work is a whole tick's step (StepWhole)
    bool RunningState = false; // see Running()
    TStepState StepState = TStepState::Idle;
    TTickPhase Phase = TTickPhase::None;
    bool NoticeDeferred = false; // the step's notice came while its tick could not be shown
    bool Ended = false;          // Shutdown was called
    int WorldHolds = 0;          // TWorldHold alive
    int WholeTickHolds = 0;      // TWholeTicks alive
    uint64_t Serial = 0;         // of the last step begun
    std::thread::id UiThread;    // the runner's, to which a step hands the world back
    uint32_t LastStepEnd = 0;    // TickCount at the last step end a step beside followed; 0: none
    // The serial of the last step the step thread ended (StepNoticed).
    std::atomic<uint64_t> NoticedSerial{0};
    TTickTimes LastTimes;
    uint32_t LastDrawMs = 0; // the last drawing's, given with the next tick
    // What the step thread leaves for the tick, read after it has ended
    // (StepFrame as well).
    uint32_t StepMs = 0;
    QString Failure; // null: the step succeeded
    // The organism a failed step names, and its identity: an event may kill
    // it (or replace the world) before the failure is reported, and it is
    // named only if it is still in the world then.
    TOrg* FaultyOrg = nullptr;
    uint64_t FaultySerial = 0;
    TSpecies* FaultySpecies = nullptr;
};

// The one way to the world outside a step: waits for a step in progress,
// shows that step's tick (the outermost hold), and keeps every further step
// from starting (whole ticks included) until it goes; the ticks held back
// follow then. Holds nest. Made and destroyed on
// the UI thread; the runner must outlive it.
class TWorldHold {
public:
    explicit TWorldHold(TSimulationRunner& runner);
    ~TWorldHold();
    TWorldHold(const TWorldHold&) = delete;
    TWorldHold& operator=(const TWorldHold&) = delete;

private:
    TSimulationRunner& Runner;
};

// While one exists, no step runs beside the drawing: every tick is whole
// (its step on the UI thread), as inside a modal dialog. For a movie being
// recorded, whose encoder needs the second core more.
class TWholeTicks {
public:
    explicit TWholeTicks(TSimulationRunner& runner) : Runner(runner) { ++Runner.WholeTickHolds; }
    ~TWholeTicks() { --Runner.WholeTickHolds; }
    TWholeTicks(const TWholeTicks&) = delete;
    TWholeTicks& operator=(const TWholeTicks&) = delete;

private:
    TSimulationRunner& Runner;
};
