#include "ui/run/SimulationRunner.h"

#include "core/plugin/PluginError.h"
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "core/world/OrgSnapshot.h"
#include "document/AppDocument.h"
#include "ui/run/StepThread.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/widgets/TickCount.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

TSimulationRunner::TSimulationRunner(TAppDocument& document, QObject* parent, bool sandboxed,
                                     std::vector<std::string> speciesFolders,
                                     std::string copyFolder)
    : QObject(parent), Document(document) {
    setObjectName("SimulationRunner");
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setTimerType(Qt::PreciseTimer);
    connect(Timer, &QTimer::timeout, this, &TSimulationRunner::TimerTick);
    Worker = std::make_unique<TStepThread>(
        [this] {
            if (!WholeStep) {
                StepBeside();
                return;
            }
            StepWorld();
            Document.Env->HandTo(UiThread);
        },
        sandboxed, std::move(speciesFolders), std::move(copyFolder));
    UiThread = std::this_thread::get_id();
}

void TSimulationRunner::RunOnStepThread(const std::function<void()>& job) {
    TEnv& env = *Document.Env;
    env.HandTo(Worker->ThreadId());
    Worker->Call([&] {
        // Handed back on the step thread, whatever the job did, so the world
        // is the UI thread's again when Call returns.
        struct TBack {
            TEnv& Env;
            std::thread::id To;
            ~TBack() { Env.HandTo(To); }
        } back{env, UiThread};
        job();
    });
}

TSimulationRunner::~TSimulationRunner() {
    Shutdown();
}

bool TSimulationRunner::TimerActive() const {
    return Timer->isActive();
}

int TSimulationRunner::Interval() const {
    return Timer->interval();
}

const TWorldFrame& TSimulationRunner::Frame() {
    if (!FrameHeld) WorldFrame.Capture(*Document.Env);
    return WorldFrame;
}

void TSimulationRunner::StepWorld() {
    TEnv& env = *Document.Env;
    const uint32_t start = TickCount();
    try {
        env.Step();
    } catch (const EPluginError& e) {
        Failure = QString::fromUtf8(e.what());
        FaultyOrg = e.Org;
        FaultySpecies = e.Species;
        // The organism is still in the world here (the step ended at it).
        if (FaultyOrg) FaultySerial = OrgSerial(*FaultyOrg);
    } catch (const std::exception& e) {
        Failure = QString::fromUtf8(e.what());
    }
    StepMs = TickCount() - start;
    // The pictures' copy of the world is taken here, off the UI thread:
    // nothing changes the world between now and the tick's end.
    if (Failure.isNull()) StepFrame.Capture(env);
}

void TSimulationRunner::StepBeside() {
    StepWorld();
    const uint64_t serial = Serial;
    Document.Env->HandTo(UiThread);
    // Nothing of the world after this: the UI thread may take it as soon as
    // the work is seen to end (TStepThread::Wait).
    NoticedSerial.store(serial, std::memory_order_release);
    QMetaObject::invokeMethod(this, "StepNoticed", Qt::QueuedConnection);
}

void TSimulationRunner::StepNoticed() {
    StepDone(NoticedSerial.load(std::memory_order_acquire));
}

void TSimulationRunner::StepWhole() {
    // Start and Wait order these plain stores with the step thread's reads.
    WholeStep = true;
    Document.Env->HandTo(Worker->ThreadId());
    Worker->RunOnOwnersProcessor();
    WholeStep = false;
}

bool TSimulationRunner::MayStep() const {
    return !Ended && WorldHolds == 0 && StepState == TStepState::Idle;
}

bool TSimulationRunner::MayStepBeside() const {
    return MayStep() && WholeTickHolds == 0 && QThread::currentThread()->loopLevel() <= 1 &&
           QCoreApplication::instance() != nullptr;
}

void TSimulationRunner::BeginStep(bool beside) {
    Document.CountStep();
    Failure = QString();
    FaultyOrg = nullptr;
    FaultySerial = 0;
    FaultySpecies = nullptr;
    ++Serial;
    Timer->stop();
    if (!beside) return; // the caller waits for the step (StepWhole)
    // What is painted while the step runs.
    if (!FrameHeld) WorldFrame.Capture(*Document.Env);
    FrameHeld = true;
    StepState = TStepState::Beside;
    QCoreApplication::instance()->installEventFilter(this);
    Document.Env->HandTo(Worker->ThreadId());
    Worker->Start();
}

void TSimulationRunner::StepDone(uint64_t serial) {
    if (serial != Serial || StepState == TStepState::Idle) return;
    if (Phase == TTickPhase::Showing || WorldHolds > 0) {
        // Inside the showing of the tick before (a message box, say), or
        // inside a command that holds the world: this tick (or the failure)
        // is shown when that ends.
        Settle();
        NoticeDeferred = true;
        return;
    }
    // Joined: an event has used the world since the step ended.
    const bool changed = StepState == TStepState::Joined;
    Settle();
    StepState = TStepState::Idle;
    FinishStep(true, changed);
}

void TSimulationRunner::PostDeferredNotice() {
    if (!NoticeDeferred || Phase == TTickPhase::Showing || WorldHolds > 0) return;
    NoticeDeferred = false;
    const uint64_t serial = Serial;
    QMetaObject::invokeMethod(
        this, [this, serial] { StepDone(serial); }, Qt::QueuedConnection);
}

void TSimulationRunner::Settle() {
    if (StepState != TStepState::Beside) return;
    Worker->Wait();
    Release();
    // The world is free for the event that waited; the step's tick (the
    // readouts and the pictures, or its failure) follows with the step's
    // notice, after that event, so the event waits for the step alone.
    StepState = TStepState::Joined;
}

void TSimulationRunner::Release() {
    FrameHeld = false;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

// The organism a failure named, if it is still in the world: an event that
// ran before the report may have killed it or replaced the world. Looked up
// by address among the listed organisms (a dead one's block may hold
// another organism by now), then by identity.
static TOrg* StillListed(const TEnv& env, TOrg* org, uint64_t serial) {
    if (!org) return nullptr;
    for (TOrg* listed : env.Orgs())
        if (listed == org) return org->Serial == serial ? org : nullptr;
    return nullptr;
}

void TSimulationRunner::FinishStep(bool chain, bool changed) {
    const uint32_t stepEnd = TickCount();
    LastTimes.Step = StepMs;
    if (!Failure.isNull()) {
        RunningState = false;
        Timer->stop();
        const QString failure = Failure;
        TOrg* org = StillListed(*Document.Env, FaultyOrg, FaultySerial);
        FaultyOrg = nullptr;
        emit RunningChanged(false);
        emit StepFailed(org, FaultySpecies, failure);
        return;
    }
    Phase = TTickPhase::Showing;
    // One copy of the world for every picture of this step, taken when the
    // step ended.
    if (changed)
        WorldFrame.Capture(*Document.Env);
    else
        std::swap(WorldFrame, StepFrame);
    FrameHeld = true;

    LastTimes.Other = TickCount();
    emit Ticked();
    LastTimes.Other = TickCount() - LastTimes.Other;
    LastTimes.Draw = LastDrawMs;
    const bool besidePrevious = LastStepEnd != 0 && chain;
    LastTimes.Total =
        besidePrevious ? stepEnd - LastStepEnd : LastTimes.Step + LastTimes.Draw + LastTimes.Other;
    emit TimesMeasured(LastTimes);
    emit TickEnded(RunningState);

    // The next step runs while this one is drawn.
    const bool next = chain && RunningState && Interval() <= MinInterval && MayStepBeside();
    if (next) BeginStep(true);
    LastStepEnd = next ? stepEnd : 0;

    // Told at the next tick: Times() stays what TimesMeasured gave.
    const uint32_t drawStart = TickCount();
    emit Stepped();
    LastDrawMs = TickCount() - drawStart;
    if (StepState != TStepState::Beside) FrameHeld = false;
    Phase = TTickPhase::None;
    if (chain && !next && RunningState && MayStep()) Timer->start();
    PostDeferredNotice();
}

void TSimulationRunner::TimerTick() {
    if (Phase != TTickPhase::None || !MayStep()) {
        // Ticks held back by a hold come when it goes (HoldsEnded); the
        // others with the step's notice.
        Timer->stop();
        return;
    }
    if (RunningState && Interval() <= MinInterval && MayStepBeside()) {
        BeginStep(true);
        return;
    }
    Tick();
}

void TSimulationRunner::Tick() {
    if (Ended || Phase == TTickPhase::Whole || WorldHolds > 0) return;
    // The tick of a step that ended comes first, then this one.
    Settle();
    if (StepState == TStepState::Joined && Phase == TTickPhase::None) {
        StepState = TStepState::Idle;
        NoticeDeferred = false;
        FinishStep(false, true);
    }
    if (!MayStep() || Phase != TTickPhase::None) return; // inside that tick's showing
    Timer->stop();
    Phase = TTickPhase::Whole;
    // Species code runs on the step thread only: the whole tick waits for
    // its step there (two thread wake-ups a tick).
    BeginStep(false);
    StepWhole();
    FinishStep(false, false);
    Phase = TTickPhase::Whole;

    // Commands that arrived meanwhile run here; a Run command only decides
    // whether the timer starts again.
    QCoreApplication::processEvents();

    Phase = TTickPhase::None;
    if (RunningState && MayStep()) Timer->start();
}

void TSimulationRunner::HoldsEnded() {
    PostDeferredNotice();
    if (RunningState && MayStep() && Phase == TTickPhase::None && !Timer->isActive())
        Timer->start();
}

TWorldHold::TWorldHold(TSimulationRunner& runner) : Runner(runner) {
    Runner.Settle();
    // The outermost hold shows the step it waited for first, so that what
    // the window shows while the command runs (its dialogs, its progress)
    // is the world the command works on.
    if (Runner.WorldHolds == 0) Runner.ShowOwedTick();
    ++Runner.WorldHolds;
}

void TSimulationRunner::ShowOwedTick() {
    if (StepState != TStepState::Joined || Phase != TTickPhase::None) return;
    StepState = TStepState::Idle;
    NoticeDeferred = false;
    FinishStep(false, true);
}

TWorldHold::~TWorldHold() {
    if (--Runner.WorldHolds == 0) Runner.HoldsEnded();
}

bool TSimulationRunner::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::SockAct:
    case QEvent::SockClose: break; // none of these reads the world
    case QEvent::MetaCall:
        if (watched == this) break; // the step's notice
        Settle();
        break;
    case QEvent::Timer:
        // An item view's own timers lay its items out and repaint them; the
        // items hold copies, and the species' names and colours the
        // delegates read are never changed by a step.
        if (qobject_cast<QAbstractItemView*>(watched)) break;
        Settle();
        break;
    default: Settle();
    }
    return false;
}

void TSimulationRunner::Run() {
    SetRunning(!RunningState);
}

void TSimulationRunner::SetRunning(bool running) {
    Settle();
    RunningState = running && !Ended;
    // During a whole tick only the state the tick ends in changes; a step's
    // tick still owed starts the timer when it is shown.
    if (Phase != TTickPhase::Whole) {
        if (RunningState && MayStep())
            Timer->start();
        else
            Timer->stop();
    }
    emit RunningChanged(Running());
}

void TSimulationRunner::Step() {
    if (Phase == TTickPhase::Whole || Running()) return;
    Tick();
}

void TSimulationRunner::SetInterval(int milliseconds) {
    const int interval = std::clamp(milliseconds, MinInterval, MaxInterval);
    if (interval == Timer->interval()) return;
    Timer->setInterval(interval);
    emit SpeedChanged(interval);
}

void TSimulationRunner::ShowState() {
    // The readouts read the world.
    Settle();
    emit Ticked();
    emit Refreshed();
}

void TSimulationRunner::Shutdown() {
    Ended = true;
    Timer->stop();
    // No signal any more: the windows may be going.
    Settle();
    StepState = TStepState::Idle;
}

void TSimulationRunner::LoadSettings(TRegistryEx& reg,
                                     const std::function<void(const QString&)>& note) {
    const bool running = reg.ReadBoolDef("Timer.Enabled", false);
    const int32_t interval = reg.ReadIntegerDef("Timer.Interval", 1);
    SetInterval(SensibleInterval(interval));
    if (Interval() != interval)
        note(QString::fromUtf8(
                 "Interval simulace %1 ms byl mimo rozsah 1 až 1000 ms; použito %2 ms.")
                 .arg(interval)
                 .arg(Interval()));
    SetRunning(running);
}

void TSimulationRunner::StoreSettings(TRegistryEx& reg) const {
    // Closing in the middle of a step still records a running simulation.
    reg.WriteBool("Timer.Enabled", Running());
    reg.WriteInteger("Timer.Interval", Interval());
}
