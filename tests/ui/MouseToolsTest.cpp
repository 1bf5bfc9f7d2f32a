// The tools below the window: the brush and kill arithmetic as tables
// against the widget-free functions, and each mouse tool against a fake
// environment that records what the tool asks of it.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "core/world/Random.h"
#include "document/AppDocument.h"
#include "render/Viewport.h"
#include "tests/support/WorldCheck.h"
#include "ui/tools/DocumentToolEnvironment.h"
#include "ui/tools/MouseTool.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/tools/ViewTools.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace {

using TCell = std::pair<int, int>;

// A fresh world starts with food: each test starts from an empty one.
void ClearFood(TEnv& env) {
    for (int x = 0; x < env.Width; ++x)
        for (int y = 0; y < env.Height; ++y)
            env.SetFood(x, y, 0);
}

std::set<TCell> CellsHolding(const TEnv& env, uint8_t food) {
    std::set<TCell> cells;
    for (int x = 0; x < env.Width; ++x)
        for (int y = 0; y < env.Height; ++y)
            if (env.GetFood(x, y) == food) cells.insert({x, y});
    return cells;
}

TEST(ToolArithmetic, EditedFoodClampsAddAndSubtractAndSetsTheValue) {
    struct TCase {
        TEditKind Kind;
        int Old, Value, Expected;
    };
    const TCase cases[] = {
        {TEditKind::Add, 10, 20, 30},      {TEditKind::Add, 200, 100, 255},
        {TEditKind::Subtract, 50, 20, 30}, {TEditKind::Subtract, 50, 100, 0},
        {TEditKind::Set, 7, 99, 99},       {TEditKind::Set, 255, 0, 0},
    };
    TRandom random; // only the spray draws
    for (const TCase& c : cases)
        EXPECT_EQ(EditedFood(c.Kind, uint8_t(c.Old), uint8_t(c.Value), random), c.Expected)
            << int(c.Kind) << " " << c.Old << " " << c.Value;
}

TEST(ToolArithmetic, FoodBrushCoversItsShapeInsideTheWorldOnly) {
    struct TCase {
        int Cx, Cy, Size;
        bool Square;
        std::set<TCell> Cells;
        QRect Changed;
    };
    const TCase cases[] = {
        // Size 0 changes nothing; size 1 the centre alone.
        {3, 3, 0, false, {}, QRect()},
        {3, 3, 1, true, {{3, 3}}, QRect(3, 3, 1, 1)},
        // Round size 2: the centre and its four edge neighbours.
        {3, 3, 2, false, {{3, 3}, {2, 3}, {4, 3}, {3, 2}, {3, 4}}, QRect(2, 2, 3, 3)},
        // Square size 2 in a corner: clipped to the world.
        {0, 0, 2, true, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, QRect(0, 0, 2, 2)},
        // Centred outside the world, the brush reaches only across the edge.
        {-1, 2, 2, false, {{0, 2}}, QRect(0, 2, 1, 1)},
    };
    for (const TCase& c : cases) {
        TAppDocument doc({}, ZYM_TEST_ORG_DIR, 8, 6);
        ClearFood(*doc.Env);
        TFoodBrush brush;
        brush.Size = c.Size;
        brush.Square = c.Square;
        brush.Kind = TEditKind::Set;
        brush.Value = 9;
        EXPECT_EQ(ApplyFoodBrush(doc, c.Cx, c.Cy, brush), c.Changed) << c.Cx << "," << c.Cy;
        EXPECT_EQ(CellsHolding(*doc.Env, 9), c.Cells) << c.Cx << "," << c.Cy << " " << c.Size;
        EXPECT_EQ(doc.Modified, !c.Cells.empty());
        EXPECT_EQ(CheckWorld(*doc.Env), "");
    }
}

TEST(ToolArithmetic, KillBrushReachAndOutlineSize) {
    struct TReach {
        int Size;
        bool Square;
        int X, Y;
        bool Reached;
    };
    const TReach reaches[] = {
        // Size 0 still reaches the centre and its four edge neighbours.
        {0, false, 5, 5, true},  {0, false, 6, 5, true},  {0, true, 6, 6, false},
        {1, false, 5, 5, true},  {1, false, 5, 6, false}, {3, false, 7, 5, true},
        {3, false, 7, 7, false}, {3, true, 7, 7, true},   {3, true, 8, 5, false},
    };
    for (const TReach& r : reaches)
        EXPECT_EQ(InKillBrush(5, 5, r.Size, r.Square, r.X, r.Y), r.Reached)
            << r.Size << (r.Square ? " square " : " round ") << r.X << "," << r.Y;

    struct THalf {
        int Size, Scale, Half;
    };
    // |Round((size - 0.5) * scale)|, halves to the even neighbour.
    const THalf halves[] = {{2, 8, 12}, {1, 8, 4}, {3, 8, 20}, {0, 8, 4}, {25, 1, 24}, {0, 1, 0}};
    for (const THalf& h : halves)
        EXPECT_EQ(BrushOutlineHalf(h.Size, h.Scale), h.Half) << h.Size << " at " << h.Scale;
}

// Readers hear of a real change only, so a window that writes back what it
// was shown ends the round.
TEST(ToolOptionsModel, ChangedComesOnlyForADifferentValue) {
    TToolOptionsModel model;
    int changes = 0;
    QObject::connect(&model, &TToolOptionsModel::Changed, [&] { ++changes; });
    model.Update([](TToolOptions& o) { o.EditSize = 9; });
    model.Set(model.Get());
    model.Update([](TToolOptions& o) { o.EditSize = 9; });
    EXPECT_EQ(changes, 1);
    model.Update([](TToolOptions& o) { o.KillSpecies.append(QStringLiteral("Roj")); });
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(model.Get().EditSize, 9);
}

// An environment of a real document at scale 8 that records the tools' requests.
class TFakeToolEnvironment : public TDocumentToolEnvironment {
public:
    TFakeToolEnvironment() : Doc({}, ZYM_TEST_ORG_DIR, 8, 8) {}

    TToolOptionsModel& Options() override { return OptionsModel; }
    TOrgSelection& Selection() override { return OrgSelection; }
    int32_t Scale() const override { return 8; }
    QPoint CellAt(QPoint p) const override {
        return QPoint(TViewport::CellOf(p.x(), 8), TViewport::CellOf(p.y(), 8));
    }
    void RedrawCells(const QRect& cells) override { RedrawnCells |= cells; }
    void RedrawView() override { ++ViewRedraws; }
    void WorldChanged() override { ++WorldChanges; }
    void FoodChanged() override { ++FoodChanges; }
    void Progress(int32_t position, int32_t total) override {
        Reports.push_back({position, total});
    }
    TAppDocument& Document() override { return Doc; }
    bool Guarded(const std::function<void()>& work) override {
        try {
            work();
            return true;
        } catch (const std::exception& e) {
            Errors.append(QString::fromUtf8(e.what()));
            return false;
        }
    }

    TAppDocument Doc;
    TToolOptionsModel OptionsModel;
    TOrgSelection OrgSelection;
    QRect RedrawnCells;
    int ViewRedraws = 0, WorldChanges = 0, FoodChanges = 0;
    std::vector<std::pair<int32_t, int32_t>> Reports;
    QStringList Errors;
};

class MouseToolsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearFood(*Fake.Doc.Env); }
    // Kills leave OrgFood above the organisms' sum by design.
    void TearDown() override { EXPECT_EQ(CheckWorld(*Fake.Doc.Env, false), ""); }
    IMouseTool& Tool(int number) { return *Tools[size_t(number)]; }
    static QPoint Pixel(int x, int y) { return QPoint(x * 8 + 3, y * 8 + 3); }

    TFakeToolEnvironment Fake;
    TMouseTools Tools = MakeMouseTools(Fake);
};

TEST_F(MouseToolsTest, SelectPicksTheOrganismUnderThePixelElseOfItsCellOrNone) {
    TOrg* org = Fake.Doc.AddOrganism("Vornik", 2, 3);
    Tool(ToolSelect).End(QPoint(TViewport::CellCentre(2, 8), TViewport::CellCentre(3, 8)));
    EXPECT_EQ(Fake.OrgSelection.Org(), org);
    EXPECT_EQ(Fake.ViewRedraws, 1);
    Tool(ToolSelect).End(Pixel(7, 7));
    EXPECT_EQ(Fake.OrgSelection.Org(), nullptr);
    // A corner of a cell outside its small disc still picks that cell's
    // organism; of two there, the one nearer the pixel.
    TOrg* light = Fake.Doc.AddOrganism("Vornik", 5, 5);
    light->Mass = 1;
    Tool(ToolSelect).End(QPoint(5 * 8, 5 * 8));
    EXPECT_EQ(Fake.OrgSelection.Org(), light);
    // The selection empties itself when its organism dies.
    Fake.OrgSelection.Select(org);
    Fake.Doc.KillOrganism(org);
    EXPECT_EQ(Fake.OrgSelection.Org(), nullptr);
}

TEST_F(MouseToolsTest, AddPutsTheOptionsSpeciesInsideTheWorldAndReportsFailures) {
    Fake.OptionsModel.Update([](TToolOptions& o) { o.AddSpecies = QStringLiteral("Vornik"); });
    Tool(ToolAddOrg).End(Pixel(4, 5));
    ASSERT_EQ(Fake.Doc.Env->Orgs().size(), 1u);
    TOrg* org = Fake.Doc.Env->Orgs()[0];
    EXPECT_EQ(std::pair(org->X, org->Y), std::pair(4, 5));
    EXPECT_EQ(Fake.OrgSelection.Org(), org);
    EXPECT_EQ(Fake.WorldChanges, 1);

    // Beyond the edge nothing is added and nothing is said.
    Tool(ToolAddOrg).End(Pixel(8, 1));
    Tool(ToolAddOrg).End(QPoint(-9, 2));
    EXPECT_EQ(Fake.Doc.Env->Orgs().size(), 1u);
    EXPECT_TRUE(Fake.Errors.isEmpty());

    // An unknown species is an error shown to the user; the selection stays.
    Fake.OptionsModel.Update([](TToolOptions& o) { o.AddSpecies = QStringLiteral("Nikdo"); });
    Tool(ToolAddOrg).End(Pixel(1, 1));
    EXPECT_EQ(Fake.Errors.size(), 1);
    EXPECT_EQ(Fake.OrgSelection.Org(), org);
    EXPECT_EQ(Fake.WorldChanges, 1);
}

TEST_F(MouseToolsTest, BrushPaintsOnPressMoveAndHoldAndRedrawsOnlyItsCells) {
    Fake.OptionsModel.Update([](TToolOptions& o) {
        o.EditKind = TEditKind::Add;
        o.EditShape = TBrushShape::Square;
        o.EditSize = 1;
        o.Value = 10;
    });
    IMouseTool& brush = Tool(ToolEditMap);
    EXPECT_TRUE(brush.ActsWhenHeld());
    brush.Begin(Pixel(2, 2));
    EXPECT_EQ(Fake.Doc.Env->GetFood(2, 2), 10);
    brush.Hold(Pixel(2, 2));
    EXPECT_EQ(Fake.Doc.Env->GetFood(2, 2), 20);
    brush.Draw(Pixel(3, 2));
    // Held away from the stroke's last point, the repeat does nothing.
    brush.Hold(Pixel(4, 2));
    brush.End(Pixel(4, 2));
    EXPECT_EQ(CellsHolding(*Fake.Doc.Env, 10), (std::set<TCell>{{3, 2}}));
    EXPECT_EQ(Fake.Doc.Env->GetFood(4, 2), 0);
    EXPECT_EQ(Fake.RedrawnCells, QRect(2, 2, 2, 1));
    EXPECT_EQ(Fake.FoodChanges, 3);
    EXPECT_EQ(Fake.ViewRedraws, 0);

    int32_t half = 0;
    bool round = false;
    ASSERT_TRUE(brush.OutlineShape(Fake.OptionsModel.Get(), 8, half, round));
    EXPECT_EQ(half, 4);
    EXPECT_FALSE(round);
}

TEST_F(MouseToolsTest, DropperTakesTheFoodAndSwitchesToTheBrush) {
    Fake.Doc.SetFood(6, 1, 77);
    Fake.OptionsModel.Update([](TToolOptions& o) { o.Tool = ToolDropper; });
    Tool(ToolDropper).End(Pixel(6, 1));
    EXPECT_EQ(Fake.OptionsModel.Get().Value, 77);
    EXPECT_EQ(Fake.OptionsModel.Get().Tool, ToolEditMap);
    // Outside the world the options stay.
    Fake.OptionsModel.Update([](TToolOptions& o) { o.Tool = ToolDropper; });
    Tool(ToolDropper).End(Pixel(9, 1));
    EXPECT_EQ(Fake.OptionsModel.Get().Tool, ToolDropper);
    int32_t half = 0;
    bool round = false;
    EXPECT_FALSE(Tool(ToolDropper).OutlineShape(Fake.OptionsModel.Get(), 8, half, round));
}

TEST_F(MouseToolsTest, MassKillKillsTheChosenSpeciesInsideItsBrush) {
    for (int x = 0; x < 8; ++x)
        Fake.Doc.AddOrganism("Vornik", x, 4);
    Fake.Doc.Modified = false;
    Fake.OptionsModel.Update([](TToolOptions& o) {
        o.KillSize = 2;
        o.KillSquare = true;
        o.KillSpecies = {QStringLiteral("vornik")};
    });
    Tool(ToolMassKill).End(Pixel(3, 4));
    std::set<int> left;
    for (const TOrg* org : Fake.Doc.Env->Orgs())
        left.insert(org->X);
    EXPECT_EQ(left, (std::set<int>{0, 1, 5, 6, 7}));
    EXPECT_TRUE(Fake.Doc.Modified);
    EXPECT_EQ(Fake.WorldChanges, 1);
    // Fewer than 20 organisms: only the closing report.
    EXPECT_EQ(Fake.Reports, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));

    int32_t half = 0;
    bool round = true;
    ASSERT_TRUE(Tool(ToolMassKill).OutlineShape(Fake.OptionsModel.Get(), 8, half, round));
    EXPECT_EQ(half, 12);
    EXPECT_FALSE(round);
}

} // namespace
