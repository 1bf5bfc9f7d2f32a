// The information window: its "--" cells, the number formats in the Czech
// locale, the per-organism columns and that a hidden window does no work.
#include "UiFixture.h"

#include "Env.h"
#include "Org.h"
#include "ZymDebugForm.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>

namespace {

// The cell must already hold an item, because QTableWidget returns null for one that was never
// set.
QString Cell(QTableWidget* view, int row, int column) {
    return view->item(row, column)->text();
}

} // namespace

TEST(GeneralFormat, ShortestFormInTheCzechLocale) {
    // The texts carry at most 15 significant digits with trailing zeros dropped and no group
    // separators: 16 / 3 has one digit before the comma and 14 after it, while 65536 / 3 has five
    // and ten. Leading zeros do not count, so 2 / 3 shows 15 decimals, the last rounded up.
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{16.0, "16"},
                 {16.0 / 3.0, "5,33333333333333"},
                 {0.0, "0"},
                 {0.5, "0,5"},
                 {1234567.0, "1234567"},
                 {65536.0 / 3.0, "21845,3333333333"},
                 {2.0 / 3.0, "0,666666666666667"}};
    for (const auto& c : cases)
        EXPECT_EQ(GeneralFormat(c.Value), QString::fromUtf8(c.Text)) << c.Value;
}

TEST_F(MainFormTest, InfoShowsDashesUntilFirstWrittenAndWhileHidden) {
    Start();
    // Column 0 holds the captions, so the dashes are looked for from column 1 on.
    for (QTableWidget* view : {DebugForm->FoodView, DebugForm->TimesView})
        for (int row = 0; row < view->rowCount(); ++row)
            for (int column = 1; column < 3; ++column)
                EXPECT_EQ(Cell(view, row, column), QStringLiteral("--")) << row << column;
    EXPECT_EQ(DebugForm->CountLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(DebugForm->SizeLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(Cell(DebugForm->TimesView, 2, 0), QString::fromUtf8("  Překreslování"));
    // Hidden: a tick computes nothing here.
    Form->SimulationStep();
    EXPECT_EQ(Cell(DebugForm->FoodView, 1, 1), QStringLiteral("--"));
}

TEST_F(MainFormTest, InfoValuesWithAndWithoutOrganisms) {
    Start();
    TEnv& env = Env();
    env.NewEnvironment(4, 4);
    env.SetFood(0, 0, 10);
    env.SetFood(1, 0, 6);
    // The times are set by hand so that the table's contents do not depend on the machine's speed;
    // the total is the sum of its parts, 10 + 4 + 2 = 16.
    Form->TotalTime = 16;
    Form->StepTime = 10;
    Form->DrawTime = 4;
    Form->OtherTime = 2;

    // No organisms: amounts and times, "--" for every per-organism value.
    Form->DebugItem->trigger();
    ASSERT_TRUE(DebugForm->isVisible());
    EXPECT_TRUE(Form->DebugBtn->isChecked());
    QTableWidget* food = DebugForm->FoodView;
    QTableWidget* times = DebugForm->TimesView;
    const int32_t total = env.TotalFood;
    EXPECT_EQ(Cell(food, 0, 1), QString::number(total));
    EXPECT_EQ(Cell(food, 0, 2), QStringLiteral("--"));
    EXPECT_EQ(Cell(food, 1, 1), QString::number(total));
    // The 4x4 world has 16 cells, so this column is the average amount per cell.
    EXPECT_EQ(Cell(food, 1, 2), GeneralFormat(total / 16.0));
    EXPECT_EQ(Cell(food, 2, 1), QStringLiteral("0"));
    EXPECT_EQ(Cell(food, 2, 2), QStringLiteral("--"));
    const char* timeTexts[] = {"16", "10", "4", "2"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Cell(times, row, 1), QString::fromLatin1(timeTexts[row]));
        EXPECT_EQ(Cell(times, row, 2), QStringLiteral("--"));
    }

    // Three organisms holding 8 food units between them: 16 ms / 3 and 8 / 3.
    for (int i = 0; i < 3; ++i)
        env.Orgs.push_back(TOrg::Create(1, 1, i == 0 ? 4 : 0, i, 1, 0x8000,
                                        env.GetSpeciesName(0).c_str(), 0, 1000, 0, 0, &env));
    // The organisms were put straight into Orgs, so nothing has told the window about them; the
    // refresh makes it read the new counts.
    Form->RefreshAll();
    EXPECT_EQ(Cell(food, 0, 1), QString::number(int64_t(env.TotalFood) + env.OrgFood));
    EXPECT_EQ(Cell(food, 0, 2), QStringLiteral("--"));
    EXPECT_EQ(Cell(food, 2, 1), QString::number(env.OrgFood));
    EXPECT_EQ(Cell(food, 2, 2), GeneralFormat(env.OrgFood / 3.0));
    EXPECT_EQ(Cell(times, 0, 2), QString::fromUtf8("5,33333333333333"));
    // The last row divides the 2 ms of OtherTime by the three organisms.
    EXPECT_EQ(Cell(times, 3, 2), QString::fromUtf8("0,666666666666667"));

    // The status bar's double click focuses a shown window and shows a hidden one.
    DebugForm->close();
    // Closing the window itself must uncheck both the menu item and the button, though neither was
    // used to close it.
    EXPECT_FALSE(Form->DebugItem->isChecked());
    EXPECT_FALSE(Form->DebugBtn->isChecked());
    Form->StatusBarDblClick();
    EXPECT_TRUE(DebugForm->isVisible());
    EXPECT_TRUE(Form->DebugItem->isChecked());
    // A second double click must not work as a toggle: the window that is already shown stays
    // open.
    Form->StatusBarDblClick();
    EXPECT_TRUE(DebugForm->isVisible());
}

#if !defined(__SANITIZE_ADDRESS__)
// Left out under AddressSanitizer, which replaces the allocator with its own, so the heap's block
// counts would not follow these allocations.
TEST_F(MainFormTest, InfoMemoryPageCountsBlocks) {
    Start();
    Form->ViewDebug();
    const qulonglong before = DebugForm->CountLabel->text().toULongLong();
    EXPECT_GT(before, 0u);
    EXPECT_GT(DebugForm->SizeLabel->text().toULongLong(), 0u);
    // The vector keeps the blocks allocated until after the refresh; freed earlier, they would not
    // be counted.
    std::vector<std::unique_ptr<int>> held;
    for (int i = 0; i < 1000; ++i)
        held.push_back(std::make_unique<int>(i));
    DebugForm->RefreshInfo();
    // Of the 1000 new blocks only 900 are required, which leaves room for others being freed
    // between the two readings.
    EXPECT_GE(DebugForm->CountLabel->text().toULongLong(), before + 900);
}
#endif
