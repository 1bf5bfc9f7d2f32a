// The mouse tools on the view: select, add, the food brushes, the dropper,
// the mass kill, the hover repeat, the right-button drag and the keys.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/tools/ViewTools.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/Cursors.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/ToolsWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using TCell = std::pair<int, int>;

// Fixture for driving the real main form. World replaces the environment, Choose makes a tool
// current, Click sends mouse events to the canvas, and CellsHolding reads the result back as a set
// of cells to compare with an expected set. A test calls World first, because tool coordinates
// depend on its scale and the Modified checks rely on the flag it clears.
class ToolsViewTest : public MainFormTest {
protected:
    // The tests add organisms by these three names, so a name outside the list, such as the one in
    // the add test, counts as unknown.
    void SetUp() override { Start({"Lovec", "Roj", "Vornik"}); }

    // A fresh w x h world with `food` in every cell at `scale`, saved.
    void World(int w, int h, int scale, uint8_t food = 0) {
        // Table tests call this once per case, so food and organisms left by the previous case
        // must go with the old world. Modified is cleared last, after the steps that set the world
        // up, so a later true value comes from the tool under test.
        Env().NewEnvironment(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                Env().SetFood(x, y, food);
        Form->EnvView().SetScale(scale);
        Form->ViewMenu().RefreshAll();
        Form->Doc().Modified = false;
    }
    void Choose(QToolButton* button) {
        // setChecked does not emit clicked, so the tool has to be applied by an explicit call.
        button->setChecked(true);
        Form->Tools().ApplyTool();
    }
    // Selects the organism as the select tool does, with its notification.
    void Select(TOrg* org) { Form->Selection().Select(org); }
    // A pixel inside the cell.
    QPoint Pixel(int x, int y) {
        // The extra pixel moves the point off the cell's left and top edges. At scale 8, cell (2,
        // 2) gives (17, 17). The point is in canvas coordinates, so it does not depend on
        // scrolling.
        return QPoint(x * Form->EnvView().Scale() + 1, y * Form->EnvView().Scale() + 1);
    }
    // Sends a press and a release at the same point, so the tool gets both ends of a stroke
    // without a move between them.
    void Click(QPoint p) { QTest::mouseClick(Form->EnvView().Canvas(), Qt::LeftButton, {}, p); }
    std::set<TCell> CellsHolding(uint8_t food) {
        std::set<TCell> cells;
        for (int x = 0; x < Env().Width; ++x)
            for (int y = 0; y < Env().Height; ++y)
                if (Env().GetFood(x, y) == food) cells.insert({x, y});
        return cells;
    }

public:
    // Public, unlike the other helpers, because the case table's lambdas call it through a
    // ToolsViewTest reference, and C++ refuses a test class derived from the fixture protected
    // access through a base reference.
    std::set<TCell> Disc(int cx, int cy, int d, int w, int h) {
        std::set<TCell> cells;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= d * d) cells.insert({x, y});
        return cells;
    }
};

TEST_F(ToolsViewTest, AddPutsASelectedOrganismOnTheCellUnderTheMouse) {
    World(8, 4, 8);
    Form->ToolOptionsModel().Update([](TToolOptions& o) { o.AddSpecies = QStringLiteral("Roj"); });
    Choose(Form->Tools().AddOrgBtn);
    // At scale 8, pixel (17, 9) divides down to cell (2, 1), the position expected below.
    Click(QPoint(17, 9));

    // Must stop the test on failure, since the next line takes element 0.
    ASSERT_EQ(Env().Orgs().size(), 1u);
    TOrg* org = Env().Orgs()[0];
    EXPECT_EQ(std::pair(org->X, org->Y), std::pair(2, 1));
    EXPECT_STREQ(org->Species, "Roj");
    EXPECT_EQ(org->Mass, 1);
    EXPECT_EQ(org->Color, 0x008000u);
    EXPECT_EQ(org->MaxAge, 2147483647);
    EXPECT_EQ(Form->Selection().Org(), org);
    EXPECT_TRUE(Form->Doc().Modified);
    EXPECT_EQ(Form->StatusPanels().Panel(1).Text, QString::fromUtf8("Organismů: 1"));
    // The selected organism is shown once the select tool's page is up.
    Form->Tools().SelectBtn->click();
    EXPECT_EQ(Form->Tools().OrgPropertiesView->item(4, 1)->text(), QStringLiteral("2"));

    // A release beyond the edge (the view holds the mouse) adds nothing.
    Choose(Form->Tools().AddOrgBtn);
    // The 8 x 4 world at scale 8 covers 64 x 32 pixels, so x = 64 and y = 32 are the first pixels
    // outside. -9 lies more than one cell to the left; -9 / 8 truncates to -1, whereas the -3 used
    // further down truncates to 0.
    for (QPoint outside : {QPoint(64, 9), QPoint(17, 32), QPoint(-9, 9)}) {
        // End is called without a Begin, which shows that the release alone places the organism.
        Form->MouseTool(ToolAddOrg).End(QPoint(outside.x(), outside.y()));
        EXPECT_EQ(Env().Orgs().size(), 1u) << outside.x() << "," << outside.y();
    }
    // Pixels just left of the view still give cell 0.
    Form->MouseTool(ToolAddOrg).End(QPoint(-3, 2));
    EXPECT_EQ(Env().Orgs().size(), 2u);

    // An unknown species: the error box, nothing added, the selection kept.
    TOrg* selected = Form->Selection().Org();
    Form->ToolOptionsModel().Update(
        [](TToolOptions& o) { o.AddSpecies = QStringLiteral("Nikdo"); });
    Click(QPoint(17, 9));
    EXPECT_EQ(Env().Orgs().size(), 2u);
    EXPECT_EQ(Form->Selection().Org(), selected);
    // Comparing the whole list also shows that the box came up exactly once.
    EXPECT_EQ(Form->Errors, QStringList{QString::fromUtf8("Organismus \"Nikdo\" nebyl nalezen.")});
}

TEST_F(ToolsViewTest, BrushesChangeExactlyTheirCells) {
    // One stroke on a 24 x 20 world filled with Before. Kind 0 adds Value, 1 subtracts it and 2
    // sets it. After is what a touched cell must hold, and Cells returns the touched cells, which
    // may be an empty set.
    struct TCase {
        const char* Name;
        QToolButton* TToolsForm::*Shape;
        int Kind;
        int Size;
        int Value;
        TCell Centre;
        uint8_t Before;
        uint8_t After;
        std::function<std::set<TCell>(ToolsViewTest&)> Cells;
    };
    // Round and square brushes reach Size - 1 cells from the centre, so size 1 is a single cell
    // and size 5 a disc of distance 4.
    const TCase cases[] = {
        {"round 5",
         &TToolsForm::RoundBrushBtn,
         0,
         5,
         255,
         {10, 10},
         0,
         255,
         [](ToolsViewTest& t) { return t.Disc(10, 10, 4, 24, 20); }},
        {"round 1",
         &TToolsForm::RoundBrushBtn,
         0,
         1,
         255,
         {10, 10},
         0,
         255,
         [](ToolsViewTest&) {
             return std::set<TCell>{{10, 10}};
         }},
        {"square 2",
         &TToolsForm::SquareBrushBtn,
         2,
         2,
         7,
         {10, 10},
         0,
         7,
         [](ToolsViewTest&) {
             // Size 2 reaches one cell each way, so the square is 3 x 3 and not 2 x 2.
             std::set<TCell> s;
             for (int x = 9; x <= 11; ++x)
                 for (int y = 9; y <= 11; ++y)
                     s.insert({x, y});
             return s;
         }},
        {"corner",
         &TToolsForm::RoundBrushBtn,
         0,
         4,
         255,
         {0, 0},
         0,
         255,
         [](ToolsViewTest& t) { return t.Disc(0, 0, 3, 24, 20); }},
        {"far corner square",
         &TToolsForm::SquareBrushBtn,
         0,
         2,
         255,
         {23, 19},
         0,
         255,
         [](ToolsViewTest&) {
             // The 3 x 3 square around the last cell would span columns 22 to 24 and rows 18 to
             // 20. Column 24 and row 20 do not exist, so four cells remain.
             return std::set<TCell>{{22, 18}, {23, 18}, {22, 19}, {23, 19}};
         }},
        {"subtract clamps",
         &TToolsForm::RoundBrushBtn,
         1,
         1,
         100,
         {3, 3},
         30,
         0,
         [](ToolsViewTest&) {
             // 30 - 100 must stop at 0; kept in eight bits it would wrap to 186.
             return std::set<TCell>{{3, 3}};
         }},
        {"add clamps",
         &TToolsForm::RoundBrushBtn,
         0,
         1,
         100,
         {3, 3},
         200,
         255,
         [](ToolsViewTest&) {
             // 200 + 100 must stop at 255; kept in eight bits it would wrap to 44.
             return std::set<TCell>{{3, 3}};
         }},
        {"size 0",
         &TToolsForm::SquareBrushBtn,
         2,
         0,
         9,
         {3, 3},
         0,
         9,
         [](ToolsViewTest&) { return std::set<TCell>{}; }},
        {"spray 1",
         &TToolsForm::SprayBrushBtn,
         0,
         1,
         10,
         {5, 5},
         50,
         150,
         [](ToolsViewTest&) {
             // A spray of size 1 applies its value ten times to the centre: 50 + 10 * 10 = 150. At
             // size 0 it applies nothing, so that case expects no cell to reach 60.
             return std::set<TCell>{{5, 5}};
         }},
        {"spray 1 clamps",
         &TToolsForm::SprayBrushBtn,
         0,
         1,
         10,
         {5, 5},
         200,
         255,
         [](ToolsViewTest&) {
             // The ten applications would bring 200 to 300, so the limit of 255 must hold across
             // repeated additions too.
             return std::set<TCell>{{5, 5}};
         }},
        {"spray 0",
         &TToolsForm::SprayBrushBtn,
         0,
         0,
         10,
         {5, 5},
         50,
         60,
         [](ToolsViewTest&) { return std::set<TCell>{}; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        World(24, 20, 8, c.Before);
        (Form->Tools().*c.Shape)->setChecked(true);
        Form->Tools().SetEditKind(c.Kind);
        Form->Tools().SizeUpDown->SetPosition(c.Size);
        Form->Tools().ValueUpDown->SetPosition(c.Value);
        Choose(Form->Tools().EditMapBtn);
        // Taken before the stroke so the change in the world's total can be checked against the
        // cells. For "round 5" it must grow by 49 * 255 = 12495.
        const int64_t total = Env().TotalFood();
        const QPoint p = Pixel(c.Centre.first, c.Centre.second);
        // The release follows at once and must not apply the brush again. A second application
        // would leave 250 instead of 150 in "spray 1".
        QTest::mousePress(Form->EnvView().Canvas(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Form->EnvView().Canvas(), Qt::LeftButton, {}, p);
        const std::set<TCell> expected = c.Cells(*this);
        if (c.Before != c.After) {
            EXPECT_EQ(CellsHolding(c.After), expected);
        }
        // Cells outside the brush must keep their old food: the count of untouched cells is 480
        // less the expected ones.
        EXPECT_EQ(CellsHolding(c.Before).size(), size_t(24 * 20) - expected.size());
        EXPECT_EQ(Env().TotalFood(), total + int64_t(expected.size()) * (c.After - c.Before));
        // A stroke that reaches no cell, as with size 0, must leave the document unmodified.
        EXPECT_EQ(Form->Doc().Modified, !expected.empty());
    }
}

TEST_F(ToolsViewTest, SprayStaysWithinItsRingsAndInsideTheWorld) {
    World(12, 12, 8);
    // A fixed seed makes the random spray land on the same cells in each run.
    Env().Generator().Seed(7);
    Form->Tools().SprayBrushBtn->setChecked(true);
    Form->Tools().SetEditKind(0);
    Form->Tools().SizeUpDown->SetPosition(6);
    // With value 1 on empty ground, a cell's food equals the number of times the spray hit it, so
    // the sum below counts the applications inside the world.
    Form->Tools().ValueUpDown->SetPosition(1);
    Choose(Form->Tools().EditMapBtn);
    // Begin alone gives a single application of the spray: there is no held button and so no timer
    // repeat to add to the count.
    Form->MouseTool(ToolEditMap).Begin(QPoint(Pixel(1, 1).x(), Pixel(1, 1).y()));
    int applications = 0;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) {
            const int food = Env().GetFood(x, y);
            applications += food;
            if (food) {
                // The limit is 25 + 10 + 2 = 37, a little over the squared radius 5 of the
                // outermost ring, to allow for rounding to whole cells. An offset of (6, 1) still
                // passes, (6, 2) does not.
                EXPECT_LE((x - 1) * (x - 1) + (y - 1) * (y - 1), 5 * 5 + 2 * 5 + 2);
            }
        }
    // Ten on the centre; of the 50 on the rings some fall off the world.
    EXPECT_EQ(Env().GetFood(1, 1) >= 10, true);
    EXPECT_GT(applications, 10);
    EXPECT_LT(applications, 60);
}

TEST_F(ToolsViewTest, SelectPicksTheTopmostOrganismUnderTheMouse) {
    World(8, 8, 16);
    Choose(Form->Tools().SelectBtn);
    // Two organisms share cell (2, 2); the one added later lies on top and must win the click.
    TOrg* below = Env().AddUserOrg("Vornik", 2, 2);
    TOrg* above = Env().AddUserOrg("Roj", 2, 2);
    TOrg* big = Env().AddUserOrg("Lovec", 5, 5);
    big->Mass = 16; // radius Round(16 * 4 / 2) = 32 pixels: reaches cell (4, 4)
    // The organisms and the mass were changed directly in the world, so the view is redrawn by
    // hand before the clicks.
    Form->EnvView().DrawView();

    struct TCase {
        QPoint Pixel;
        TOrg* Selected;
    };
    // Cell (2, 2) has its centre at 2 * 16 + 8 = 40. The centre of big is at 88, so (70, 70) is 18
    // pixels off on both axes, about 25 in a straight line and within its radius of 32. The
    // nullptr cases also show that a click on empty ground clears an earlier selection.
    const TCase cases[] = {
        {QPoint(40, 40), above},   // the centre of cell (2, 2)
        {QPoint(46, 40), above},   // 6 pixels right: inside radius 8
        {QPoint(49, 40), nullptr}, // 9 pixels right: outside
        {QPoint(70, 70), big},     // cell (4, 4), 18 pixels from big's centre
        {QPoint(120, 10), nullptr},
    };
    for (const TCase& c : cases) {
        Click(c.Pixel);
        EXPECT_EQ(Form->Selection().Org(), c.Selected) << c.Pixel.x() << "," << c.Pixel.y();
        EXPECT_EQ(Form->Tools().OrgPropertiesView->isEnabled(), c.Selected != nullptr);
    }
    // The selection follows the organism's death.
    Click(QPoint(40, 40));
    ASSERT_EQ(Form->Selection().Org(), above);
    // From here on the pointer above must not be followed; the checks look at the selection and
    // the table instead.
    Form->Doc().KillOrganism(above);
    EXPECT_EQ(Form->Selection().Org(), nullptr);
    EXPECT_FALSE(Form->Tools().OrgPropertiesView->isEnabled());
    // The table is disabled but keeps the text of the dead organism.
    EXPECT_EQ(Form->Tools().OrgPropertiesView->item(0, 1)->text(), QStringLiteral("Roj"));
    // The other organism in the same cell must still belong to the world.
    EXPECT_EQ(below->Env, &Env());
}

TEST_F(ToolsViewTest, DropperTakesTheValueAndSwitchesToTheBrush) {
    World(8, 8, 8);
    Env().SetFood(3, 2, 100);
    // Starts from a value other than the cell's 100, so the 100 read afterwards can come only from
    // the dropper.
    Form->Tools().ValueUpDown->SetPosition(255);
    Choose(Form->Tools().DropperBtn);
    Click(Pixel(3, 2));
    EXPECT_EQ(Form->Tools().ValueUpDown->Position(), 100);
    EXPECT_EQ(Form->Tools().ValueEdit->text(), QStringLiteral("100"));
    // The panel shows the food value as equal parts of red and green.
    EXPECT_EQ(Form->Tools().ValuePanel->palette().color(QPalette::Window), QColor(100, 100, 0));
    EXPECT_TRUE(Form->Tools().EditMapBtn->isChecked());
    EXPECT_EQ(Form->ToolOptionsModel().Get().Tool, 2);
    EXPECT_EQ(Form->Tools().Notebook->currentIndex(), 2);
    EXPECT_EQ(Form->EnvView().ViewCursor, int(crEditMap));
    EXPECT_FALSE(Form->Doc().Modified);

    // Outside the world the dropper reads nothing and the tool stays.
    Choose(Form->Tools().DropperBtn);
    // x = 67 is past the 64 pixels of the world, so there is no cell to read.
    Form->MouseTool(ToolDropper).End(QPoint(8 * 8 + 3, 4));
    EXPECT_EQ(Form->Tools().ValueUpDown->Position(), 100);
    EXPECT_TRUE(Form->Tools().DropperBtn->isChecked());
}

TEST_F(ToolsViewTest, MassKillReachesItsBrushAndCheckedSpeciesOnly) {
    struct TCase {
        const char* Name;
        int Size;
        bool Square;
        QStringList Checked;
        std::set<TCell> Killed; // of the Roj organisms on the 5 x 5 around (5, 5)
        bool KillsVornik;
    };
    // The plus is the disc of distance 1, which round size 2 reaches. Size 0 expects the same
    // cells, in line with squaring Size - 1, where -1 and 1 give the same result. The food brushes
    // differ: their size 0 cases change nothing.
    std::set<TCell> plus = {{5, 5}, {4, 5}, {6, 5}, {5, 4}, {5, 6}};
    std::set<TCell> square3;
    for (int x = 4; x <= 6; ++x)
        for (int y = 4; y <= 6; ++y)
            square3.insert({x, y});
    const TCase cases[] = {
        {"nothing checked", 3, false, {}, {}, false},
        {"size 0", 0, false, {"Roj"}, plus, false},
        {"size 1", 1, false, {"Roj"}, {{5, 5}}, false},
        {"square 2", 2, true, {"Roj"}, square3, false},
        {"round 2", 2, false, {"Roj"}, plus, false},
        {"both species", 0, false, {"Roj", "Vornik"}, plus, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        World(12, 12, 8);
        for (int x = 3; x <= 7; ++x)
            for (int y = 3; y <= 7; ++y)
                Env().AddUserOrg("Roj", x, y);
        Env().AddUserOrg("Vornik", 5, 5);
        // Organisms are added column by column, so the index is (5 - 3) * 5 + (5 - 3) = 12. The
        // Vornik in the same cell comes after the 25 Roj and does not shift it.
        Select(Env().Orgs()[12]); // the Roj at (5, 5)
        // The list keeps its check marks between cases, so they are cleared before this case's
        // species are checked.
        Form->Tools().SelectNoneBtnClick();
        for (int i = 0; i < Form->Tools().OrgsToKillList->count(); ++i)
            if (c.Checked.contains(Form->Tools().OrgsToKillList->item(i)->text()))
                Form->Tools().OrgsToKillList->item(i)->setCheckState(Qt::Checked);
        Form->Tools().KillSizeUpDown->SetPosition(c.Size);
        (c.Square ? Form->Tools().KillSquareBtn : Form->Tools().KillRoundBtn)->setChecked(true);
        Choose(Form->Tools().MassKillBtn);
        Click(Pixel(5, 5));

        std::set<TCell> left;
        bool vornikLeft = false;
        for (TOrg* org : Env().Orgs()) {
            // Species is a C string, so it is wrapped to compare the text and not the pointers.
            if (std::string(org->Species) == "Roj")
                left.insert({org->X, org->Y});
            else
                vornikLeft = true;
        }
        // Each Roj has a cell of its own, so the set's size counts survivors. Together with the
        // loop below, this proves that exactly the expected ones died.
        EXPECT_EQ(left.size(), 25 - c.Killed.size());
        for (const TCell& cell : c.Killed)
            EXPECT_EQ(left.count(cell), 0u) << cell.first << "," << cell.second;
        EXPECT_EQ(vornikLeft, !c.KillsVornik);
        // The selected Roj stands at the brush's centre; the selection must be dropped when it
        // dies and kept when it survives.
        EXPECT_EQ(Form->Selection().Org() == nullptr, c.Killed.count({5, 5}) == 1);
        EXPECT_EQ(Form->Doc().Modified, !c.Killed.empty());
        EXPECT_EQ(Form->StatusPanels().Panel(5).Width, 0);
        EXPECT_EQ(Form->StatusPanels().Panel(1).Text,
                  QString::fromUtf8("Organismů: %1").arg(Env().Orgs().size()));
    }
}

TEST_F(ToolsViewTest, MassKillReportsProgressOnlyWithTwentyOrMore) {
    for (int count : {0, 5, 19, 20, 100}) {
        World(16, 16, 8);
        // The organisms stand in the corner opposite the brush at (0, 0), so none is killed and
        // the reported total stays equal to count.
        for (int i = 0; i < count; ++i)
            Env().AddUserOrg("Roj", 15, 15);
        std::vector<std::pair<int, int>> reports;
        // Integer division gives 0 below 20, which means no reports and must not be used as a
        // divisor. Counts of 20 and 100 give steps of 1 and 5, so both expect 20 reports.
        const int step = count / 20;
        MassKill(Form->Doc(), 0, 0, 1, false, {QStringLiteral("Roj")},
                 [&](int32_t position, int32_t total) {
                     reports.push_back({position, total});
                 });
        EXPECT_EQ(int(reports.size()), step ? count / step : 0) << count;
        if (!reports.empty()) {
            // The last report must show the work complete, for example (100, 100).
            EXPECT_EQ(reports.back(), std::pair(count, count));
        }
    }
}

TEST_F(ToolsViewTest, HeldBrushRepeatsEveryHundredMilliseconds) {
    World(8, 8, 8);
    Form->Tools().SetEditKind(0);
    Form->Tools().RoundBrushBtn->setChecked(true);
    Form->Tools().SizeUpDown->SetPosition(1);
    Form->Tools().ValueUpDown->SetPosition(1);
    Choose(Form->Tools().EditMapBtn);
    const QPoint p = Pixel(2, 2);
    // The repeat compares the real cursor with the stroke's last point, so synthetic events alone
    // are not enough. Where the platform ignores setPos, the test is skipped.
    QCursor::setPos(Form->EnvView().Canvas()->mapToGlobal(p));
    if (Form->EnvView().Canvas()->mapFromGlobal(QCursor::pos()) != p)
        GTEST_SKIP() << "the platform cannot place the mouse cursor";
    QTest::mousePress(Form->EnvView().Canvas(), Qt::LeftButton, {}, p);
    // The press itself applies the brush once, before the timer has fired.
    EXPECT_EQ(Env().GetFood(2, 2), 1);
    EXPECT_TRUE(Form->EnvView().HoverTimer->isActive());
    EXPECT_EQ(Form->EnvView().HoverTimer->interval(), 100);
    // Each repeat of the timer applies the brush once more, whenever the
    // repeats come: the food after each (read after the view's own handler).
    std::vector<int> afterRepeats;
    const QMetaObject::Connection reading =
        QObject::connect(Form->EnvView().HoverTimer, &QTimer::timeout,
                         [&] { afterRepeats.push_back(Env().GetFood(2, 2)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return afterRepeats.size() >= 3; }, 5000));
    // The lambda holds a reference to the local vector and has to be cut off before the readings
    // are compared and the vector goes away.
    QObject::disconnect(reading);
    EXPECT_GT(afterRepeats[0], 1);
    for (size_t i = 1; i < afterRepeats.size(); ++i)
        EXPECT_EQ(afterRepeats[i], afterRepeats[i - 1] + 1) << i;

    // Each move applies the brush at once; once the mouse has left the
    // stroke's last point, the timer does nothing.
    QTest::mouseMove(Form->EnvView().Canvas(), Pixel(3, 2));
    EXPECT_EQ(Env().GetFood(3, 2), 1);
    // The cursor moves to (4, 2) while the stroke's last point stays in (3, 2). Calling the repeat
    // directly then avoids waiting for the timer, and neither cell may change.
    QCursor::setPos(Form->EnvView().Canvas()->mapToGlobal(Pixel(4, 2)));
    Form->EnvView().HoverRepeat();
    EXPECT_EQ(Env().GetFood(3, 2), 1);
    EXPECT_EQ(Env().GetFood(4, 2), 0);

    QTest::mouseRelease(Form->EnvView().Canvas(), Qt::LeftButton, {}, Pixel(3, 2));
    EXPECT_FALSE(Form->EnvView().HoverTimer->isActive());
    EXPECT_EQ(Form->EnvView().ActiveTool, nullptr);
}

TEST_F(ToolsViewTest, RightDragScrollsWithTheHandAndRestoresTheCursor) {
    // 256 cells at 16 pixels make 4096 pixels a side, enough room to scroll to 400 and beyond.
    World(256, 256, 16);
    Choose(Form->Tools().MassKillBtn);
    Form->EnvView().SetPositions(400, 400);
    const QPoint grab(600, 600);
    QTest::mousePress(Form->EnvView().Canvas(), Qt::RightButton, {}, grab);
    EXPECT_TRUE(Form->EnvView().Dragging);
    EXPECT_EQ(Form->EnvView().ViewCursor, int(crDragHand));
    // Built by hand so that the move carries the right button as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab - QPoint(30, 20)),
                     QPointF(Form->EnvView().Canvas()->mapToGlobal(grab - QPoint(30, 20))),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(Form->EnvView().Canvas(), &move);
    // The hand moves 30 left and 20 up, so the scroll positions grow by the same amounts, 400 + 30
    // and 400 + 20, and the grabbed point stays under the mouse.
    EXPECT_EQ(Form->EnvView().HorzPosition(), 430);
    EXPECT_EQ(Form->EnvView().VertPosition(), 420);
    QTest::mouseRelease(Form->EnvView().Canvas(), Qt::RightButton, {}, grab);
    EXPECT_FALSE(Form->EnvView().Dragging);
    // The drag hand must give way to the cursor of the tool chosen before the drag.
    EXPECT_EQ(Form->EnvView().ViewCursor, int(crMassKill));
    EXPECT_TRUE(Env().Orgs().empty());
}

TEST_F(ToolsViewTest, KeysChooseToolsAndKillTheSelection) {
    World(8, 8, 8);
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Q, 0}, {Qt::Key_W, 1}, {Qt::Key_E, 2}, {Qt::Key_R, 3}, {Qt::Key_T, 4}};
    // The stored option, the pressed button and the visible page must agree after each key, since
    // each is kept in a different object.
    for (auto [key, tool] : keys) {
        QTest::keyClick(Form->EnvView().Canvas(), key);
        EXPECT_EQ(Form->ToolOptionsModel().Get().Tool, tool);
        EXPECT_EQ(Form->Tools().DownTool(), tool);
        EXPECT_EQ(Form->Tools().Notebook->currentIndex(), tool);
    }

    TOrg* org = Env().AddUserOrg("Vornik", 1, 1);
    Env().AddUserOrg("Vornik", 2, 2);
    Form->Selection().Select(org);
    // Cleared again so that the flag checked below can only come from the Delete key.
    Form->Doc().Modified = false;
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Delete);
    EXPECT_EQ(Env().Orgs().size(), 1u);
    EXPECT_EQ(Form->Selection().Org(), nullptr);
    EXPECT_TRUE(Form->Doc().Modified);
    // Nothing selected: Delete does nothing.
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Delete);
    EXPECT_EQ(Env().Orgs().size(), 1u);
}

// Painting after a stroke redraws only the changed cells; the picture is the
// same as a whole new frame.
TEST_F(ToolsViewTest, StrokeRedrawMatchesAWholeFrame) {
    World(256, 256, 64, 30);
    // The masses run from 1 to 1 + 39 * 6 = 235, which still fits in uint8_t. The heavy organisms
    // are drawn across many cells, so a partial redraw must also repaint those that merely reach
    // into a changed cell.
    for (int i = 0; i < 40; ++i)
        Env().AddUserOrg("Roj", 1 + i % 6, 1 + i / 6)->Mass = uint8_t(1 + i * 6);
    Form->EnvView().SetPositions(64, 64);
    Form->Selection().Select(Env().Orgs()[7]);
    Form->EnvView().SetLayers(7);
    // A complete frame has to be there first, as the stroke repaints only parts of it.
    Form->EnvView().DrawView();
    Form->Tools().RoundBrushBtn->setChecked(true);
    Form->Tools().SetEditKind(2);
    Form->Tools().SizeUpDown->SetPosition(3);
    Form->Tools().ValueUpDown->SetPosition(200);
    Choose(Form->Tools().EditMapBtn);
    Form->MouseTool(ToolEditMap).Begin(QPoint(3 * 64 + 5, 3 * 64 + 9));
    // Only the visible part: the whole picture is 16384 pixels square.
    auto visible = [&] {
        return Form->EnvView().Canvas()->grab(Form->EnvView().VisibleRect()).toImage();
    };
    // Grabbed before the next DrawView, which replaces the partly redrawn picture with the whole
    // frame used for comparison.
    const QImage stroked = visible();
    Form->EnvView().DrawView();
    EXPECT_EQ(stroked, visible());
    // Shows that the stroke really changed the world; without that, two equal pictures would prove
    // nothing.
    EXPECT_EQ(Env().GetFood(3, 3), 200);
}

} // namespace

namespace {

// Records the calls the view makes to a tool.
class TRecordingTool : public IMouseTool {
public:
    // The calls are kept as text in order of arrival, so one list comparison checks their order,
    // their number and their points.
    QStringList Calls;
    void Begin(QPoint p) override { Calls << QString("Begin %1,%2").arg(p.x()).arg(p.y()); }
    void Draw(QPoint p) override { Calls << QString("Draw %1,%2").arg(p.x()).arg(p.y()); }
    void End(QPoint p) override { Calls << QString("End %1,%2").arg(p.x()).arg(p.y()); }
};

TEST_F(ToolsViewTest, TheViewRoutesPressMovesAndReleaseToTheChosenTool) {
    World(8, 8, 8);
    // A view of the window's world and options with tools that record.
    TMouseTools tools;
    for (auto& tool : tools)
        tool = std::make_unique<TRecordingTool>();
    // The array keeps ownership and these are only borrowed pointers. The casts are valid because
    // the loop above filled every slot with a recording tool.
    auto* select = static_cast<TRecordingTool*>(tools[0].get());
    auto* add = static_cast<TRecordingTool*>(tools[1].get());
    // The view shares the form's options and selection, so a tool chosen through the form's own
    // window or menu takes effect here too. It is declared after tools and is therefore destroyed
    // before them.
    TEnvView view(
        Env(), [this]() -> const TWorldFrame& { return Form->Runner().Frame(); },
        Form->ToolOptionsModel(), Form->Selection(), tools, nullptr);
    view.resize(200, 200);
    view.Layout();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Choose(Form->Tools().SelectBtn);
    QTest::mousePress(view.Canvas(), Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseMove(view.Canvas(), QPoint(5, 6));
    QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(select->Calls, QStringList({"Begin 3,4", "Draw 5,6", "End 5,6"}));
    EXPECT_FALSE(view.HoverTimer->isActive()); // this tool does not act when held

    // Another tool chosen during a use ends it: no more moves reach the
    // first tool, and the release goes to the tool chosen by then.
    select->Calls.clear();
    QTest::mousePress(view.Canvas(), Qt::LeftButton, {}, QPoint(1, 1));
    // The tool is changed while the button is still down.
    Form->ToolsMenu().ChooseTool(1);
    QTest::mouseMove(view.Canvas(), QPoint(2, 2));
    QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(select->Calls, QStringList({"Begin 1,1"}));
    EXPECT_EQ(add->Calls, QStringList({"End 2,2"}));
    // The right button belongs to the view, not to a tool.
    QTest::mouseClick(view.Canvas(), Qt::RightButton, {}, QPoint(4, 4));
    // The list still holds just the earlier End, so neither the right press nor its release
    // reached the tool.
    EXPECT_EQ(add->Calls.size(), 1);
}

} // namespace

// A click beside a small world gives the view the keyboard as a click on
// the world does; single-key shortcuts act in the main window, not while a
// modal dialog is up.
TEST_F(ToolsViewTest, GreyAreaTakesFocusAndSingleKeysWaitForDialogs) {
    // The world is only 16 pixels square, which leaves grey area around it in the viewport.
    World(4, 4, 4);
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QWidget* grey = Form->EnvView().viewport();
    const QPoint beside(grey->width() - 3, grey->height() - 3);
    ASSERT_FALSE(Form->EnvView().Canvas()->geometry().contains(beside));
    // Puts the focus elsewhere first, so that the canvas can have it only through the click.
    Form->setFocus();
    QTest::mouseClick(grey, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(Form->EnvView().Canvas()->hasFocus());

    // P toggles this action, so its starting state is remembered instead of assumed.
    const bool food = Action("FoodItem")->isChecked();
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_P);
    EXPECT_NE(Action("FoodItem")->isChecked(), food);
    QDialog dialog(Form.get());
    dialog.setModal(true);
    dialog.show();
    Form->activateWindow();
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_P);
    // The state must still be the one after the first P. Had the key worked behind the dialog, a
    // second toggle would have brought back the starting value.
    EXPECT_NE(Action("FoodItem")->isChecked(), food);
}
