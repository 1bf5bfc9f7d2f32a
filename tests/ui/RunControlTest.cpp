// Running and stepping on the timer, the speed controls and a failing step.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "tests/support/WorldCheck.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/view/MapView.h"

#include <QAction>
#include <QImage>
#include <QSlider>
#include <QTest>
#include <QTimer>

// Drives the window through its actions, keys and speed slider, and checks the outcome on the
// runner, the world, the status panels and the state of the actions. Each test starts the window
// before it touches Form. One Run command both starts and stops, so the same trigger or F9 appears
// at both ends of a run. Steps of a running simulation come through the event loop and are awaited
// with a time limit, while the effect of a single step is checked as soon as its trigger returns.
TEST_F(MainFormTest, SpeedTrackMapsToTheInterval) {
    Start();
    // The interval is 1001 minus the slider position: 501 gives 500 ms, and the ends 1000 and 1
    // give 1 ms and 1000 ms. At an end only the action that leads away from it stays enabled.
    const struct {
        int Position, Interval;
        bool Quicken, Slow;
    } cases[] = {{1000, 1, false, true}, {1, 1000, true, false}, {501, 500, true, true}};
    for (const auto& c : cases) {
        SpeedTrack()->setValue(c.Position);
        EXPECT_EQ(Form->Runner().Interval(), c.Interval);
        EXPECT_EQ(Action("QuickenItem")->isEnabled(), c.Quicken) << c.Position;
        EXPECT_EQ(Action("SlowItem")->isEnabled(), c.Slow) << c.Position;
    }
}

TEST_F(MainFormTest, QuickenAndSlowSequences) {
    Start();
    SpeedTrack()->setValue(1); // 1000 ms
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        Action("QuickenItem")->trigger();
        seen.push_back(Form->Runner().Interval());
        // The slider has to follow the action as well as lead it: after the first trigger the
        // interval is 900 and the position 101.
        EXPECT_EQ(SpeedTrack()->value(), 1001 - Form->Runner().Interval());
    }
    // Each trigger takes off 100 ms. The tenth would go from 100 to 0, so it is held at the
    // minimum of 1.
    EXPECT_EQ(seen, (std::vector<int>{900, 800, 700, 600, 500, 400, 300, 200, 100, 1}));
    EXPECT_FALSE(Action("QuickenItem")->isEnabled());
    Action("QuickenItem")->trigger();
    EXPECT_EQ(Form->Runner().Interval(), 1);
    // Slowing adds 100 to the 1 ms it finds and gives 101. The sequence does not return to the
    // round values it came down through.
    Action("SlowItem")->trigger();
    EXPECT_EQ(Form->Runner().Interval(), 101);

    // Less than a whole step is left near either end, so the result is cut to the limit: 950 + 100
    // gives 1000, and below 50 - 100 gives 1.
    SpeedTrack()->setValue(1001 - 950);
    Action("SlowItem")->trigger();
    EXPECT_EQ(Form->Runner().Interval(), 1000);
    SpeedTrack()->setValue(1001 - 50);
    Action("QuickenItem")->trigger();
    EXPECT_EQ(Form->Runner().Interval(), 1);
}

TEST_F(MainFormTest, F8StepsAndF9RunsAndStops) {
    Start();
    Env().AddUserOrg("Vornik", 10, 10);
    Form->activateWindow();
    // Shortcuts are matched against the active window, so the key clicks below have to wait until
    // this window is the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

    QTest::keyClick(Form.get(), Qt::Key_F8);
    EXPECT_EQ(Env().Cycle, 1);
    EXPECT_EQ(Form->StatusPanels().Panel(0).Text, QStringLiteral("Cyklus: 1"));
    EXPECT_EQ(Form->StatusPanels().Panel(1).Text,
              QString::fromUtf8("Organismů: ") + QString::number(qsizetype(Env().Orgs().size())));
    EXPECT_FALSE(Form->Runner().TimerActive());

    // QIcon has no comparison of its own, so the icons are compared as drawn pixels. This image is
    // taken before the start and serves again after the stop.
    const QImage stoppedIcon = Action("RunBtn")->icon().pixmap(16).toImage();
    QTest::keyClick(Form.get(), Qt::Key_F9);
    EXPECT_TRUE(Form->Runner().TimerActive());
    EXPECT_NE(Action("RunBtn")->icon().pixmap(16).toImage(), stoppedIcon); // "pause"
    EXPECT_TRUE(Action("RunItem")->isChecked());
    EXPECT_TRUE(Action("RunBtn")->isChecked());
    EXPECT_EQ(Action("RunItem")->text(), QString::fromUtf8("&Zastavit"));
    EXPECT_EQ(Action("RunItem")->statusTip(), QString::fromUtf8("Zastaví simulaci."));
    EXPECT_FALSE(Action("StepItem")->isEnabled());
    EXPECT_FALSE(Action("StepBtn")->isEnabled());
    // The world is read between steps only: it may be stepped on another thread.
    int32_t shown = 0;
    QObject::connect(&Form->Runner(), &TSimulationRunner::TickEnded, Form.get(),
                     [&] { shown = Env().Cycle; });
    // F8 left the world at cycle 1, so reaching 5 takes at least four further cycles. The
    // condition reads only the copy made when a tick ended, not the world itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown >= 5; }, 5000));

    QTest::keyClick(Form.get(), Qt::Key_F9);
    EXPECT_FALSE(Form->Runner().TimerActive());
    EXPECT_FALSE(Action("RunItem")->isChecked());
    EXPECT_EQ(Action("RunItem")->text(), QString::fromUtf8("&Spustit"));
    EXPECT_EQ(Action("RunBtn")->toolTip(), QStringLiteral("Spustit"));
    EXPECT_EQ(Action("RunBtn")->icon().pixmap(16).toImage(), stoppedIcon);
    EXPECT_TRUE(Action("StepItem")->isEnabled());
    const int32_t stoppedAt = Env().Cycle;
    // No step comes after the stop.
    EXPECT_FALSE(QTest::qWaitFor([&] { return Env().Cycle != stoppedAt; }, 30));
    QTest::keyClick(Form.get(), Qt::Key_F8);
    EXPECT_EQ(Env().Cycle, stoppedAt + 1);
}

TEST_F(MainFormTest, RunDuringATickDecidesHowTheTickEnds) {
    Start();
    // A Run command posted while a running tick ends stops the simulation
    // between two steps: after that tick, or after the step that began
    // beside its drawing; no step starts after it.
    auto runAt = QObject::connect(&Form->Runner(), &TSimulationRunner::TimesMeasured, [&] {
        // The zero timer posts the command to the event loop instead of running it inside the
        // signal's handler, so it arrives at whatever point next handles events.
        if (Env().Cycle == 3) QTimer::singleShot(0, Action("RunItem"), &QAction::trigger);
    });
    Action("RunItem")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form->Runner().Running(); }, 5000));
    // This has to hold before the world is read below, since a step still under way could be
    // changing it.
    EXPECT_FALSE(Form->Runner().StepInProgress());
    const int32_t stoppedAt = Env().Cycle;
    EXPECT_TRUE(stoppedAt == 3 || stoppedAt == 4) << stoppedAt;
    // No step comes after the stop.
    EXPECT_FALSE(QTest::qWaitFor([&] { return Env().Cycle != stoppedAt; }, 30));
    EXPECT_EQ(CheckWorld(Env()), "");
    EXPECT_FALSE(Form->Runner().TimerActive());
    EXPECT_FALSE(Action("RunItem")->isChecked());
    EXPECT_TRUE(Action("StepItem")->isEnabled());

    // One arriving during a single step starts the simulation when the step ends.
    QObject::disconnect(runAt);
    runAt = QObject::connect(&Form->Runner(), &TSimulationRunner::TimesMeasured, [&] {
        // With stoppedAt at 3 this fires at cycle 4, the end of the one step triggered below.
        if (Env().Cycle == stoppedAt + 1)
            QTimer::singleShot(0, Action("RunItem"), &QAction::trigger);
    });
    Action("StepItem")->trigger();
    // There is no wait between the trigger and these checks, so the posted command has to be
    // handled before the step's trigger returns.
    EXPECT_TRUE(Form->Runner().TimerActive());
    EXPECT_TRUE(Action("RunItem")->isChecked());
    EXPECT_FALSE(Action("StepItem")->isEnabled());
    QObject::disconnect(runAt);
    Action("RunItem")->trigger();
    EXPECT_FALSE(Form->Runner().Running());
}

TEST_F(MainFormTest, FailingStepStopsAndShowsTheError) {
    // The folder has to be filled before StartIn, which is given its path. It holds a working
    // species beside the one that fails.
    Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{"Vornik"});
    Species->Add(ZYM_TEST_FAULT_ORG_DIR, "Porucha");
    StartIn(Species->Path());
    Env().AddUserOrg("Vornik", 3, 3);
    Env().AddUserOrg("Porucha", 5, 5);

    Action("RunItem")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Errors.isEmpty(); }, 5000));
    EXPECT_TRUE(Form->Errors.first().contains(QStringLiteral("Porucha")))
        << Form->Errors.first().toStdString();
    // Nothing is awaited after the error was seen, so by then the runner has to be stopped and the
    // actions back in their stopped state.
    EXPECT_FALSE(Form->Runner().TimerActive());
    EXPECT_FALSE(Form->Runner().Running());
    EXPECT_FALSE(Action("RunItem")->isChecked());
    EXPECT_FALSE(Action("RunBtn")->isChecked());
    EXPECT_EQ(Action("RunItem")->text(), QString::fromUtf8("&Spustit"));
    EXPECT_TRUE(Action("StepItem")->isEnabled());
    // No second error comes.
    EXPECT_FALSE(QTest::qWaitFor([&] { return Form->Errors.size() != 1; }, 30));

    // The world stays open: a single step fails the same way, once.
    Action("StepItem")->trigger();
    EXPECT_EQ(Form->Errors.size(), 2);
    EXPECT_FALSE(Form->Runner().Running());
    // The panel is compared with the world's own count, not a fixed number, so the check holds
    // whatever the failed step did to the organisms.
    EXPECT_EQ(Form->StatusPanels().Panel(1).Text,
              QString::fromUtf8("Organismů: ") + QString::number(qsizetype(Env().Orgs().size())));
}
