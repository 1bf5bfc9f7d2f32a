// The simulation runner by itself on a document without a window: the order
// of a tick's signals and its timings, a failed step, the end of the runner;
// and the recovery schedule's arithmetic.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "document/AppDocument.h"
#include "tests/support/WorldCheck.h"
#include "ui/mainwindow/RecoverySchedule.h"

#include <string>
#include <vector>

namespace {

struct TRecorder {
    std::vector<std::string> Signals;
    void Watch(TSimulationRunner& runner) {
        auto note = [this](const char* name) { return [this, name] { Signals.push_back(name); }; };
        QObject::connect(&runner, &TSimulationRunner::Stepped, note("Stepped"));
        QObject::connect(&runner, &TSimulationRunner::Ticked, note("Ticked"));
        QObject::connect(&runner, &TSimulationRunner::TimesMeasured, note("TimesMeasured"));
        QObject::connect(&runner, &TSimulationRunner::TickEnded, note("TickEnded"));
        QObject::connect(&runner, &TSimulationRunner::RunningChanged, note("RunningChanged"));
        QObject::connect(&runner, &TSimulationRunner::StepFailed, note("StepFailed"));
        QObject::connect(&runner, &TSimulationRunner::Refreshed, note("Refreshed"));
    }
};

TEST(SimulationRunnerTest, ATickStepsThenRedrawsThenShowsAndMeasures) {
    TSpeciesFolder species({"Vornik"});
    TAppDocument document({}, species.Path(), 16, 16);
    TEnv& env = *document.Env;
    env.AddUserOrg("Vornik", 3, 3);
    TSimulationRunner runner(document);
    TRecorder recorder;
    recorder.Watch(runner);

    runner.Step();
    EXPECT_EQ(env.Cycle, 1);
    EXPECT_EQ(recorder.Signals,
              (std::vector<std::string>{"Stepped", "Ticked", "TimesMeasured", "TickEnded"}));
    const TTickTimes& t = runner.Times();
    EXPECT_EQ(t.Total, t.Step + t.Draw + t.Other);
    EXPECT_FALSE(runner.Running());
    EXPECT_FALSE(runner.TickInProgress());

    recorder.Signals.clear();
    runner.ShowState();
    EXPECT_EQ(recorder.Signals, (std::vector<std::string>{"Ticked", "Refreshed"}));

    // Ended, it takes no step and starts no timer.
    runner.Shutdown();
    runner.Step();
    runner.Run();
    EXPECT_EQ(env.Cycle, 1);
    EXPECT_FALSE(runner.TimerActive());
    EXPECT_EQ(CheckWorld(env), "");
}

TEST(SimulationRunnerTest, AFailedStepStopsAndNamesTheOrganism) {
    TSpeciesFolder species({"Vornik"});
    species.Add(ZYM_TEST_FAULT_ORG_DIR, "Porucha");
    TAppDocument document({}, species.Path(), 16, 16);
    TEnv& env = *document.Env;
    env.AddUserOrg("Porucha", 5, 5);
    TSimulationRunner runner(document);
    TRecorder recorder;
    recorder.Watch(runner);
    TOrg* failed = nullptr;
    QString text;
    QObject::connect(&runner, &TSimulationRunner::StepFailed,
                     [&](TOrg* org, TSpecies*, const QString& message) {
                         failed = org;
                         text = message;
                     });

    runner.SetRunning(true);
    runner.Tick();
    EXPECT_EQ(recorder.Signals,
              (std::vector<std::string>{"RunningChanged", "RunningChanged", "StepFailed"}));
    ASSERT_NE(failed, nullptr);
    EXPECT_STREQ(failed->Species, "Porucha");
    EXPECT_TRUE(text.contains(QStringLiteral("Porucha"))) << text.toStdString();
    EXPECT_FALSE(runner.Running());
    EXPECT_FALSE(runner.TimerActive());
    EXPECT_EQ(CheckWorld(env), "");
}

// Ticks `count` times, `gap` ms apart from `start`; returns whether the last was due.
bool TickEvery(TRecoverySchedule& schedule, int count, uint32_t gap, uint32_t start = 0) {
    bool due = false;
    for (int i = 0; i < count; ++i)
        due = schedule.Tick(true, start + uint32_t(i) * gap);
    return due;
}

TEST(RecoveryScheduleTest, CountsOnlyRunningTimeUpToTheLongestGap) {
    TRecoverySchedule schedule;                  // 2 minutes
    EXPECT_FALSE(TickEvery(schedule, 3, 15000)); // a gap over 5 s counts as 5 s
    EXPECT_EQ(schedule.RunTime, 10000u);
    schedule.Tick(false, 50000); // stopped: the next running tick starts a new count
    schedule.Tick(true, 52000);
    EXPECT_EQ(schedule.RunTime, 10000u);
    // 22 more gaps of 5 s make the two minutes, and the count starts again.
    EXPECT_TRUE(TickEvery(schedule, 22, 5000, 57000));
    EXPECT_EQ(schedule.RunTime, 0u);

    TRecoverySchedule wrapping;
    EXPECT_FALSE(TickEvery(wrapping, 2, 0x1100, 0xFFFFF000u)); // TickCount wraps around
    EXPECT_EQ(wrapping.RunTime, 0x1100u);

    TRecoverySchedule never;
    never.Interval = 0; // only after errors
    EXPECT_FALSE(TickEvery(never, 100, 5000));
}

} // namespace
