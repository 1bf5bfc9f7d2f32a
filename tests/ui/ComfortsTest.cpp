// The comforts around the original commands: zoom to fit and about the
// pointer, the steps-per-second panel, running N steps and the recent files.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "tests/support/WorldCheck.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/StepRate.h"
#include "ui/view/EnvView.h"
#include "ui/view/ZoomArithmetic.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLocale>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

// The fit is the largest power of two from 1 to 64 at which both sides fit. A 100x50 world fills
// 800x400 at 8, but one pixel less in width drops it to 4. A 1x1 world stops at 64, and 256x256 in
// 100x100 stays at 1 although it does not fit.
TEST(ZoomArithmetic, FitScaleAndPointZoom) {
    const struct {
        int32_t EnvW, EnvH, BoxW, BoxH, Scale;
    } fits[] = {{256, 256, 600, 500, 1}, {100, 50, 800, 400, 8},  {100, 50, 799, 400, 4},
                {1, 1, 1000, 1000, 64},  {256, 256, 100, 100, 1}, {10, 200, 640, 400, 2}};
    for (const auto& c : fits)
        EXPECT_EQ(FitScale(c.EnvW, c.EnvH, c.BoxW, c.BoxH), c.Scale)
            << c.EnvW << "x" << c.EnvH << " in " << c.BoxW << "x" << c.BoxH;
    // The cell under the point stays put when the new scroll is (Pos + Point) * New / Old - Point.
    // From 8 to 16 with scroll 50 and point 100 that is 150 * 2 - 100 = 200, and the way back
    // gives 300 / 2 - 100 = 50.
    const struct {
        int32_t Pos, Point, Old, New, Result;
    } points[] = {
        {0, 100, 8, 16, 100}, {50, 100, 8, 16, 200}, {200, 100, 16, 8, 50}, {0, 0, 4, 8, 0}};
    for (const auto& c : points)
        EXPECT_EQ(PointZoomScroll(c.Pos, c.Point, c.Old, c.New), c.Result)
            << c.Pos << " + " << c.Point << " from " << c.Old << " to " << c.New;
}

TEST(StepRate, Text) {
    // Larger numbers and fractions are formatted through the locale, as its group and decimal
    // signs differ between systems. A rate of 0 gives no text at all.
    const QLocale locale;
    EXPECT_EQ(StepRateText(42.4), QString::fromUtf8("42 kroků/s"));
    EXPECT_EQ(StepRateText(1234), locale.toString(1234) + QString::fromUtf8(" kroků/s"));
    EXPECT_EQ(StepRateText(2.5), locale.toString(2.5, 'f', 1) + QString::fromUtf8(" kroků/s"));
    EXPECT_EQ(StepRateText(0), QString());
}

TEST_F(MainFormTest, StepRateCountsASecondOfTicksAndClearsWhenStopped) {
    Start();
    TStepRate rate(Form->Runner());
    rate.StepAt(1000); // the first tick only starts the count
    // These are 49 ticks, from 1020 to 1980, and less than a second has passed, so there is no
    // text yet. The tick at 2000 is the 50th and completes the second, which gives 50 steps.
    for (int64_t t = 1020; t < 2000; t += 20)
        rate.StepAt(t);
    EXPECT_EQ(rate.Text(), QString());
    rate.StepAt(2000);
    EXPECT_EQ(rate.Text(), QString::fromUtf8("50 kroků/s"));
    rate.Stop();
    EXPECT_EQ(rate.Text(), QString());
    // The window's panel after "Zvětšení" is empty while stopped.
    EXPECT_EQ(Form->StatusBar->Panel(3).Text, QString());
}

TEST_F(MainFormTest, FitWorldShowsTheWholeWorld) {
    Start();
    const QList<QAction*> view = Form->ViewMenu->actions();
    ASSERT_GE(view.indexOf(Form->FitWorldItem), 1);
    EXPECT_EQ(view[view.indexOf(Form->FitWorldItem) - 1], Form->ZoomMenu->menuAction());
    // Starting at the largest scale makes the command find the fit itself and not merely keep a
    // scale that happened to suit.
    Form->SetScale(64);
    Form->FitWorldItem->trigger();
    const int32_t scale = Form->View->Scale();
    // This is the viewport's size without scroll bars, so bars needed at scale 64 do not make the
    // box look smaller than the space a fitted world gets.
    const QSize box = Form->View->maximumViewportSize();
    EXPECT_LE(Env().Width * scale, box.width());
    EXPECT_LE(Env().Height * scale, box.height());
    // Below the top scale the next doubling must overflow at least one side, which proves that the
    // fit is the largest one.
    if (scale < 64)
        EXPECT_TRUE(Env().Width * scale * 2 > box.width() ||
                    Env().Height * scale * 2 > box.height());
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(MainFormTest, CtrlWheelZoomsAboutThePointer) {
    Start();
    Form->SetScale(4);
    Form->View->SetPositions(0, 0);
    QWidget* port = Form->View->viewport();
    // The point is off centre in both directions, so zooming about the middle of the view or its
    // corner would move the cell.
    const QPoint at(port->width() / 2 + 17, port->height() / 3);
    // CellAt takes a position within the whole picture, so the scroll offsets are added to the
    // viewport point.
    const QPoint cellBefore =
        Form->View->CellAt(at + QPoint(Form->View->HorzPosition(), Form->View->VertPosition()));
    QWheelEvent wheel(QPointF(at), QPointF(port->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    EXPECT_EQ(Form->View->Scale(), 8); // towards the user: zoom in, as before
    const QPoint cellAfter =
        Form->View->CellAt(at + QPoint(Form->View->HorzPosition(), Form->View->VertPosition()));
    EXPECT_EQ(cellAfter, cellBefore);
}

TEST_F(MainFormTest, RunStepsTakesExactlyThatManyStepsAndStops) {
    Start();
    const QList<QAction*> simulation = Form->SimulationMenu->actions();
    EXPECT_EQ(simulation.indexOf(Form->RunStepsItem), simulation.indexOf(Form->StepItem) + 1);
    Form->SpeedTrack->setValue(1000); // 1 ms
    const int64_t before = Env().Cycle;
    // The answer is queued before trigger(), which waits inside the input dialog until it is
    // accepted.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setIntValue(7);
        dialog->accept();
    });
    Form->RunStepsItem->trigger();
    QElapsedTimer clock;
    clock.start();
    // The steps need a running event loop, so events are pumped here; the ten-second limit turns a
    // run that never stops into a failure instead of a hang.
    while (Form->Running() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(Form->Running());
    EXPECT_EQ(Env().Cycle, before + 7);
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(MainFormTest, RecentFilesRememberSavedWorldsAndOpenThem) {
    Start();
    QTemporaryDir dir;
    const QString first = dir.filePath("prvni.env"), second = dir.filePath("druhy & treti.env");
    Form->SaveNames = {first};
    Form->FileSaveAs();
    // One step between the saves makes the two files differ in Cycle, which later tells which of
    // them was opened.
    Form->SimulationStep();
    Form->SaveNames = {second};
    Form->FileSaveAs();
    EXPECT_EQ(Form->RecentFiles, (QStringList{second, first}));
    const QList<QAction*> items = Form->RecentMenu->actions();
    ASSERT_EQ(items.size(), 2);
    // The first & marks the digit as the shortcut, and the one in the file name is doubled because
    // a menu would otherwise take it for a shortcut mark too.
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 druhy && treti.env"));
    const int64_t cycle = Env().Cycle;
    items[1]->trigger(); // the first world, saved one step earlier
    EXPECT_EQ(Env().Cycle, cycle - 1);
    // Opening a listed file moves it to the front without adding a second entry.
    EXPECT_EQ(Form->RecentFiles, (QStringList{first, second}));
    EXPECT_EQ(CheckWorld(Env()), "");
}
