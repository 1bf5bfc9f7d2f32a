// The graph window: the grid, the scale, the curves and the zero line of the
// plot, the species list, and that a hidden window does no work.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "ui/windows/GraphAxes.h"
#include "ui/windows/GraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb Grid = 0xFF606060;
constexpr QRgb Silver = 0xFFC0C0C0;

QRgb Colour(uint32_t color) {
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Sets the history of one species from a list of (slot, count) and clears the rest.
void SetHistory(TEnv& env, std::initializer_list<std::array<int32_t, 3>> entries, int32_t max) {
    for (int32_t slot = 0; slot < HistorySlots; ++slot)
        for (int32_t species = 0; species < env.SpeciesCount(); ++species)
            env.SetHistory(slot, species, 0);
    for (const auto& [slot, species, count] : entries)
        env.SetHistory(slot, species, count);
    env.SetMaxCount(max);
}

QImage Plot(const TEnv& env, int height) {
    QImage image(TGraphForm::GraphWidth, height, QImage::Format_RGB32);
    DrawPopulationGraph(image, env);
    return image;
}

} // namespace

TEST(GraphGridStep, GrowsTenfoldPastEachLimit) {
    const struct {
        int32_t MaxCount, Step;
    } cases[] = {{0, 10},      {1, 10},       {150, 10},      {151, 100},      {1500, 100},
                 {1501, 1000}, {15000, 1000}, {15001, 10000}, {2000000, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphGridStep(c.MaxCount), c.Step) << c.MaxCount;
}

TEST_F(MainFormTest, GraphHorizontalGridFollowsTheStep) {
    Start();
    TEnv& env = Env();
    // Height 170: with M = 150 the scale is exactly 1 pixel a count and the
    // lines mark 0, 10, 20, ...; with M = 151 the step is 100 and the scale
    // 150/151, so the lines mark 0 and 100 (y = 170 - round(99.34) - 10 = 61).
    const struct {
        int32_t MaxCount;
        std::vector<int> GridRows, BlackRows;
    } cases[] = {{150, {150, 100, 20, 0}, {61, 15, 1}}, {151, {61}, {150, 100, 20, 51}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.MaxCount);
        SetHistory(env, {}, c.MaxCount);
        const QImage image = Plot(env, 170);
        // Column 510 has no vertical grid line (Cycle 0: multiples of 50).
        for (int y : c.GridRows)
            EXPECT_EQ(image.pixel(510, y), Grid) << y;
        for (int y : c.BlackRows)
            EXPECT_EQ(image.pixel(510, y), Black) << y;
        // The zero line lies over the lowest grid line and the curve at
        // count 0, but ends before column 1023, where the curve starts.
        EXPECT_EQ(image.pixel(510, 160), Silver);
        EXPECT_EQ(image.pixel(1022, 160), Silver);
        EXPECT_EQ(image.pixel(1023, 160), Colour(env.GetSpeciesColor(0)));
    }
}

TEST_F(MainFormTest, GraphVerticalGridMovesLeftWithTheSteps) {
    Start();
    TEnv& env = Env();
    SetHistory(env, {}, 10);
    const struct {
        int32_t Cycle;
        std::vector<int> GridColumns, BlackColumns;
    } cases[] = {{0, {0, 50, 1000}, {49, 51, 999, 1023}},
                 {1, {49, 99, 999}, {0, 50, 1000, 1023}},
                 {50, {0, 50, 1000}, {49, 999}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cycle);
        env.Cycle = c.Cycle;
        const QImage image = Plot(env, 64);
        for (int x : c.GridColumns) {
            EXPECT_EQ(image.pixel(x, 0), Grid) << x;
            EXPECT_EQ(image.pixel(x, 63), Grid) << x;
        }
        for (int x : c.BlackColumns)
            EXPECT_EQ(image.pixel(x, 30), Black) << x;
    }
}

TEST_F(MainFormTest, GraphCurvePixelsOfAKnownHistory) {
    Start({"Vornik", "Lovec"});
    TEnv& env = Env();
    ASSERT_EQ(env.SpeciesCount(), 2);
    // M = 10 on 120 rows: k = 10, count c at y = 110 - 10c.
    SetHistory(env, {{0, 0, 5}, {1, 0, 5}, {2, 0, 2}, {0, 1, 10}, {1, 1, 10}, {2, 1, 10}}, 10);
    const QImage image = Plot(env, 120);
    const QRgb vornik = Colour(env.GetSpeciesColor(0)), lovec = Colour(env.GetSpeciesColor(1));
    ASSERT_NE(vornik, lovec);
    // Species 0: flat from (1023, 60) to (1022, 60), then down to (1021, 90)
    // with half the rows in each column, then on to the zero line.
    EXPECT_EQ(image.pixel(1023, 60), vornik);
    EXPECT_EQ(image.pixel(1022, 60), vornik);
    EXPECT_EQ(image.pixel(1022, 74), vornik);
    EXPECT_EQ(image.pixel(1022, 75), Black);
    EXPECT_EQ(image.pixel(1021, 74), Black);
    EXPECT_EQ(image.pixel(1021, 75), vornik);
    EXPECT_EQ(image.pixel(1021, 90), vornik);
    // Species 1, drawn later, lies on top at its top row y = 10; that row also
    // carries the grid line of the count 10, which the curve covers.
    EXPECT_EQ(image.pixel(1023, 10), lovec);
    EXPECT_EQ(image.pixel(1022, 10), lovec);
    EXPECT_EQ(image.pixel(1020, 10), Grid);
    // Where both curves meet the zero line, the zero line is on top.
    EXPECT_EQ(image.pixel(510, 110), Silver);
    EXPECT_EQ(image.pixel(510, 111), Black);
}

TEST_F(MainFormTest, GraphWithoutMaxCountUsesScaleHundred) {
    Start();
    TEnv& env = Env();
    SetHistory(env, {}, 0);
    const QImage image = Plot(env, 64);
    // n = (round(20 / 100) + 0) div 10 = 0: only the zero count's line, under the zero line.
    EXPECT_EQ(image.pixel(510, 54), Silver);
    for (int y = 0; y < 54; ++y)
        ASSERT_EQ(image.pixel(510, y), Black) << y;
}

TEST_F(MainFormTest, GraphListShowsLivingSpeciesOnly) {
    Start({"Vornik", "Lovec"});
    TEnv& env = Env();
    // Species 1 died out a few steps ago: no list entry, but its curve remains.
    SetHistory(env, {{0, 0, 3}, {5, 1, 4}}, 4);
    Action("GraphItem")->trigger();
    ASSERT_TRUE(Form->Windows().Graph->isVisible());
    QTreeWidget* list = Form->Windows().Graph->OrgAmountsView;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString::fromStdString(env.GetSpeciesName(0)));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("3"));
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
    const QImage& plot = Form->Windows().Graph->GraphImage->Picture;
    const QRgb lovec = Colour(env.GetSpeciesColor(1));
    bool found = false;
    for (int x = 1010; x < 1023 && !found; ++x)
        for (int y = 0; y < plot.height() && !found; ++y)
            found = plot.pixel(x, y) == lovec;
    EXPECT_TRUE(found);
    EXPECT_EQ(plot.height(), Form->Windows().Graph->GraphScroll->viewport()->height());
}

TEST(SpeciesSwatch, OutlinedSquareInTheSpeciesColour) {
    const QImage swatch = SpeciesSwatch(0x0000FF00);
    EXPECT_EQ(swatch.size(), QSize(16, 16));
    EXPECT_EQ(swatch.pixel(2, 2), Black);
    EXPECT_EQ(swatch.pixel(13, 13), Black);
    EXPECT_EQ(swatch.pixel(7, 7), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(swatch.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(swatch.pixel(14, 14)), 0);
}

TEST_F(MainFormTest, HiddenGraphDoesNoWorkAndShowingDrawsAtOnce) {
    Start();
    ASSERT_FALSE(Form->Windows().Graph->isVisible());
    Action("StepItem")->trigger();
    EXPECT_EQ(Form->Windows().Graph->LastCycle, -10);
    EXPECT_EQ(Form->Windows().Graph->LastMaxCount, -10);
    // G shows it (item and button follow) and the plot is current.
    Action("GraphItem")->trigger();
    EXPECT_TRUE(Form->Windows().Graph->isVisible());
    EXPECT_TRUE(Action("GraphItem")->isChecked());
    EXPECT_TRUE(Action("GraphBtn")->isChecked());
    EXPECT_EQ(Form->Windows().Graph->LastCycle, Env().Cycle + 1);
    Action("StepItem")->trigger();
    EXPECT_EQ(Form->Windows().Graph->LastCycle, Env().Cycle + 1);
    // The newest steps are in view.
    QScrollBar* bar = Form->Windows().Graph->GraphScroll->horizontalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    // The close box hides it and clears the mark and the button.
    Form->Windows().Graph->close();
    EXPECT_FALSE(Form->Windows().Graph->isVisible());
    EXPECT_FALSE(Action("GraphItem")->isChecked());
    EXPECT_FALSE(Action("GraphBtn")->isChecked());
    Action("GraphBtn")->trigger();
    EXPECT_TRUE(Form->Windows().Graph->isVisible());
    EXPECT_TRUE(Action("GraphItem")->isChecked());
}

TEST_F(MainFormTest, GraphResizedTallerRedrawsAtTheNewHeight) {
    Start();
    Action("GraphItem")->trigger();
    const int before = Form->Windows().Graph->GraphImage->Picture.height();
    Form->Windows().Graph->resize(Form->Windows().Graph->width(),
                                  Form->Windows().Graph->height() + 100);
    QCoreApplication::processEvents();
    const int after = Form->Windows().Graph->GraphImage->Picture.height();
    EXPECT_EQ(after, Form->Windows().Graph->GraphScroll->viewport()->height());
    EXPECT_GT(after, before);
}

// The context menu is one, with every item, wherever in the window one clicks.
TEST_F(MainFormTest, GraphContextMenuIsTheSameOverPlotAxesAndList) {
    Start();
    TGraphForm* graph = Form->Windows().Graph;
    ASSERT_NE(graph, nullptr);
    graph->show();
    graph->RefreshGraph();
    const struct {
        const char* Place;
        QWidget* Widget;
    } places[] = {
        {"plot", graph->GraphImage},
        {"value axis", graph->ValueAxis},
        {"cycle axis", graph->CycleAxis},
        {"list", graph->OrgAmountsView->viewport()},
    };
    for (const auto& p : places) {
        QStringList items;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << p.Place;
            for (QAction* action : menu->actions())
                items << action->objectName();
            menu->close();
        });
        const QPoint at(p.Widget->width() / 2, p.Widget->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, p.Widget->mapToGlobal(at));
        QApplication::sendEvent(p.Widget, &event);
        EXPECT_EQ(items, (QStringList{"LogScaleItem", "WholeHistoryItem", "ExportHistoryItem",
                                      "GraphPictureItem"}))
            << p.Place;
    }
}

// "Celá historie" squeezes the 1024 steps into the plot's width: the oldest
// step at the left edge, the newest at the right, no scroll bar; off again,
// one column a step behind the scroll bar with the newest in view.
TEST_F(MainFormTest, WholeHistoryFitsEveryStepToTheWidth) {
    Start();
    TGraphForm* graph = Form->Windows().Graph;
    ASSERT_NE(graph, nullptr);
    graph->show();
    EXPECT_FALSE(graph->WholeHistoryItem->isChecked()) << "off by default";
    SetHistory(Env(), {{0, 0, 40}, {HistorySlots - 1, 0, 80}}, 100);
    Env().Cycle = 5000;
    graph->RefreshGraph();
    EXPECT_EQ(graph->GraphImage->Picture.width(), TGraphForm::GraphWidth);

    graph->WholeHistoryItem->setChecked(true);
    const QImage& plot = graph->GraphImage->Picture;
    const int w = graph->GraphScroll->viewport()->width();
    ASSERT_LT(w, TGraphForm::GraphWidth);
    EXPECT_EQ(plot.width(), w);
    EXPECT_EQ(graph->GraphScroll->horizontalScrollBar()->maximum(), 0);
    const QRgb colour = Colour(Env().GetSpeciesColor(0));
    const auto rowOf = [&](int x) {
        for (int y = 0; y < plot.height(); ++y)
            if (plot.pixel(x, y) == colour) return y;
        return -1;
    };
    EXPECT_GT(rowOf(w - 1), rowOf(0)) << "the newest step, 40, lower than the oldest, 80";
    EXPECT_GE(rowOf(0), 0);
    // The tooltip reads the step under the mouse.
    EXPECT_TRUE(GraphColumnTip(Env(), GraphFittedColumn(0, w))
                    .startsWith("Krok " + QLocale().toString(3977)));
    // The step axis' labels stay inside it and apart.
    EXPECT_EQ(graph->CycleAxis->Ticks().back().X, w - 1);

    graph->WholeHistoryItem->setChecked(false);
    EXPECT_EQ(plot.width(), TGraphForm::GraphWidth);
    EXPECT_EQ(graph->GraphScroll->horizontalScrollBar()->value(),
              graph->GraphScroll->horizontalScrollBar()->maximum());
    SetHistory(Env(), {}, 0);
    Env().Cycle = 0;
}
