/*
 * Turns the runner's tick ends into a rate text: a tick that leaves the simulation running passes
 * the clock's time to StepAt, and a stop clears the text through Stop.
 */
#include "ui/run/StepRate.h"

#include "ui/run/SimulationRunner.h"

#include <QLocale>

QString StepRateText(double stepsPerSecond) {
    // Written as a negation so that NaN gives an empty text too.
    if (!(stepsPerSecond > 0)) return {};
    const QLocale locale;
    const QString number = stepsPerSecond < 10 ? locale.toString(stepsPerSecond, 'f', 1)
                                               : locale.toString(qlonglong(stepsPerSecond + 0.5));
    return number + QString::fromUtf8(" kroků/s");
}

TStepRate::TStepRate(TSimulationRunner& runner, QObject* parent) : QObject(parent) {
    Clock.start();
    connect(&runner, &TSimulationRunner::TickEnded, this, [this](bool running) {
        if (running)
            StepAt(Clock.elapsed());
        else
            Stop();
    });
    connect(&runner, &TSimulationRunner::RunningChanged, this, [this](bool running) {
        if (!running) Stop();
    });
}

void TStepRate::StepAt(int64_t nowMs) {
    if (Since < 0) {
        // This tick only opens the measurement; its step ran before Since and is not counted.
        Since = nowMs;
        Steps = 0;
        return;
    }
    ++Steps;
    if (nowMs - Since < 1000) return;
    // Divides by the real span: 42 steps in 1050 ms give 40 a second.
    Publish(StepRateText(double(Steps) * 1000.0 / double(nowMs - Since)));
    Since = nowMs;
    Steps = 0;
}

void TStepRate::Stop() {
    Since = -1;
    Steps = 0;
    Publish(QString());
}

void TStepRate::Publish(const QString& text) {
    if (text == Shown) return;
    Shown = text;
    emit Changed(Shown);
}
