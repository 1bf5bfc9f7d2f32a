// Reading the graph: the scales' rows and axis labels as tables, the column
// tooltip, the logarithmic toggle and the history export.
#include "UiFixture.h"

#include "core/file/HistoryCsv.h"
#include "core/world/Env.h"
#include "tests/support/WorldCheck.h"
#include "ui/windows/GraphAxes.h"
#include "ui/windows/GraphScale.h"
#include "ui/windows/GraphWindow.h"

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <sstream>

TEST(GraphScale, CountRows) {
    const struct {
        int64_t Count;
        int32_t Max, Height;
        TGraphScale Scale;
        int64_t Y;
    } cases[] = {
        {0, 150, 170, TGraphScale::Linear, 160}, {150, 150, 170, TGraphScale::Linear, 10},
        {75, 150, 170, TGraphScale::Linear, 85}, {100, 151, 170, TGraphScale::Linear, 61},
        {0, 999, 120, TGraphScale::Log, 110},    {9, 999, 120, TGraphScale::Log, 77},
        {99, 999, 120, TGraphScale::Log, 43},    {999, 999, 120, TGraphScale::Log, 10},
        {154, 19000, 120, TGraphScale::Log, 59}, {19000, 19000, 120, TGraphScale::Log, 10},
        {5, 10, 15, TGraphScale::Log, 5},        {5, 10, 15, TGraphScale::Linear, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphCountY(c.Count, c.Max, c.Height, c.Scale), c.Y)
            << c.Count << " of " << c.Max << " at height " << c.Height << " log "
            << (c.Scale == TGraphScale::Log);
}

TEST(GraphScale, ValueTicks) {
    using T = std::vector<TGraphTick>;
    EXPECT_EQ(GraphValueTicks(999, 120, TGraphScale::Log),
              (T{{0, 110}, {1, 100}, {10, 75}, {100, 43}}));
    EXPECT_EQ(GraphValueTicks(0, 120, TGraphScale::Log), (T{{0, 110}, {1, 10}}));
    EXPECT_EQ(GraphValueTicks(151, 170, TGraphScale::Linear), (T{{0, 160}, {100, 61}}));
    const T linear = GraphValueTicks(150, 170, TGraphScale::Linear);
    ASSERT_FALSE(linear.empty());
    EXPECT_EQ(linear.front(), (TGraphTick{0, 160}));
    EXPECT_EQ(linear.back(), (TGraphTick{150, 10}));
    EXPECT_TRUE(GraphValueTicks(150, 20, TGraphScale::Linear).empty());
    EXPECT_TRUE(GraphValueTicks(150, 20, TGraphScale::Log).empty());
}

TEST(GraphScale, ColumnsAndCycleTicks) {
    EXPECT_EQ(GraphColumnCycle(1023, 500), 500);
    EXPECT_EQ(GraphColumnCycle(0, 500), -523);
    EXPECT_EQ(GraphColumnSlot(1023), 0);
    EXPECT_EQ(GraphColumnSlot(0), 1023);
    using T = std::vector<TGraphCycleTick>;
    EXPECT_EQ(GraphCycleTicks(500, 100),
              (T{{0, 523}, {100, 623}, {200, 723}, {300, 823}, {400, 923}, {500, 1023}}));
    EXPECT_EQ(GraphCycleTicks(0, 100), (T{{0, 1023}}));
    EXPECT_EQ(GraphCycleTicks(2099, 1000), (T{{2000, 924}}));
}

TEST(GraphScale, WholeHistoryColumns) {
    const struct {
        int32_t Width, Column, X;
    } cases[] = {
        {1024, 0, 0},     {1024, 700, 700}, {1024, 1023, 1023}, {225, 0, 0},
        {225, 1023, 224}, {225, 512, 112},  {512, 1023, 511},   {1, 1023, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GraphFittedX(c.Column, c.Width), c.X) << c.Width << " " << c.Column;
        // A pixel reads back a column drawn on it.
        EXPECT_EQ(GraphFittedX(GraphFittedColumn(c.X, c.Width), c.Width), c.X) << c.Width;
    }
    EXPECT_EQ(GraphFittedColumn(224, 225), 1023);
    EXPECT_EQ(GraphFittedColumn(0, 225), 0);
}

TEST_F(MainFormTest, GraphReadsOutColumnsTogglesLogAndExportsHistory) {
    Start({"Vornik", "Lovec"});
    TEnv& env = Env();
    ASSERT_GE(env.SpeciesCount(), 2);
    env.SetHistory(0, 0, 19000);
    env.SetHistory(0, 1, 154);
    env.SetHistory(1, 0, 7);
    env.SetMaxCount(19000);
    env.Cycle = 500;
    const QLocale locale;
    const QString first = QString::fromStdString(env.GetSpeciesName(0));
    const QString second = QString::fromStdString(env.GetSpeciesName(1));
    EXPECT_EQ(GraphColumnTip(env, 1023),
              "Krok 500\n" + first + ": " + locale.toString(19000) + "\n" + second + ": 154");
    EXPECT_EQ(GraphColumnTip(env, 1022), "Krok 499\n" + first + ": 7");
    env.Cycle = 3;
    EXPECT_EQ(GraphColumnTip(env, 1019), QString());

    TGraphForm* graph = Form->Windows().Graph;
    graph->show();
    graph->LogScaleItem->setChecked(true);
    const int height = graph->GraphImage->Picture.height();
    EXPECT_EQ(graph->ValueAxis->Ticks(), GraphValueTicks(19000, height, TGraphScale::Log));
    EXPECT_EQ(graph->CycleAxis->Ticks(), GraphCycleTicks(3, 100));

    QTemporaryDir dir;
    const QString file = dir.filePath("historie.csv");
    ASSERT_TRUE(graph->ExportHistoryTo(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    std::ostringstream expected;
    WriteHistoryCsv(expected, env);
    EXPECT_EQ(written.readAll().toStdString(), expected.str());
    env.SetHistory(0, 0, 0);
    env.SetHistory(0, 1, 0);
    EXPECT_EQ(CheckWorld(env), "");
}
