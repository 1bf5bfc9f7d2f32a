// TStepCountdown: "Spustit N kroků…" runs the simulation for exactly N
// steps and then stops it. It follows a TSimulationRunner by its signals and
// stops it with Run() from within the last tick, so that the tick ends
// stopped; a stop by the user or a failed step ends the countdown.
#pragma once

#include <QObject>

#include <cstdint>

class TSimulationRunner;

class TStepCountdown : public QObject {
    Q_OBJECT
public:
    explicit TStepCountdown(TSimulationRunner& runner, QObject* parent = nullptr);

    // Starts the simulation for `steps` (1 or more) steps from now.
    void Start(int64_t steps);
    // Steps still to be taken; 0 when no countdown runs.
    int64_t Remaining() const { return Left; }

private:
    TSimulationRunner& Runner;
    int64_t Left = 0;
};
