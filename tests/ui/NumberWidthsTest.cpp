// Counts of a million and more are shown whole: the status bar's panels,
// the graph's value axis and its species list grow to the number.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/windows/GraphAxes.h"
#include "ui/windows/GraphScale.h"
#include "ui/windows/GraphWindow.h"

#include "tests/support/WorldCheck.h"

#include <QFontMetrics>
#include <QLocale>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Feeds ever larger counts to the places that print them and measures, with each widget's own font
// metrics, whether the number fits. Status panels get their text directly; the graph gets a
// made-up history and maximum in the world, which it takes over on a refresh. The values ascend in
// digits or size, and the last, 2000000000, lies near the int32_t limit of 2147483647.
const int32_t Counts[] = {950, 113784, 1137840, 13600000, 2000000000};

TEST_F(MainFormTest, StatusBarPanelsGrowToTheirNumbers) {
    Start();
    TStatusBar& bar = Form->StatusPanels();
    const QFontMetrics metrics = bar.fontMetrics();
    for (const int32_t count : Counts) {
        for (int panel : {int(TStatusBar::CyclePanel), int(TStatusBar::CountPanel)}) {
            const QString text = (panel == TStatusBar::CountPanel ? QString::fromUtf8("Organismů: ")
                                                                  : QStringLiteral("Cyklus: ")) +
                                 QString::number(count);
            bar.SetPanelText(panel, text);
            // The text inside the panel's frame and margins.
            EXPECT_GE(bar.PanelRect(panel).width() - 2 - 6, metrics.horizontalAdvance(text))
                << text.toStdString();
            // QRect::right() is left + width - 1, so a panel 100 wide at 0 ends at 99 and its
            // neighbour, starting at 100, passes.
            EXPECT_GE(bar.PanelRect(panel + 1).left(), bar.PanelRect(panel).right())
                << "the next panel moves aside";
        }
    }
}

TEST_F(MainFormTest, GraphAxisAndListGrowToTheirNumbers) {
    Start();
    TGraphForm* graph = Form->Windows().Graph;
    ASSERT_NE(graph, nullptr);
    graph->show();
    const QLocale locale;
    for (const int32_t count : Counts) {
        for (int32_t slot = 0; slot < HistorySlots; ++slot)
            for (int32_t s = 0; s < Env().SpeciesCount(); ++s)
                Env().SetHistory(slot, s, s == 0 ? count : 0);
        Env().SetMaxCount(count);
        graph->RefreshGraph();
        const QFontMetrics axis = graph->ValueAxis->fontMetrics();
        int widest = 0;
        for (const TGraphTick& tick :
             GraphValueTicks(count, graph->GraphImage->Picture.height(), TGraphScale::Linear))
            widest =
                std::max(widest, axis.horizontalAdvance(locale.toString(qlonglong(tick.Value))));
        // With no ticks widest would stay 0 and the width check below would pass for any axis.
        EXPECT_GT(widest, 0) << count;
        EXPECT_GE(graph->ValueAxis->width(), widest) << count;

        QTreeWidget* list = graph->OrgAmountsView;
        // Only species 0 has a count above zero, and one row is expected for it; topLevelItem(0)
        // would be null on an empty list, hence the assert.
        ASSERT_EQ(list->topLevelItemCount(), 1) << count;
        const QString shown = list->topLevelItem(0)->text(1);
        // The list prints plain digits, while the axis labels above go through the locale, which
        // may add group separators.
        EXPECT_EQ(shown, QString::number(count));
        EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(shown)) << count;
        EXPECT_GE(list->viewport()->width(), list->columnWidth(0) + list->columnWidth(1))
            << count << ": the list shows its columns whole";
    }
    // The made-up history goes before the world is checked against its organisms.
    for (int32_t slot = 0; slot < HistorySlots; ++slot)
        for (int32_t s = 0; s < Env().SpeciesCount(); ++s)
            Env().SetHistory(slot, s, 0);
    Env().SetMaxCount(0);
    EXPECT_EQ(CheckWorld(Env()), "");
}

} // namespace
