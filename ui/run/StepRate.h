// TStepRate: the simulation's speed in steps per second, measured over about
// a second of ticks, for the status bar. It follows a TSimulationRunner by
// its signals (TickEnded, RunningChanged) and touches nothing of it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>

class TSimulationRunner;

// "42 kroků/s"; below 10 steps a second with one decimal in the user's
// locale ("2,5 kroků/s"); empty for a rate of 0 or less.
QString StepRateText(double stepsPerSecond);

class TStepRate : public QObject {
    Q_OBJECT
public:
    explicit TStepRate(TSimulationRunner& runner, QObject* parent = nullptr);

    // A tick ended at `nowMs` (milliseconds of a steady clock): once a
    // second or more has passed since the first counted tick, the rate of
    // the steps since then is published and counting starts again.
    void StepAt(int64_t nowMs);
    // The simulation stopped: the rate is cleared.
    void Stop();
    const QString& Text() const { return Shown; }

signals:
    void Changed(const QString& text);

private:
    void Publish(const QString& text);
    QElapsedTimer Clock;
    int64_t Since = -1; // the first counted tick's time; -1 before it
    int64_t Steps = 0;  // steps ended after Since
    QString Shown;
};
