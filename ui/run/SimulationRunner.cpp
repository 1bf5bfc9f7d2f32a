#include "ui/run/SimulationRunner.h"

#include "core/plugin/PluginError.h"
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

TSimulationRunner::TSimulationRunner(TAppDocument& document, QObject* parent)
    : QObject(parent), Document(document) {
    setObjectName("SimulationRunner");
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setTimerType(Qt::PreciseTimer);
    connect(Timer, &QTimer::timeout, this, &TSimulationRunner::TimerTick);
    Worker = std::make_unique<TStepThread>([this] { StepWorld(); });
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
    const uint32_t start = TickCount();
    try {
        Document.Env->Step();
    } catch (const EPluginError& e) {
        Failure = QString::fromUtf8(e.what());
        FaultyOrg = e.Org;
        FaultySpecies = e.Species;
    } catch (const std::exception& e) {
        Failure = QString::fromUtf8(e.what());
    }
    StepMs = TickCount() - start;
    // The pictures' copy of the world is taken here, off the UI thread:
    // nothing changes the world between now and the tick's end.
    if (Failure.isNull()) StepFrame.Capture(*Document.Env);
    const uint64_t serial = Serial;
    QMetaObject::invokeMethod(
        this, [this, serial] { StepDone(serial); }, Qt::QueuedConnection);
}

bool TSimulationRunner::MayStepBeside() const {
    return Holds == 0 && QThread::currentThread()->loopLevel() <= 1 &&
           QCoreApplication::instance() != nullptr;
}

void TSimulationRunner::BeginStep(bool beside) {
    Document.CountStep();
    Failure = QString();
    FaultyOrg = nullptr;
    FaultySpecies = nullptr;
    ++Serial;
    Pending = true;
    Timer->stop();
    if (!beside) return; // the caller steps the world itself
    // What is painted while the step runs.
    if (!FrameHeld) WorldFrame.Capture(*Document.Env);
    FrameHeld = true;
    QCoreApplication::instance()->installEventFilter(this);
    Worker->Start();
}

void TSimulationRunner::StepDone(uint64_t serial) {
    if (serial != Serial || !(Pending || Joined)) return;
    if (Finishing) {
        // Inside the drawing of the tick before (a message box, say): the
        // tick is finished when that drawing ends.
        NoticeWaiting = true;
        return;
    }
    Worker->Wait();
    FinishStep(true);
}

void TSimulationRunner::Settle() {
    if (!Pending) return;
    Worker->Wait();
    Release();
    // The world is free for the event that waited; the step's tick (the
    // readouts and the pictures) follows with the step's notice, after
    // that event, so the event waits for the step alone. A failure is
    // reported at once, while the organism it names still lives; inside
    // the drawing of the tick before, which cannot be interrupted, it is
    // reported later without naming one.
    Joined = true;
    if (Failure.isNull()) return;
    if (!Finishing) {
        FinishStep(false);
        return;
    }
    FaultyOrg = nullptr;
    FaultySpecies = nullptr;
}

void TSimulationRunner::Release() {
    Pending = false;
    FrameHeld = false;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void TSimulationRunner::FinishStep(bool chain) {
    // An event that ran between the step's end and now may have changed
    // the world: the pictures show it as it is.
    const bool changed = Joined;
    Joined = false;
    Release();
    const uint32_t stepEnd = TickCount();
    LastTimes.Step = StepMs;
    if (!Failure.isNull()) {
        RunningState = false;
        Timer->stop();
        const QString failure = Failure;
        emit RunningChanged(false);
        emit StepFailed(FaultyOrg, FaultySpecies, failure);
        return;
    }
    Finishing = true;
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
    const bool next =
        chain && RunningState && !Ended && Interval() <= MinInterval && MayStepBeside();
    if (next) BeginStep(true);
    LastStepEnd = next ? stepEnd : 0;

    // Told at the next tick: Times() stays what TimesMeasured gave.
    const uint32_t drawStart = TickCount();
    emit Stepped();
    LastDrawMs = TickCount() - drawStart;
    if (!Pending) FrameHeld = false;
    Finishing = false;
    if (chain && !next && RunningState && !Ended && !Pending) Timer->start();
    if (NoticeWaiting) {
        NoticeWaiting = false;
        const uint64_t serial = Serial;
        QMetaObject::invokeMethod(
            this, [this, serial] { StepDone(serial); }, Qt::QueuedConnection);
    }
}

void TSimulationRunner::TimerTick() {
    if (Ended || InTick || Pending || Joined) return;
    if (RunningState && Interval() <= MinInterval && MayStepBeside()) {
        Timer->stop();
        BeginStep(true);
        return;
    }
    Tick();
}

void TSimulationRunner::Tick() {
    if (Ended || InTick) return;
    Settle();
    if (Joined) FinishStep(false); // the tick of a step that ended, first
    if (Pending) return;           // inside that tick's drawing
    Timer->stop();
    InTick = true;
    // A whole tick steps on this thread: handing the step to the step
    // thread only to wait for it costs two thread wake-ups a tick.
    BeginStep(false);
    StepWorld();
    FinishStep(false);

    // Commands that arrived meanwhile run here; a Run command only decides
    // whether the timer starts again.
    QCoreApplication::processEvents();

    InTick = false;
    if (RunningState && !Ended) Timer->start();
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
    Settle();
    RunningState = !RunningState && !Ended;
    if (!InTick) {
        if (RunningState && !Pending)
            Timer->start();
        else
            Timer->stop();
    }
    emit RunningChanged(Running());
}

void TSimulationRunner::SetRunning(bool running) {
    Settle();
    RunningState = running && !Ended;
    if (RunningState && !InTick && !Pending)
        Timer->start();
    else
        Timer->stop();
    emit RunningChanged(Running());
}

void TSimulationRunner::Step() {
    if (InTick || Running()) return;
    Tick();
}

void TSimulationRunner::SetInterval(int milliseconds) {
    const int interval = std::clamp(milliseconds, MinInterval, MaxInterval);
    if (interval == Timer->interval()) return;
    Timer->setInterval(interval);
    emit SpeedChanged(interval);
}

void TSimulationRunner::ShowState() {
    emit Ticked();
    emit Refreshed();
}

void TSimulationRunner::Shutdown() {
    Ended = true;
    Timer->stop();
    Joined = false;
    if (!Pending) return;
    // No signal any more: the windows may be going.
    Worker->Wait();
    Release();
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
