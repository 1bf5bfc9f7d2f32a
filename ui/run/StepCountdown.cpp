/*
 * Counts down on the runner's TickEnded signal and stops the simulation from inside the last
 * counted tick.
 */
#include "ui/run/StepCountdown.h"

#include "ui/run/SimulationRunner.h"

TStepCountdown::TStepCountdown(TSimulationRunner& runner, QObject* parent)
    : QObject(parent), Runner(runner) {
    connect(&runner, &TSimulationRunner::TickEnded, this, [this](bool running) {
        if (Left <= 0) return;
        if (!running) {
            Left = 0;
            return;
        }
        // Run toggles, so it stops the simulation here; with Left at 1, this tick is the last.
        if (--Left == 0) Runner.Run();
    });
    connect(&runner, &TSimulationRunner::RunningChanged, this, [this](bool running) {
        if (!running) Left = 0;
    });
}

void TStepCountdown::Start(int64_t steps) {
    if (steps <= 0) return;
    if (!Runner.Running()) Runner.SetRunning(true);
    Left = steps;
}
