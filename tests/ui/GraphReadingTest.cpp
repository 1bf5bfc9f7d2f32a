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

// Pins the graph's coordinate arithmetic with worked tables, then checks that the window's axes,
// tooltip and export agree with it. Counts map to rows between a zero line at height - 10 and a
// top row at 10. Linear rows scale by count / max, logarithmic ones by log(count + 1) / log(max +
// 1): 9 of 999 on 120 rows is a third of 100, so 110 - 33 = 77. At height 15 no span remains and
// counts stay on row 5. Cycles map to columns with the current one at 1023. The window test sets
// history by hand, so its expected texts are known beforehand.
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
    // Powers of ten up to the maximum follow the zero, so 1000 is left out for 999.
    EXPECT_EQ(GraphValueTicks(999, 120, TGraphScale::Log),
              (T{{0, 110}, {1, 100}, {10, 75}, {100, 43}}));
    // A maximum of 0 is scaled as if it were 1, which puts the tick for 1 on the top row.
    EXPECT_EQ(GraphValueTicks(0, 120, TGraphScale::Log), (T{{0, 110}, {1, 10}}));
    EXPECT_EQ(GraphValueTicks(151, 170, TGraphScale::Linear), (T{{0, 160}, {100, 61}}));
    const T linear = GraphValueTicks(150, 170, TGraphScale::Linear);
    ASSERT_FALSE(linear.empty());
    EXPECT_EQ(linear.front(), (TGraphTick{0, 160}));
    EXPECT_EQ(linear.back(), (TGraphTick{150, 10}));
    // Height 20 leaves no rows between the two margins of 10, so there are no ticks.
    EXPECT_TRUE(GraphValueTicks(150, 20, TGraphScale::Linear).empty());
    EXPECT_TRUE(GraphValueTicks(150, 20, TGraphScale::Log).empty());
}

// Labels 14 pixels high on a plot 209 pixels high, as the window's graph.
TEST(GraphScale, LabelledTicksAreEvenlySpacedRoundValues) {
    struct TCase {
        int32_t MaxCount;
        TGraphScale Scale;
        std::vector<int64_t> Labelled;
    };
    const TCase cases[] = {
        // Room for every grid line.
        {50, TGraphScale::Linear, {0, 10, 20, 30, 40, 50}},
        // 16 lines about 12 pixels apart: every other one.
        {150, TGraphScale::Linear, {0, 20, 40, 60, 80, 100, 120, 140}},
        // 59 lines of 10,000 about 3 pixels apart: every fifth, not whichever had room.
        {590000,
         TGraphScale::Linear,
         {0, 50000, 100000, 150000, 200000, 250000, 300000, 350000, 400000, 450000, 500000,
          550000}},
        // 118 lines: every tenth.
        {1179648,
         TGraphScale::Linear,
         {0, 100000, 200000, 300000, 400000, 500000, 600000, 700000, 800000, 900000, 1000000,
          1100000}},
        // Uneven values keep every label that has room.
        {19000, TGraphScale::Log, {0, 10, 100, 1000, 10000}},
    };
    for (const TCase& c : cases) {
        const std::vector<TGraphTick> ticks = GraphValueTicks(c.MaxCount, 209, c.Scale);
        std::vector<int64_t> values;
        int64_t above = INT64_MAX;
        for (const TGraphTick& tick : GraphLabelledTicks(ticks, 14)) {
            values.push_back(tick.Value);
            EXPECT_LE(tick.Y + 7, above - 7) << c.MaxCount << ": " << tick.Value << " overlaps";
            above = tick.Y;
        }
        EXPECT_EQ(values, c.Labelled) << c.MaxCount;
    }
}

TEST(GraphScale, ColumnsAndCycleTicks) {
    EXPECT_EQ(GraphColumnCycle(1023, 500), 500);
    // Columns left of the start give negative cycles: 500 - 1023 = -523.
    EXPECT_EQ(GraphColumnCycle(0, 500), -523);
    EXPECT_EQ(GraphColumnSlot(1023), 0);
    EXPECT_EQ(GraphColumnSlot(0), 1023);
    using T = std::vector<TGraphCycleTick>;
    EXPECT_EQ(GraphCycleTicks(500, 100),
              (T{{0, 523}, {100, 623}, {200, 723}, {300, 823}, {400, 923}, {500, 1023}}));
    EXPECT_EQ(GraphCycleTicks(0, 100), (T{{0, 1023}}));
    // Cycle 2000 lies 99 columns back, at 924; cycle 1000 would fall at -76, off the plot.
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
    // Column 1022 reads slot 1, where the second species has no count and so gets no line.
    EXPECT_EQ(GraphColumnTip(env, 1022), "Krok 499\n" + first + ": 7");
    env.Cycle = 3;
    // Column 1019 is four cycles back from 3, before the start, so the tip is empty.
    EXPECT_EQ(GraphColumnTip(env, 1019), QString());

    TGraphForm* graph = Form->Windows().Graph;
    graph->show();
    graph->LogScaleItem->setChecked(true);
    // The expected ticks use the height of the picture actually drawn, which depends on the
    // window's layout.
    const int height = graph->GraphImage->Picture.height();
    EXPECT_EQ(graph->ValueAxis->Ticks(), GraphValueTicks(19000, height, TGraphScale::Log));
    EXPECT_EQ(graph->CycleAxis->Ticks(), GraphCycleTicks(3, 100));

    QTemporaryDir dir;
    const QString file = dir.filePath("historie.csv");
    ASSERT_TRUE(graph->ExportHistoryTo(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The expected text comes from the same writer, so this checks that the file receives it
    // unchanged, not the format itself.
    std::ostringstream expected;
    WriteHistoryCsv(expected, env);
    EXPECT_EQ(written.readAll().toStdString(), expected.str());
    // The invented counts in the newest slot are cleared before the world check; the 7 in slot 1
    // stays.
    env.SetHistory(0, 0, 0);
    env.SetHistory(0, 1, 0);
    EXPECT_EQ(CheckWorld(env), "");
}
