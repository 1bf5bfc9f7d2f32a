#include "ui/run/SimulationRunner.h"

#include "core/plugin/PluginError.h"
#include "document/AppDocument.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/widgets/TickCount.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

TSimulationRunner::TSimulationRunner(TAppDocument& document, QObject* parent)
    : QObject(parent), Document(document) {
    setObjectName("SimulationRunner");
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setTimerType(Qt::PreciseTimer);
    connect(Timer, &QTimer::timeout, this, &TSimulationRunner::Tick);
}

TSimulationRunner::~TSimulationRunner() = default;

bool TSimulationRunner::TimerActive() const {
    return Timer->isActive();
}

int TSimulationRunner::Interval() const {
    return Timer->interval();
}

void TSimulationRunner::Tick() {
    if (Ended) return;
    WasRunning = Timer->isActive();
    Timer->stop();
    InTick = true;

    QString failure;
    TOrg* faultyOrg = nullptr;
    TSpecies* faultySpecies = nullptr;
    LastTimes.Step = TickCount();
    try {
        Document.Step();
    } catch (const EPluginError& e) {
        failure = QString::fromUtf8(e.what());
        faultyOrg = e.Org;
        faultySpecies = e.Species;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    LastTimes.Step = TickCount() - LastTimes.Step;
    if (!failure.isNull()) {
        InTick = false;
        WasRunning = false;
        emit RunningChanged(false);
        emit StepFailed(faultyOrg, faultySpecies, failure);
        return;
    }

    LastTimes.Draw = TickCount();
    emit Stepped();
    LastTimes.Draw = TickCount() - LastTimes.Draw;

    LastTimes.Other = TickCount();
    emit Ticked();
    LastTimes.Other = TickCount() - LastTimes.Other;

    LastTimes.Total = LastTimes.Step + LastTimes.Draw + LastTimes.Other;
    emit TimesMeasured(LastTimes);
    emit TickEnded(WasRunning);

    // Commands that arrived meanwhile run here; a Run command only decides
    // the state the tick ends in (WasRunning).
    QCoreApplication::processEvents();

    InTick = false;
    if (WasRunning && !Ended) Timer->start();
    WasRunning = false;
}

void TSimulationRunner::Run() {
    if (InTick)
        WasRunning = !WasRunning;
    else if (Timer->isActive())
        Timer->stop();
    else if (!Ended)
        Timer->start();
    emit RunningChanged(Running());
}

void TSimulationRunner::SetRunning(bool running) {
    if (running && !Ended)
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
