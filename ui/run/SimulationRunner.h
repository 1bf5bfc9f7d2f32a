// TSimulationRunner: runs the simulation of one document on a timer. It owns
// the timer, the running state, the speed (the timer's interval), the tick
// with its timings and the guard against a tick re-entering itself; every
// step of the world taken by the window goes through Tick. The windows learn
// what happened from its signals and never read the timer themselves.
//
// One tick, in this order: the step; Stepped (the pictures are redrawn:
// counted as draw time); Ticked (the readouts: graph, selected organism,
// counts: counted as other time); TimesMeasured; TickEnded; then the
// messages that arrived meanwhile are processed, and the timer is started
// again if the simulation is to go on running. A step that fails stops the
// simulation: RunningChanged and StepFailed instead of everything after the
// step (the receiver of StepFailed shows the world).
//
// Only the UI thread calls it. A tick does not allocate per organism; the
// step itself is the document's.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QTimer;
class TAppDocument;
class TOrg;
class TRegistryEx;
struct TSpecies;

// StepFailed names them only by pointer.
Q_DECLARE_OPAQUE_POINTER(TOrg*)
Q_DECLARE_OPAQUE_POINTER(TSpecies*)

// How the last tick spent its time, in milliseconds of TickCount.
struct TTickTimes {
    uint32_t Total = 0; // Step + Draw + Other
    uint32_t Step = 0;  // the world's step
    uint32_t Draw = 0;  // redrawing the view and the map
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
    ~TSimulationRunner() override;

    // The simulation runs: the timer is on, or a tick in progress will
    // start it again when it ends.
    bool Running() const { return InTick ? WasRunning : TimerActive(); }
    // A tick is in progress (from its start to its end, including the
    // message processing at its end).
    bool TickInProgress() const { return InTick; }
    // The timer waits for the next tick (off during a tick).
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
    // The timer's handler: one step and what follows it (see above).
    void Tick();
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
    // A successful tick is over; `running` tells whether the simulation goes on.
    void TickEnded(bool running);
    // The step stopped at an organism whose species failed (`org` and
    // `species` null when the failure was not a species' own); the world is
    // consistent and the simulation stopped.
    void StepFailed(TOrg* org, TSpecies* species, const QString& text);

private:
    TAppDocument& Document;
    QTimer* Timer;
    bool InTick = false;
    bool WasRunning = false; // during a tick: the state the tick ends in
    bool Ended = false;      // Shutdown was called
    TTickTimes LastTimes;
};
