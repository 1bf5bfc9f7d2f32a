// The simulation runner by itself on a document without a window: the order
// of a tick's signals and its timings, steps beside the drawing, a failed
// step, the end of the runner; and the recovery schedule's arithmetic.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "document/AppDocument.h"
#include "tests/support/WorldCheck.h"
#include "ui/mainwindow/RecoverySchedule.h"

#include <QTest>
#include <QTimer>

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

TEST(SimulationRunnerTest, ATickStepsThenShowsAndMeasuresThenRedraws) {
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
              (std::vector<std::string>{"Ticked", "TimesMeasured", "TickEnded", "Stepped"}));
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

// At full speed the next step runs on the step thread while the pictures of
// the last one are drawn: they are drawn from the frame taken when that step
// ended, each step's once and in order, and any event first waits for the
// step in progress, so it finds the world between two steps (the step's own
// readouts and pictures follow after it).
TEST(SimulationRunnerTest, StepsRunBesideTheDrawingAndEventsWaitForThem) {
    TSpeciesFolder species({"Vornik"});
    TAppDocument document({}, species.Path(), 64, 64);
    TEnv& env = *document.Env;
    env.Generator().Seed(5);
    for (int i = 0; i < 40; ++i)
        env.AddUserOrg("Vornik", env.Random(64), env.Random(64));
    TSimulationRunner runner(document);
    runner.SetInterval(TSimulationRunner::MinInterval);

    std::vector<int32_t> drawn; // the frame's cycle at each drawing
    int32_t shownCycle = -1;    // the world's cycle at the last readouts
    int beside = 0;             // drawings with the next step under way
    int eventsChecked = 0;
    std::string problems;
    QObject posted; // takes the posted checks still waiting along when it goes
    QObject::connect(&runner, &TSimulationRunner::Ticked, [&] { shownCycle = env.Cycle; });
    QObject::connect(&runner, &TSimulationRunner::Stepped, [&] {
        const TWorldFrame& frame = runner.Frame();
        drawn.push_back(frame.Cycle);
        if (frame.Cycle != shownCycle) problems += "a frame other than the readouts'; ";
        const bool stepping = runner.StepInProgress();
        beside += stepping;
        // An event posted now runs once the step beside has ended at least.
        const int32_t expected = frame.Cycle + (stepping ? 1 : 0);
        QTimer::singleShot(0, &posted, [&, expected] {
            ++eventsChecked;
            if (runner.StepInProgress()) problems += "an event ran beside a step; ";
            // (Later steps may have come and gone before it.)
            if (env.Cycle < expected) problems += "an event saw the world in a step; ";
            if (const std::string bad = CheckWorld(env); !bad.empty()) problems += bad;
        });
    });
    runner.SetRunning(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.size() >= 30; }, 20000));
    runner.SetRunning(false);
    EXPECT_FALSE(runner.StepInProgress());
    // The picture of the last step follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn.back() == env.Cycle; }, 5000));
    EXPECT_EQ(problems, "");
    EXPECT_GT(beside, 0);
    EXPECT_GT(eventsChecked, 0);
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i], drawn[i - 1] + 1) << "drawing " << i;
    EXPECT_EQ(CheckWorld(env), "");
}

// While a movie is recorded (TWholeTicks) every tick ends its step before
// it returns; steps run beside the drawing again once that is over.
TEST(SimulationRunnerTest, WhileTicksAreWholeNoStepRunsBeside) {
    TSpeciesFolder species({"Vornik"});
    TAppDocument document({}, species.Path(), 32, 32);
    TEnv& env = *document.Env;
    env.AddUserOrg("Vornik", 3, 3);
    TSimulationRunner runner(document);
    runner.SetInterval(TSimulationRunner::MinInterval);
    int ticks = 0, beside = 0;
    QObject::connect(&runner, &TSimulationRunner::Stepped, [&] {
        ++ticks;
        beside += runner.StepInProgress();
    });
    runner.SetRunning(true);
    {
        const TWholeTicks whole(runner);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 5000));
        EXPECT_EQ(beside, 0);
        EXPECT_FALSE(runner.StepInProgress());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return beside > 0; }, 5000));
    runner.SetRunning(false);
    EXPECT_EQ(CheckWorld(env), "");
}

// A command that holds the world (a file command with its progress window,
// say) sees no step at all while it runs the event loop, neither beside nor
// whole; the readouts show the world it works on from its start (the step
// it waited for is shown first); the run goes on afterwards.
TEST(SimulationRunnerTest, WhileTheWorldIsHeldNoStepRuns) {
    TSpeciesFolder species({"Vornik"});
    TAppDocument document({}, species.Path(), 32, 32);
    TEnv& env = *document.Env;
    env.AddUserOrg("Vornik", 3, 3);
    TSimulationRunner runner(document);
    for (int interval : {TSimulationRunner::MinInterval, 5}) {
        runner.SetInterval(interval);
        int ticks = 0;
        int32_t shownCycle = -1;
        auto counting = QObject::connect(&runner, &TSimulationRunner::Ticked, [&] {
            ++ticks;
            shownCycle = env.Cycle;
        });
        runner.SetRunning(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
        {
            const TWorldHold hold(runner);
            EXPECT_TRUE(runner.WorldHeld());
            EXPECT_FALSE(runner.StepInProgress());
            EXPECT_TRUE(env.OwnedByCaller());
            const int32_t cycle = env.Cycle;
            EXPECT_EQ(shownCycle, cycle) << interval;
            const int shown = ticks;
            // The event loop runs, as in a progress window, through ten of the
            // runner's intervals: any tick due meanwhile would have come.
            int intervals = 0;
            QTimer probe;
            probe.setInterval(interval);
            QObject::connect(&probe, &QTimer::timeout, [&] { ++intervals; });
            probe.start();
            ASSERT_TRUE(QTest::qWaitFor([&] { return intervals >= 10; }, 5000)) << interval;
            EXPECT_EQ(env.Cycle, cycle) << interval;
            EXPECT_EQ(ticks, shown) << interval;
            EXPECT_EQ(CheckWorld(env), "");
        }
        const int32_t after = env.Cycle;
        // (Settle: the world is read between steps, as any event reads it.)
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                runner.Settle();
                return env.Cycle > after + 2;
            },
            5000))
            << interval;
        runner.SetRunning(false);
        QObject::disconnect(counting);
    }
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

// A step beside the drawing that fails is reported with the step's own
// notice, after the event that waited for it: never from inside that
// event's wait. An event that kills the failing organism first leaves the
// report naming no organism rather than a dead one.
TEST(SimulationRunnerTest, AFailureBesideIsReportedAfterTheEventThatWaited) {
    TSpeciesFolder species({"Vornik"});
    species.Add(ZYM_TEST_FAULT_ORG_DIR, "Porucha");
    TAppDocument document({}, species.Path(), 16, 16);
    TEnv& env = *document.Env;
    env.AddUserOrg("Porucha", 5, 5);
    TSimulationRunner runner(document);
    runner.SetInterval(TSimulationRunner::MinInterval);
    int failures = 0;
    TOrg* named = env.Orgs()[0];
    QString text;
    QObject::connect(&runner, &TSimulationRunner::StepFailed,
                     [&](TOrg* org, TSpecies* failing, const QString& message) {
                         ++failures;
                         named = org;
                         text = message;
                         EXPECT_STREQ(failing ? failing->Name.c_str() : "", "Porucha");
                     });
    runner.SetRunning(true);
    // The timer's tick hands the step to the step thread; its notice comes
    // in a later pass of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.StepInProgress() || failures > 0; }, 5000));
    ASSERT_EQ(failures, 0) << "the notice came in the same pass as the tick";
    runner.Settle(); // as an event does: the world is this thread's
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(env.OwnedByCaller());
    ASSERT_EQ(env.Orgs().size(), 1u);
    document.KillOrganism(env.Orgs()[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 5000));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(named, nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("Porucha"))) << text.toStdString();
    EXPECT_FALSE(runner.Running());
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
