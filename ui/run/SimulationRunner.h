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
// Stepping beside drawing. While the simulation runs at full speed (the
// shortest interval), the next step starts on the step thread right after
// TickEnded, and the pictures of the step just taken are drawn meanwhile
// from Frame(), the copy of what they need taken when that step ended. The
// UI thread returns to its event loop while the step runs; every event that
// might touch the world (input, timers, commands, any posted call) first
// waits for the step to end (Settle), so the world is only ever touched by
// one thread at a time and every command applies between steps; the step's
// readouts and pictures follow after the event. Only painting and an item
// view's own timers pass without waiting: the view and the map paint from
// Frame(). Inside a nested event loop (a modal dialog) and while a
// THoldSteps exists (a file command's progress, a movie being recorded),
// every tick is whole: its step runs on the UI thread.
//
// Only the UI thread calls it. A tick does not allocate per organism; the
// step itself is the document's.
#pragma once

#include "render/WorldFrame.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class TAppDocument;
class TStepThread;
class TOrg;
class TRegistryEx;
struct TSpecies;

// StepFailed names them only by pointer.
Q_DECLARE_OPAQUE_POINTER(TOrg*)
Q_DECLARE_OPAQUE_POINTER(TSpecies*)

// How the last tick spent its time, in milliseconds of TickCount.
struct TTickTimes {
    // The tick's length: Step + Draw + Other one after another; while steps
    // run beside the drawing, the time between the ends of the last two steps.
    uint32_t Total = 0;
    uint32_t Step = 0;  // the world's step
    uint32_t Draw = 0;  // redrawing the view and the map, at the tick before
    uint32_t Other = 0; // the readouts
};

class TSimulationRunner : public QObject {
    Q_OBJECT
public:
    // The interval between ticks, in milliseconds.
    static constexpr int MinInterval = 1;
    static constexpr int MaxInterval = 1000;
    static constexpr int SpeedStep = 100; // Quicken and Slow

    // Steps `document`, which must outlive every tick (see Shutdown).
    explicit TSimulationRunner(TAppDocument& document, QObject* parent = nullptr);
    // Waits for a step in progress.
    ~TSimulationRunner() override;

    // While one exists, no step runs beside other code: every tick waits for
    // its step. For work that runs the event loop by processEvents() while
    // it uses the world (the progress of a file command); made while no step
    // is in progress, as in any event handler.
    class THoldSteps {
    public:
        THoldSteps() { ++Holds; }
        ~THoldSteps() { --Holds; }
        THoldSteps(const THoldSteps&) = delete;
        THoldSteps& operator=(const THoldSteps&) = delete;
    };

    // The simulation runs: the next tick will come (by the timer, or right
    // after the step in progress), or a tick in progress will go on after it.
    bool Running() const { return RunningState; }
    // A tick is in progress on the UI thread (from its start to its end,
    // including the message processing at its end).
    bool TickInProgress() const { return InTick; }
    // A step runs on the step thread, or has ended and its tick not yet.
    bool StepInProgress() const { return Pending; }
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
    // One tick now, if the simulation is stopped and no tick is in progress
    // (a step requested meanwhile is simply not taken).
    void Step();
    // One whole tick now (the step, then what follows it), unless one is in
    // progress; the timer's ticks may run their step beside the drawing.
    void Tick();
    // Waits for the step in progress, if any, so that the world may be
    // used; its tick (readouts and pictures) follows with the step's notice.
    // Any event does this by itself (see above).
    void Settle();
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
    // The timer's handler: a tick whose step may run beside the drawing.
    void TimerTick();
    // Counts the step; `beside`: hands it to the step thread and the UI
    // thread goes on (the frame is held and events are watched), otherwise
    // the caller steps the world at once (StepWorld).
    void BeginStep(bool beside);
    // The step thread's notice that step `serial` ended.
    void StepDone(uint64_t serial);
    // Everything of a tick after its step; `chain`: the next step may start
    // beside the drawing.
    void FinishStep(bool chain);
    // The step has ended: the world is the UI thread's again.
    void Release();
    // Whether a step may run while the UI thread goes on.
    bool MayStepBeside() const;
    // On the step thread, or on the UI thread in a whole tick.
    void StepWorld();

    TAppDocument& Document;
    QTimer* Timer;
    std::unique_ptr<TStepThread> Worker;
    TWorldFrame WorldFrame;
    TWorldFrame StepFrame;      // taken by the step thread when its step ends
    bool FrameHeld = false;     // WorldFrame is what Frame() gives
    bool RunningState = false;  // see Running()
    bool InTick = false;        // a whole tick (Tick) is in progress
    bool Pending = false;       // a step runs on the step thread (or ended unwaited)
    bool Joined = false;        // a step was waited for, its tick is not finished
    bool NoticeWaiting = false; // its notice came during FinishStep
    bool Finishing = false;     // FinishStep is in progress
    bool Ended = false;         // Shutdown was called
    uint64_t Serial = 0;        // of the last step begun
    uint32_t LastStepEnd = 0;   // TickCount at the last step end a step beside followed; 0: none
    TTickTimes LastTimes;
    uint32_t LastDrawMs = 0; // the last drawing's, given with the next tick
    // What the step thread leaves for the tick, read after it has ended
    // (StepFrame as well).
    uint32_t StepMs = 0;
    QString Failure; // null: the step succeeded
    TOrg* FaultyOrg = nullptr;
    TSpecies* FaultySpecies = nullptr;

    static inline int Holds = 0; // THoldSteps alive
};
