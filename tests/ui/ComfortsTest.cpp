// The comforts around the original commands: zoom to fit and about the
// pointer, the steps-per-second panel, running N steps and the recent files.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "tests/support/WorldCheck.h"
#include "ui/mainwindow/DialogPrompts.h"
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

// The scales expected are powers of two from 1 to 64. A world of 100x50 fits a box of 800x400
// exactly at 8, since 100 * 8 = 800; one pixel less in width drops it to 4. A world larger than
// its box still gets 1.
TEST(ZoomArithmetic, FitScaleAndPointZoom) {
    const struct {
        int32_t EnvW, EnvH, BoxW, BoxH, Scale;
    } fits[] = {{256, 256, 600, 500, 1}, {100, 50, 800, 400, 8},  {100, 50, 799, 400, 4},
                {1, 1, 1000, 1000, 64},  {256, 256, 100, 100, 1}, {10, 200, 640, 400, 2}};
    for (const auto& c : fits)
        EXPECT_EQ(FitScale(c.EnvW, c.EnvH, c.BoxW, c.BoxH), c.Scale)
            << c.EnvW << "x" << c.EnvH << " in " << c.BoxW << "x" << c.BoxH;
    // The image point under the pointer must stay there: with scroll 50, pointer 100 and a zoom
    // from 8 to 16, (50 + 100) * 16 / 8 - 100 = 200.
    const struct {
        int32_t Pos, Point, Old, New, Result;
    } points[] = {
        {0, 100, 8, 16, 100}, {50, 100, 8, 16, 200}, {200, 100, 16, 8, 50}, {0, 0, 4, 8, 0}};
    for (const auto& c : points)
        EXPECT_EQ(PointZoomScroll(c.Pos, c.Point, c.Old, c.New), c.Result)
            << c.Pos << " + " << c.Point << " from " << c.Old << " to " << c.New;
}

// The expected texts are built with the default locale, because group and decimal signs differ
// between locales. A rate of zero gives no text at all.
TEST(StepRate, Text) {
    const QLocale locale;
    EXPECT_EQ(StepRateText(42.4), QString::fromUtf8("42 kroků/s"));
    EXPECT_EQ(StepRateText(1234), locale.toString(1234) + QString::fromUtf8(" kroků/s"));
    EXPECT_EQ(StepRateText(2.5), locale.toString(2.5, 'f', 1) + QString::fromUtf8(" kroků/s"));
    EXPECT_EQ(StepRateText(0), QString());
}

TEST_F(MainFormTest, StepRateCountsASecondOfTicksAndClearsWhenStopped) {
    Start();
    // A counter of the test's own, fed with made-up times, so the result does not depend on the
    // machine's speed.
    TStepRate rate(Form->Runner());
    rate.StepAt(1000); // the first tick only starts the count
    for (int64_t t = 1020; t < 2000; t += 20)
        rate.StepAt(t);
    EXPECT_EQ(rate.Text(), QString());
    // The loop made 49 ticks, from 1020 to 1980; this one is the 50th and completes the second
    // that began at 1000.
    rate.StepAt(2000);
    EXPECT_EQ(rate.Text(), QString::fromUtf8("50 kroků/s"));
    rate.Stop();
    EXPECT_EQ(rate.Text(), QString());
    // The window's panel after "Zvětšení" is empty while stopped.
    EXPECT_EQ(Form->StatusPanels().Panel(3).Text, QString());
}

TEST_F(MainFormTest, FitWorldShowsTheWholeWorld) {
    Start();
    const QList<QAction*> view = Menu("ViewMenu")->actions();
    // At least 1, as the next check reads the entry just before this one.
    ASSERT_GE(view.indexOf(Action("FitWorldItem")), 1);
    EXPECT_EQ(view[view.indexOf(Action("FitWorldItem")) - 1], Menu("ZoomMenu")->menuAction());
    Form->EnvView().SetScale(64);
    Action("FitWorldItem")->trigger();
    const int32_t scale = Form->EnvView().Scale();
    // The size the viewport has without scroll bars, so bars shown at scale 64 do not make the box
    // smaller.
    const QSize box = Form->EnvView().maximumViewportSize();
    EXPECT_LE(Env().Width * scale, box.width());
    EXPECT_LE(Env().Height * scale, box.height());
    // Twice the scale must overflow the box in at least one direction, which proves that no larger
    // one would fit. At 64, the top scale, there is nothing to prove.
    if (scale < 64)
        EXPECT_TRUE(Env().Width * scale * 2 > box.width() ||
                    Env().Height * scale * 2 > box.height());
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(MainFormTest, CtrlWheelZoomsAboutThePointer) {
    Start();
    Form->EnvView().SetScale(4);
    Form->EnvView().SetPositions(0, 0);
    QWidget* port = Form->EnvView().viewport();
    // Away from the centre and the corner, so a zoom about either of those would put another cell
    // under the pointer.
    const QPoint at(port->width() / 2 + 17, port->height() / 3);
    // The pointer's place is relative to the viewport; adding the scroll positions gives the place
    // in the whole image.
    const QPoint cellBefore = Form->EnvView().CellAt(
        at + QPoint(Form->EnvView().HorzPosition(), Form->EnvView().VertPosition()));
    // Qt measures wheel turns in eighths of a degree, so -120 is one notch of 15 degrees.
    QWheelEvent wheel(QPointF(at), QPointF(port->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    EXPECT_EQ(Form->EnvView().Scale(), 8); // towards the user: zoom in, as before
    const QPoint cellAfter = Form->EnvView().CellAt(
        at + QPoint(Form->EnvView().HorzPosition(), Form->EnvView().VertPosition()));
    EXPECT_EQ(cellAfter, cellBefore);
}

TEST_F(MainFormTest, RunStepsTakesExactlyThatManyStepsAndStops) {
    Start();
    const QList<QAction*> simulation = Menu("SimulationMenu")->actions();
    EXPECT_EQ(simulation.indexOf(Action("RunStepsItem")),
              simulation.indexOf(Action("StepItem")) + 1);
    SpeedTrack()->setValue(1000); // 1 ms
    const int64_t before = Env().Cycle;
    Form->StepCounts = {7};
    Action("RunStepsItem")->trigger();
    QElapsedTimer clock;
    clock.start();
    // The steps need the event loop to run. The limit of ten seconds turns a run that does not
    // stop into a failed check below instead of a hang.
    while (Form->Runner().Running() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(Form->Runner().Running());
    EXPECT_EQ(Env().Cycle, before + 7);
    EXPECT_EQ(CheckWorld(Env()), "");
}

// The program's dialog for "Spustit N kroků…": the number typed, or nothing
// when cancelled.
TEST(DialogPromptsTest, StepCountComesFromTheDialog) {
    QWidget window;
    TDialogPrompts prompts(&window);
    for (const bool accept : {true, false}) {
        // Queued before the call below, which blocks in the dialog's own event loop; the timer
        // fires there, when the dialog is the active modal widget.
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Holds in the second round too, so the 7 accepted in the first is not kept as the
            // next default.
            EXPECT_EQ(dialog->intValue(), 100);
            dialog->setIntValue(7);
            accept ? dialog->accept() : dialog->reject();
        });
        // The cancelled round has typed 7 as well, and that number must not come back.
        EXPECT_EQ(prompts.AskStepCount(), accept ? std::optional<int64_t>(7) : std::nullopt);
    }
}

TEST_F(MainFormTest, RecentFilesRememberSavedWorldsAndOpenThem) {
    Start();
    QTemporaryDir dir;
    const QString first = dir.filePath("prvni.env"), second = dir.filePath("druhy & treti.env");
    Form->SaveNames = {first};
    Action("SaveAsItem")->trigger();
    // A step between the two saves makes the worlds differ by one cycle, which tells below which
    // file was opened.
    Action("StepItem")->trigger();
    Form->SaveNames = {second};
    Action("SaveAsItem")->trigger();
    EXPECT_EQ(Form->FileMenu().RecentFiles(), (QStringList{second, first}));
    const QList<QAction*> items = Menu("RecentMenu")->actions();
    ASSERT_EQ(items.size(), 2);
    // In a menu text a single ampersand marks the shortcut key, here the digit, so the one in the
    // file's name has to be doubled.
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 druhy && treti.env"));
    const int64_t cycle = Env().Cycle;
    items[1]->trigger(); // the first world, saved one step earlier
    EXPECT_EQ(Env().Cycle, cycle - 1);
    // Opening a listed file moves it to the front and adds no second entry.
    EXPECT_EQ(Form->FileMenu().RecentFiles(), (QStringList{first, second}));
    EXPECT_EQ(CheckWorld(Env()), "");
}
