// The information window: its "--" cells, the number formats in the Czech
// locale, the per-organism columns, that a hidden window does no work, and
// the species page after steps.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/WindowPlace.h"
#include "ui/windows/InfoWindow.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// The result of item() is dereferenced at once, and QTableWidget returns null for a cell without
// an item, so ask only for cells that have been given one.
QString Cell(QTableWidget* view, int row, int column) {
    return view->item(row, column)->text();
}

} // namespace

TEST(GeneralFormat, ShortestFormInTheCzechLocale) {
    const struct {
        // The expected texts carry at most 15 significant digits, with trailing zeros dropped and
        // the last digit rounded: 2 / 3 ends in 7. The decimal sign is a comma, and 1234567 gets
        // neither a thousands separator nor an exponent.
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
    // Column 0 holds the row captions, so the dashes are looked for in columns 1 and 2.
    for (QTableWidget* view : {Form->Windows().Info->FoodView, Form->Windows().Info->TimesView})
        for (int row = 0; row < view->rowCount(); ++row)
            for (int column = 1; column < 3; ++column)
                EXPECT_EQ(Cell(view, row, column), QStringLiteral("--")) << row << column;
    EXPECT_EQ(Form->Windows().Info->CountLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(Form->Windows().Info->SizeLabel->text(), QStringLiteral("0"));
    // The two leading spaces belong to the caption, so the comparison fails if they are trimmed.
    EXPECT_EQ(Cell(Form->Windows().Info->TimesView, 2, 0), QString::fromUtf8("  Překreslování"));
    // Hidden: a tick computes nothing here.
    Action("StepItem")->trigger();
    // This cell holds the world's food total once the window is written, so a number here would
    // mean the step had refreshed a hidden window.
    EXPECT_EQ(Cell(Form->Windows().Info->FoodView, 1, 1), QStringLiteral("--"));
}

TEST_F(MainFormTest, InfoValuesWithAndWithoutOrganisms) {
    Start();
    TEnv& env = Env();
    // Sixteen cells, which is the divisor of the mean food per cell expected below.
    env.NewEnvironment(4, 4);
    env.SetFood(0, 0, 10);
    env.SetFood(1, 0, 6);
    // The times arrive while the window is still hidden. They have to be kept, because the cells
    // are first read after DebugItem has opened it.
    Form->Windows().Info->ShowTimes({16, 10, 4, 2}); // total, step, draw, other

    // No organisms: amounts and times, "--" for every per-organism value.
    Action("DebugItem")->trigger();
    ASSERT_TRUE(Form->Windows().Info->isVisible());
    EXPECT_TRUE(Action("DebugBtn")->isChecked());
    QTableWidget* food = Form->Windows().Info->FoodView;
    QTableWidget* times = Form->Windows().Info->TimesView;
    // Only two cells were set by hand, and a new world brings food of its own, so the expected
    // total is asked of the world and not written as 16.
    const int32_t total = env.TotalFood();
    // Row 0 adds the food in the cells to the food in the organisms. With no organisms it equals
    // row 1, which counts the cells alone.
    EXPECT_EQ(Cell(food, 0, 1), QString::number(total));
    EXPECT_EQ(Cell(food, 0, 2), QStringLiteral("--"));
    EXPECT_EQ(Cell(food, 1, 1), QString::number(total));
    // In this row the last column is a mean per cell, not per organism, so it has a value even in
    // a world without organisms.
    EXPECT_EQ(Cell(food, 1, 2), GeneralFormat(total / 16.0));
    // The food held by organisms is a true zero, while its mean would divide by no organisms and
    // so stays "--".
    EXPECT_EQ(Cell(food, 2, 1), QStringLiteral("0"));
    EXPECT_EQ(Cell(food, 2, 2), QStringLiteral("--"));
    const char* timeTexts[] = {"16", "10", "4", "2"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Cell(times, row, 1), QString::fromLatin1(timeTexts[row]));
        EXPECT_EQ(Cell(times, row, 2), QStringLiteral("--"));
    }

    // Three organisms holding 8 food units between them: 16 ms / 3 and 8 / 3.
    for (int i = 0; i < 3; ++i)
        env.AppendOrg(TOrg::Create(1, 1, i == 0 ? 4 : 0, i, 1, 0x8000,
                                   env.GetSpeciesName(0).c_str(), 0, 1000, 0, 0, &env));
    // The organisms were appended straight to the world, with no step or menu command, so the open
    // window is refreshed by hand before its cells are read again.
    Form->ViewMenu().RefreshAll();
    // One operand is widened first, so the sum is made in 64 bits and cannot overflow 32.
    EXPECT_EQ(Cell(food, 0, 1), QString::number(int64_t(env.TotalFood()) + env.OrgFood()));
    EXPECT_EQ(Cell(food, 0, 2), QStringLiteral("--"));
    EXPECT_EQ(Cell(food, 2, 1), QString::number(env.OrgFood()));
    EXPECT_EQ(Cell(food, 2, 2), GeneralFormat(env.OrgFood() / 3.0));
    EXPECT_EQ(Cell(times, 0, 2), QString::fromUtf8("5,33333333333333"));
    // The fourth time, 2 ms, shared by three organisms.
    EXPECT_EQ(Cell(times, 3, 2), QString::fromUtf8("0,666666666666667"));

    // The status bar's double click focuses a shown window and shows a hidden one.
    Form->Windows().Info->close();
    // The window was closed directly and not through its action, yet both the menu item and the
    // button must lose their check.
    EXPECT_FALSE(Action("DebugItem")->isChecked());
    EXPECT_FALSE(Action("DebugBtn")->isChecked());
    QTest::mouseDClick(&Form->StatusPanels(), Qt::LeftButton);
    EXPECT_TRUE(Form->Windows().Info->isVisible());
    EXPECT_TRUE(Action("DebugItem")->isChecked());
    // The window is visible now, so a handler that merely toggled it would hide it here.
    QTest::mouseDClick(&Form->StatusPanels(), Qt::LeftButton);
    EXPECT_TRUE(Form->Windows().Info->isVisible());
}

// A foodless world: the two Vornik placed by the user (no energy) starve in
// the first step, the two made with a full body live on; no Lovec at all.
TEST_F(MainFormTest, InfoSpeciesPageAfterSteps) {
    // The rows of the species page are expected in this order: Lovec is row 0 and Vornik row 1.
    Start({"Lovec", "Vornik"});
    TEnv& env = Env();
    env.NewEnvironment(8, 8);
    // The index runs through all 64 cells of the 8 by 8 world, so i = 10 clears cell (2, 1). Any
    // food left could feed the two that have to starve.
    for (int32_t i = 0; i < 64; ++i)
        env.SetFood(i % 8, i / 8, 0);
    env.AddUserOrg("Vornik", 1, 1);
    env.AddUserOrg("Vornik", 2, 2);
    for (int32_t x : {4, 6})
        env.AppendOrg(TOrg::Create(20, 4, 100, x, 4, 0x8000, "Vornik", 0, 1000, 0, 0, &env));
    Action("DebugItem")->trigger();
    QTableWidget* view = Form->Windows().Info->SpeciesView;
    // The window is open but another page is in front, so this step must leave the species table
    // without rows.
    Action("StepItem")->trigger();
    EXPECT_EQ(view->rowCount(), 0) << "filled only while its page is shown";

    // No step follows the change of page, so the change itself has to fill the table from the step
    // already made.
    Form->Windows().Info->PageControl->setCurrentWidget(view);
    EXPECT_EQ(Form->Windows().Info->PageControl->tabText(3), QStringLiteral("Druhy"));
    // An assertion, because the cells read below do not exist when rows are missing.
    ASSERT_EQ(view->rowCount(), 2);
    auto cell = [&](int row, int column) { return Cell(view, row, column); };
    EXPECT_EQ(cell(0, TDebugForm::SpeciesName), QStringLiteral("Lovec"));
    EXPECT_EQ(cell(0, TDebugForm::SpeciesCount), QStringLiteral("0"));
    // A species with no living organism has no mean mass, so the cell shows dashes where a
    // division by zero would stand.
    EXPECT_EQ(cell(0, TDebugForm::SpeciesMeanMass), QStringLiteral("--"));
    EXPECT_EQ(cell(0, TDebugForm::SpeciesTime), QStringLiteral("0"));
    EXPECT_EQ(cell(1, TDebugForm::SpeciesName), QStringLiteral("Vornik"));
    EXPECT_EQ(cell(1, TDebugForm::SpeciesCount), QStringLiteral("2"));
    EXPECT_EQ(cell(1, TDebugForm::SpeciesBirths), QStringLiteral("0"));
    // The death columns follow the order of the death causes, each at its distance from
    // DeathEnergy. That distance is zero here, which gives the first of them.
    EXPECT_EQ(cell(1, TDebugForm::SpeciesDeathsFirst + DeathEnergy - DeathEnergy),
              QStringLiteral("2"));
    EXPECT_EQ(cell(1, TDebugForm::SpeciesDeathsFirst + DeathAge - DeathEnergy),
              QStringLiteral("0"));
    // Both survivors are indexed below, so the test must stop here if the world holds any other
    // number.
    ASSERT_EQ(env.Orgs().size(), 2u);
    EXPECT_EQ(cell(1, TDebugForm::SpeciesMeanMass),
              GeneralFormat((env.Orgs()[0]->Mass + env.Orgs()[1]->Mass) / 2.0));
    EXPECT_GT(cell(1, TDebugForm::SpeciesTime).replace(',', '.').toDouble(), 0.0);

    // The next step's figures replace the last; every column fits its header,
    // of one line or two.
    Action("StepItem")->trigger();
    // Deaths are counted per step: the 2 of the first step gives way to 0 and is not added up.
    EXPECT_EQ(cell(1, TDebugForm::SpeciesDeathsFirst), QStringLiteral("0"));
    EXPECT_EQ(cell(1, TDebugForm::SpeciesCount), QStringLiteral("2"));
    for (int column = 0; column < TDebugForm::SpeciesColumns; ++column) {
        const QString header = view->horizontalHeaderItem(column)->text();
        // QFontMetrics::size breaks the text at line feeds and gives the widest line, whereas
        // horizontalAdvance would measure a two-line header as one long line.
        EXPECT_GE(view->columnWidth(column),
                  view->horizontalHeader()->fontMetrics().size(0, header).width())
            << header.toStdString();
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Left out under the address and thread sanitizers, whose runtimes put their own allocator in
// place of the usual one.
TEST_F(MainFormTest, InfoMemoryPageCountsBlocks) {
    Start();
    Action("DebugItem")->trigger();
    // Read after the window is opened, since the label shows "0" until it is first written.
    const qulonglong before = Form->Windows().Info->CountLabel->text().toULongLong();
    EXPECT_GT(before, 0u);
    EXPECT_GT(Form->Windows().Info->SizeLabel->text().toULongLong(), 0u);
    // The vector keeps the blocks allocated until the count is read; freed at once, they would not
    // show in it.
    std::vector<std::unique_ptr<int>> held;
    for (int i = 0; i < 1000; ++i)
        held.push_back(std::make_unique<int>(i));
    Form->Windows().Info->RefreshInfo();
    // The margin of 100 allows for other blocks that are freed between the two readings.
    EXPECT_GE(Form->Windows().Info->CountLabel->text().toULongLong(), before + 900);
}
#endif

// At its first size on a 1280x800 screen (1920x1200 at the larger font),
// the species page shows every column whole, each as wide as its header and
// its figures, and no scroll bar.
TEST_F(MainFormTest, InfoSpeciesPageShowsEveryColumnAtTheFirstSize) {
    Start({"Lovec", "Vornik"});
    TEnv& env = Env();
    // Fills 30 rows of 100 cells with 1500 organisms of each species, so the counts have four
    // digits. For example, i = 257 puts a Vornik at (57, 2).
    for (int i = 0; i < 3000; ++i)
        env.AddUserOrg(i % 2 ? "Vornik" : "Lovec", i % 100, i / 100);
    TDebugForm* info = Form->Windows().Info;
    // The usual 96 dpi stays below the limit, while a font setting of 144 dpi goes above it and
    // selects the larger screen.
    const bool large = QGuiApplication::primaryScreen()->logicalDotsPerInch() > 120;
    TSettingsContext context;
    context.Main = Form.get();
    // The screen area is handed in, so the first size does not depend on the size of the real
    // screen.
    context.Screens = {large ? QRect(0, 0, 1920, 1200) : QRect(0, 0, 1280, 800)};
    // A note raised while the settings load fails the test.
    context.Note = [](const QString& note) { ADD_FAILURE() << note.toStdString(); };
    // The test stores nothing under this name, so the window gets its first size and not a
    // remembered one.
    TRegistryEx reg(Config.path() + "/empty.ini");
    info->LoadSettings(reg, context);
    info->show();
    QTableWidget* view = info->SpeciesView;
    // The page has to be in front before the step, because the table is filled only while it is
    // shown.
    info->PageControl->setCurrentWidget(view);
    Action("StepItem")->trigger();
    // Lets pending layout and scroll bar updates run, since the widths measured below could
    // otherwise be out of date.
    QApplication::processEvents();
    ASSERT_EQ(view->rowCount(), 2);

    // The frame geometry includes the window's border, which also has to fit on the screen.
    EXPECT_LE(info->frameGeometry().width(), context.Screens.first().width());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    QHeaderView* header = view->horizontalHeader();
    const int last = TDebugForm::SpeciesColumns - 1;
    // Left edge plus width is the right edge of the last column, which must not pass the visible
    // part of the table.
    EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last),
              view->viewport()->width())
        << "window " << info->width() << " viewport " << view->viewport()->width();
    // Each column at least what fitting it to its header and cells gives.
    for (int column = 0; column < TDebugForm::SpeciesColumns; ++column) {
        // The present width must be taken first, because resizeColumnToContents overwrites it with
        // the fitted one.
        const int has = view->columnWidth(column);
        view->resizeColumnToContents(column);
        EXPECT_GE(has, view->columnWidth(column))
            << view->horizontalHeaderItem(column)->text().toStdString();
    }
}
