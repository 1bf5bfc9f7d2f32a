// The menu "Úpravy" in the window: each tool's edit becomes one command that
// undoes the world back to its saved bytes and redoes it, New and Open empty
// the stack, and the limits drop the oldest edits.
#include "UiFixture.h"

#include "core/file/EnvFileStream.h"
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "tests/support/WorldCheck.h"
#include "ui/edit/EditHistory.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/windows/ToolsWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace {

// Drives the edit tools with mouse and key events on the canvas, undoes and redoes through the
// menu or the stack, and compares the world around each edit: its saved bytes, single food cells
// or its consistency. Every test starts from the same small seeded world, stepped a few times and
// shown at a fixed scale, so a cell can be turned into a canvas pixel. The undo stack belongs to
// the window's edit history, and its count tells whether an edit became one command. The world is
// checked once more at the end of each test.
class EditUndoTest : public MainFormTest {
protected:
    // The generator is seeded before the world is made and filled, so that runs can be repeated.
    void SetUp() override {
        Start({"Lovec", "Roj", "Vornik"});
        Env().Generator().Seed(3);
        Env().NewEnvironment(12, 10);
        // The 30 additions go over 15 cells twice, and the two at one cell differ in species: i =
        // 7 asks for Roj at (2, 1), i = 22 for Vornik there.
        for (int i = 0; i < 30; ++i)
            Env().AddUserOrg(i % 2 ? "Roj" : "Vornik", i % 5, i % 3);
        for (int i = 0; i < 5; ++i)
            Action("StepItem")->trigger();
        // Pixel() counts on this scale; change both together.
        Form->EnvView().SetScale(8);
        Form->ViewMenu().RefreshAll();
        // The tests rely on these values: the limits test looks for the brush's 200 in the food
        // cells, and the mass kill has only Roj on its list.
        Form->ToolOptionsModel().Update([](TToolOptions& o) {
            o.EditSize = 3;
            o.KillSize = 50;
            o.KillSpecies = {QStringLiteral("Roj")};
            o.AddSpecies = QStringLiteral("Vornik");
            o.Value = 200;
            o.EditKind = TEditKind::Set;
        });
    }
    void TearDown() override {
        // Checked before the base class takes the fixture down, while the world still exists.
        EXPECT_EQ(CheckWorld(Env(), false), "");
        MainFormTest::TearDown();
    }

    // Equal bytes mean an equal world only as far as the save writes it, which is why the tests
    // also run CheckWorld.
    std::vector<uint8_t> Saved() {
        TMemoryStream file;
        Env().SaveToStream(file, "t.env");
        return file.Data;
    }
    QUndoStack& Stack() { return Form->EditMenu().History().Stack(); }
    // A point inside the cell at scale 8: cell (2, 1) gives pixel (19, 11), within 16 to 23 across
    // and 8 to 15 down.
    QPoint Pixel(int x, int y) { return QPoint(x * 8 + 3, y * 8 + 3); }
    void Tool(int tool) {
        Form->ToolOptionsModel().Update([tool](TToolOptions& o) { o.Tool = tool; });
    }
    // Press, one move and release make one command; with equal ends it is a stroke on one spot.
    void Stroke(QPoint from, QPoint to) {
        Tool(ToolEditMap);
        QTest::mousePress(Form->EnvView().Canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Form->EnvView().Canvas(), to);
        QTest::mouseRelease(Form->EnvView().Canvas(), Qt::LeftButton, {}, to);
    }
};

TEST_F(EditUndoTest, MenuSitsBetweenFileAndViewAndSaysWhatItWillUndo) {
    const QList<QAction*> menus = Form->menuBar()->actions();
    ASSERT_GE(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QString::fromUtf8("&Soubor"));
    EXPECT_EQ(menus[1]->text(), QString::fromUtf8("Úpr&avy"));
    EXPECT_EQ(menus[2]->text(), QString::fromUtf8("&Zobrazit"));
    EXPECT_EQ(Menu("EditMenu")->actions(),
              (QList<QAction*>{Action("UndoItem"), Action("RedoItem")}));
    EXPECT_EQ(Action("UndoItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Action("RedoItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(Action("UndoItem")->text(), QString::fromUtf8("&Zpět"));
    EXPECT_FALSE(Action("UndoItem")->isEnabled());

    Stroke(Pixel(2, 2), Pixel(6, 5));
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Action("UndoItem")->text(), QString::fromUtf8("&Zpět: tah štětcem"));
    // With its only command undone, the stack has nothing left to undo, so the name moves from the
    // Undo text to the Redo text.
    Action("UndoItem")->trigger();
    EXPECT_EQ(Action("RedoItem")->text(), QString::fromUtf8("&Znovu: tah štětcem"));
    EXPECT_EQ(Action("UndoItem")->text(), QString::fromUtf8("&Zpět"));
    EXPECT_TRUE(Form->Doc().Modified); // undo marks the document modified
}

TEST_F(EditUndoTest, EachToolEditUndoesToTheSavedBytesAndRedoes) {
    struct TCase {
        const char* Name;
        std::function<void()> Edit;
    };
    const TCase cases[] = {
        {"tah štětcem", [&] { Stroke(Pixel(1, 1), Pixel(4, 2)); }},
        {"přidání organismu",
         [&] {
             Tool(ToolAddOrg);
             QTest::mouseClick(Form->EnvView().Canvas(), Qt::LeftButton, {}, Pixel(2, 1));
         }},
        {"smazání organismu",
         [&] {
             Form->Selection().Select(Env().Orgs()[Env().Orgs().size() / 2]);
             QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Delete);
         }},
        {"hromadné zabití",
         [&] {
             Tool(ToolMassKill);
             QTest::mouseClick(Form->EnvView().Canvas(), Qt::LeftButton, {}, Pixel(2, 1));
         }},
    };
    // Each case ends with its edit redone, so the next one starts from the changed world and a
    // stack longer by one. The order of the cases therefore matters.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> before = Saved();
        const size_t orgs = Env().Orgs().size();
        const int count = Stack().count();
        c.Edit();
        ASSERT_EQ(Stack().count(), count + 1);
        EXPECT_EQ(Stack().undoText(), QString::fromUtf8(c.Name));
        const std::vector<uint8_t> edited = Saved();
        // An edit that changed nothing would let the undo check below pass without proving
        // anything.
        ASSERT_NE(edited, before);
        Action("UndoItem")->trigger();
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(Env().Orgs().size(), orgs);
        EXPECT_EQ(CheckWorld(Env(), false), "");
        Action("RedoItem")->trigger();
        EXPECT_EQ(Saved(), edited);
        EXPECT_EQ(CheckWorld(Env(), false), "");
    }
    // Delete undone selects the organism again.
    Form->Selection().Select(Env().Orgs().front());
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Delete);
    Action("UndoItem")->trigger();
    // The front is read after the undo, so this also asks that the organism is back at its old
    // place in the list.
    EXPECT_EQ(Form->Selection().Org(), Env().Orgs().front());
}

TEST_F(EditUndoTest, StepsAreNotUndoneAndTheStrokeComesBackAfterThem) {
    const std::vector<uint8_t> food = Env().FoodMap();
    Stroke(Pixel(8, 6), Pixel(10, 8));
    // Collected before the steps, which change food as well. Cells that already held the brush's
    // value are left out.
    std::vector<size_t> painted;
    for (size_t i = 0; i < food.size(); ++i)
        if (Env().FoodMap()[i] != food[i]) painted.push_back(i);
    ASSERT_FALSE(painted.empty());
    const int32_t cycle = Env().Cycle;
    Action("StepItem")->trigger();
    Action("StepItem")->trigger();
    Action("UndoItem")->trigger();
    EXPECT_EQ(Env().Cycle, cycle + 2);
    // The stroke's cells hold their earlier values, whatever the organisms
    // ate there meanwhile.
    for (size_t i : painted)
        EXPECT_EQ(Env().FoodMap()[i], food[i]) << i;
}

// A step makes every earlier edit inexact, and so does an inexact undo or
// redo for the edits after it: an exact redo there would put back a stale
// tally (the food held by organisms among it).
TEST_F(EditUndoTest, AStepOrAnInexactUndoEndsExactnessForTheEditsAround) {
    // The step falls between the two edits: undoing the kill meets the world as the kill left it,
    // while undoing the addition meets a world that has stepped since.
    Tool(ToolAddOrg);
    QTest::mouseClick(Form->EnvView().Canvas(), Qt::LeftButton, {}, Pixel(2, 1));
    Action("StepItem")->trigger();
    Tool(ToolMassKill);
    QTest::mouseClick(Form->EnvView().Canvas(), Qt::LeftButton, {}, Pixel(2, 1));
    ASSERT_EQ(Stack().count(), 2);
    for (int i = 0; i < 2; ++i) {
        Action("UndoItem")->trigger();
        EXPECT_EQ(CheckWorld(Env()), "");
    }
    for (int i = 0; i < 2; ++i) {
        Action("RedoItem")->trigger();
        EXPECT_EQ(CheckWorld(Env()), "");
    }
    // Both edits are redone by now, so this step comes between a redo and the undo of the same
    // edit.
    Action("StepItem")->trigger();
    Action("UndoItem")->trigger();
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(EditUndoTest, NewAndOpenEmptyTheStackAndTheLimitsDropTheOldest) {
    // The strokes go along the rows of the 12 by 10 world: i = 8 paints at (8, 0), i = 13 at (1,
    // 1). Five more than the limit push out strokes 0 to 4.
    for (int i = 0; i < TEditHistory::Limit + 5; ++i)
        Stroke(Pixel(i % 12, (i / 12) % 10), Pixel(i % 12, (i / 12) % 10));
    EXPECT_EQ(Stack().count(), TEditHistory::Limit);
    while (Stack().canUndo())
        Stack().undo();
    // The first five strokes stay: their cells keep the brush's value.
    EXPECT_EQ(Env().GetFood(0, 0), 200);
    // Stroke 8 was still on the stack and is undone; the nearest dropped stroke, at (4, 0), lies
    // four columns away.
    EXPECT_NE(Env().GetFood(8, 0), 200);

    // The byte budget keeps only as much as fits, the newest edit always.
    Stack().clear();
    // One byte is too little for two strokes, so the second pushes out the first but stays itself.
    Form->EditMenu().History().Budget = 1;
    Stroke(Pixel(1, 1), Pixel(1, 1));
    Stroke(Pixel(3, 3), Pixel(3, 3));
    EXPECT_EQ(Stack().count(), 1);
    Form->EditMenu().History().Budget = TEditHistory::ByteBudget;

    // The answers are set before the command that asks for them; No lets it go on without saving.
    Form->SaveAnswers = {TSaveChangesAnswer::No};
    Form->NewSizeAnswers = {true};
    Action("NewItem")->trigger();
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(Action("UndoItem")->isEnabled());

    const QString file = Config.path() + "/svet.env";
    Form->SaveNames = {file};
    Action("SaveAsItem")->trigger();
    // Gives Open a command to clear; without it the stack would already be empty after New.
    Stroke(Pixel(1, 1), Pixel(1, 1));
    ASSERT_EQ(Stack().count(), 1);
    Form->SaveAnswers = {TSaveChangesAnswer::No};
    Form->OpenNames = {file};
    Action("OpenItem")->trigger();
    EXPECT_EQ(Stack().count(), 0);
}

} // namespace
