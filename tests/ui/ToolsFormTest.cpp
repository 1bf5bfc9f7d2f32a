// The tools window: its controls, pages, property list, value and size
// fields, species lists and the brush outline across tool changes.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "render/ViewComposer.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/ToolsWindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The captions hold Czech letters written as UTF-8, which fromUtf8 decodes whatever the locale.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

// The window starts with three species, and the tests rely on their rows: Lovec 0, Roj 1, Vornik
// 2.
class ToolsFormTest : public MainFormTest {
protected:
    void SetUp() override { Start({"Lovec", "Roj", "Vornik"}); }

    TToolsForm& Tools() { return Form->Tools(); }
    // Column 0 holds the captions and column 1 the values. Rows 0 to 7 are the properties, and row
    // 8 + i is memory cell i.
    QString Value(int row) { return Tools().OrgPropertiesView->item(row, 1)->text(); }
    // setChecked does not emit clicked, so the tool is applied by an explicit call. Tests that use
    // click() need no such call.
    void Choose(QToolButton* button) {
        button->setChecked(true);
        Tools().ApplyTool();
    }
};

TEST_F(ToolsFormTest, WindowHasItsButtonsPagesAndRows) {
    TToolsForm& tools = Tools();
    EXPECT_EQ(tools.windowTitle(), U("Nástroje"));
    EXPECT_EQ(tools.width(), 159);
    EXPECT_EQ(tools.minimumWidth(), 159);
    EXPECT_EQ(tools.maximumWidth(), 159);
    // 11 pixels at 96 dpi, more at a higher dpi.
    EXPECT_EQ(tools.font().pointSizeF(), 8.25);
    // At 96 dpi this is 96 * 8.25 / 72 = 11, and at 120 dpi 13.75, which the added half rounds to
    // 14.
    EXPECT_EQ(QFontInfo(tools.font()).pixelSize(), int(tools.logicalDpiY() * 8.25 / 72.0 + 0.5));
    EXPECT_FALSE(tools.isHidden());
    EXPECT_EQ(tools.Notebook->count(), 5);

    struct TButton {
        QToolButton* Button;
        const char* ToolTip;
        const char* StatusTip;
        int Cursor;
    };
    // The position in this array is the tool's number and also its notebook page. The cursor
    // numbers follow no such order, so they are listed.
    const TButton buttons[] = {
        {tools.SelectBtn, "Výběr", "Umožní vybrat organismus a zobrazit jeho vlastnosti.", 0},
        {tools.AddOrgBtn, "Přidat organismus", "Přidá nový organismus do prostředí.", 4},
        {tools.EditMapBtn, "Úpravy prostředí", "Upraví rozložení a množství potravy v prostředí.",
         3},
        {tools.DropperBtn, "Kapátko", "Nabere z prostředí hodnotu potravy.", 2},
        {tools.MassKillBtn, "Zabít organismy", "Zabije vybrané druhy organismů v dané oblasti.", 5},
    };
    for (int tool = 0; tool < 5; ++tool) {
        const TButton& b = buttons[tool];
        EXPECT_EQ(b.Button->toolTip(), U(b.ToolTip));
        EXPECT_EQ(b.Button->statusTip(), U(b.StatusTip));
        b.Button->click();
        EXPECT_EQ(Form->ToolOptionsModel().Get().Tool, tool);
        EXPECT_EQ(tools.Notebook->currentIndex(), tool);
        EXPECT_EQ(Form->EnvView().ViewCursor, b.Cursor);
        // Adding up the checked states shows that the buttons exclude each other: exactly one may
        // be down after a click.
        int down = 0;
        for (const TButton& other : buttons)
            down += other.Button->isChecked();
        EXPECT_EQ(down, 1) << "tool " << tool;
    }

    // 8 property rows followed by 256 memory rows.
    ASSERT_EQ(tools.OrgPropertiesView->rowCount(), 264);
    const char* captions[8] = {"Druh", "Hmotnost", "Ve vakuole", "Energie",
                               "X",    "Y",        "Věk",        "Generace"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(tools.OrgPropertiesView->item(row, 0)->text(), U(captions[row]));
    EXPECT_EQ(tools.OrgPropertiesView->item(8, 0)->text(), QStringLiteral("UR[0]"));
    EXPECT_EQ(tools.OrgPropertiesView->item(263, 0)->text(), QStringLiteral("UR[255]"));

    // Both lists name the species in SpeciesList order.
    for (QListWidget* list : {tools.OrgsList, tools.OrgsToKillList}) {
        // The count is asserted first because item() returns null for a row that does not exist,
        // and row 2 is read below.
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Lovec"));
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("Vornik"));
    }
}

TEST_F(ToolsFormTest, StartUpPressesTheRestoredToolAndSpecies) {
    // The first run's tool is the add-organism tool, its species "Vornik".
    EXPECT_TRUE(Tools().AddOrgBtn->isChecked());
    EXPECT_EQ(Tools().Notebook->currentIndex(), 1);
    EXPECT_EQ(Form->EnvView().ViewCursor, 4);
    // currentItem() is null while nothing is current, so this has to hold before its text is read.
    ASSERT_NE(Tools().OrgsList->currentItem(), nullptr);
    EXPECT_EQ(Tools().OrgsList->currentItem()->text(), QStringLiteral("Vornik"));
    EXPECT_TRUE(Action("ToolsWindowItem")->isChecked());
    EXPECT_TRUE(Action("ToolsBtn")->isChecked());

    // Entries match without regard to case; no match selects nothing and
    // leaves AddOrgSpecies alone.
    Tools().SelectSpecies(QStringLiteral("rOJ"));
    EXPECT_EQ(Tools().OrgsList->currentItem()->text(), QStringLiteral("Roj"));
    Tools().SelectSpecies(QStringLiteral("Nikdo"));
    EXPECT_TRUE(Tools().OrgsList->selectedItems().isEmpty());
    // The list showed "Roj" in between, yet the option is still "Vornik": SelectSpecies changes
    // what the list shows and never writes the option.
    EXPECT_EQ(Form->ToolOptionsModel().Get().AddSpecies, QStringLiteral("Vornik"));

    // Choosing an entry sets the species to add.
    Tools().OrgsList->setCurrentRow(0);
    EXPECT_EQ(Form->ToolOptionsModel().Get().AddSpecies, QStringLiteral("Lovec"));
}

// The window edits the tool options and shows them: each control writes its
// part, and options set elsewhere (the dropper, the settings) come back into
// the controls without being changed on the way.
TEST_F(ToolsFormTest, ControlsEditTheToolOptionsAndShowThem) {
    TToolsForm& tools = Tools();
    // Edit kinds are numbered like their buttons: 1 is Subtract, and 3, met further down, is
    // Random.
    tools.SetEditKind(1);
    tools.SprayBrushBtn->setChecked(true);
    tools.SizeUpDown->SetPosition(7);
    tools.ValueUpDown->SetPosition(40);
    tools.KillSizeUpDown->SetPosition(3);
    tools.KillSquareBtn->setChecked(true);
    tools.OrgsToKillList->item(1)->setCheckState(Qt::Checked);
    tools.OrgsList->setCurrentRow(2);
    tools.DropperBtn->click();
    // The whole set of options is compared at once, so a control that wrote into another control's
    // field would be noticed too.
    TToolOptions expected;
    expected.Tool = ToolDropper;
    expected.AddSpecies = QStringLiteral("Vornik");
    expected.EditKind = TEditKind::Subtract;
    expected.EditShape = TBrushShape::Spray;
    expected.EditSize = 7;
    expected.Value = 40;
    expected.KillSize = 3;
    expected.KillSquare = true;
    expected.KillSpecies = {QStringLiteral("Roj")};
    EXPECT_EQ(Form->ToolOptionsModel().Get(), expected);

    TToolOptions shown;
    shown.Tool = ToolMassKill;
    // The lower-case spelling is deliberate input: the list must find "Lovec" by it, while the
    // options must keep "lovec" as it was set.
    shown.AddSpecies = QStringLiteral("lovec");
    shown.EditKind = TEditKind::Random;
    shown.EditShape = TBrushShape::Square;
    shown.EditSize = 12;
    shown.Value = 0;
    shown.KillSize = 9;
    shown.KillSquare = false;
    shown.KillSpecies = {QStringLiteral("Lovec"), QStringLiteral("Vornik")};
    Form->ToolOptionsModel().Set(shown);
    // Setting the options moves many controls. If one of them wrote its state back, for example
    // the list's spelling of the species, this comparison would fail.
    EXPECT_EQ(Form->ToolOptionsModel().Get(), shown);
    EXPECT_TRUE(tools.MassKillBtn->isChecked());
    EXPECT_EQ(tools.Notebook->currentIndex(), ToolMassKill);
    EXPECT_EQ(Form->EnvView().ViewCursor, 5);
    EXPECT_EQ(tools.EditKind(), 3);
    // The Random kind disables the value field, but the field still takes over the value that was
    // set, as the position of 0 below shows.
    EXPECT_FALSE(tools.ValueEdit->isEnabled());
    EXPECT_TRUE(tools.SquareBrushBtn->isChecked());
    EXPECT_EQ(tools.SizeEdit->text(), QStringLiteral("12"));
    EXPECT_EQ(tools.ValueUpDown->Position(), 0);
    // The panel's red and green both equal the value and its blue is 0, so the value 0 is black.
    EXPECT_EQ(tools.ValuePanel->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(tools.KillSizeUpDown->Position(), 9);
    EXPECT_TRUE(tools.KillRoundBtn->isChecked());
    EXPECT_EQ(tools.CheckedSpecies(), shown.KillSpecies);
    EXPECT_EQ(tools.OrgsList->currentItem()->text(), QStringLiteral("Lovec"));
}

TEST_F(ToolsFormTest, PropertyListShowsTheSelectedOrganismAndKeepsItGreyed) {
    // The select tool has to be active, because UpdateOrgProperties leaves the list alone under
    // another tool.
    Choose(Tools().SelectBtn);
    // The numbers given to the organism all differ from each other, so two rows that were swapped
    // would be noticed.
    TOrg* org = Env().AddUserOrg("Roj", 3, 4);
    org->Mass = 7;
    org->Vacuole = 2;
    org->Energy = 9;
    org->Age = 11;
    org->Generation = 5;
    Form->Selection().Select(org);
    Tools().UpdateOrgProperties();
    EXPECT_TRUE(Tools().OrgPropertiesView->isEnabled());
    const char* expected[8] = {"Roj", "7", "2", "9", "3", "4", "11", "5"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(Value(row), QString::fromLatin1(expected[row])) << row;
    // MemorySize 0: every memory row shows "--".
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Value(8 + i), QStringLiteral("--")) << i;

    // Three cells exist now, so rows 8 to 10 show numbers. Cell 1 is never written and reads 0,
    // and row 11 stands for the missing cell 3.
    org->SetMemorySize(3);
    org->SetMemory(0, -5);
    // This is the largest 32-bit signed value; it must be shown in full.
    org->SetMemory(2, 2147483647);
    Tools().UpdateOrgProperties();
    EXPECT_EQ(Value(8), QStringLiteral("-5"));
    EXPECT_EQ(Value(9), QStringLiteral("0"));
    EXPECT_EQ(Value(10), QStringLiteral("2147483647"));
    EXPECT_EQ(Value(11), QStringLiteral("--"));

    // No selection: greyed, the last values stay.
    Form->Selection().Select(nullptr);
    Tools().UpdateOrgProperties();
    EXPECT_FALSE(Tools().OrgPropertiesView->isEnabled());
    // Only the enabled state changes when the selection goes, so the last organism's values can
    // still be read.
    EXPECT_EQ(Value(0), QStringLiteral("Roj"));
    EXPECT_EQ(Value(8), QStringLiteral("-5"));
}

TEST_F(ToolsFormTest, PropertyListWaitsWhileAnotherToolIsActive) {
    Choose(Tools().SelectBtn);
    TOrg* org = Env().AddUserOrg("Vornik", 1, 2);
    Form->Selection().Select(org);
    Tools().UpdateOrgProperties();
    // Row 4 is X, so the list has taken over the organism before the tool changes.
    ASSERT_EQ(Value(4), QStringLiteral("1"));

    Choose(Tools().DropperBtn);
    org->Mass = 42;
    Tools().UpdateOrgProperties();
    // The mass is 42 by now, but the list still shows the 1 from its last refresh under the select
    // tool.
    EXPECT_EQ(Value(1), QStringLiteral("1"));
    // Back on the select tool the list is refreshed at once.
    Tools().SelectBtn->click();
    // No UpdateOrgProperties call comes before this: the click on the tool's button must have
    // refreshed the list.
    EXPECT_EQ(Value(1), QStringLiteral("42"));
}

TEST_F(ToolsFormTest, TypedTextCountsOnlyAsAWholeNumber) {
    struct TCase {
        const char* Text;
        int Size;
    };
    // The cases build on each other, so their order matters. "abc", "1.5" and "" are no whole
    // numbers and keep the 12, 50 and 7 of the case before. "70" is clamped to 50 and "-3" to 0,
    // and blanks around a number are ignored. The last text exceeds 32 bits but still counts as a
    // number, so it ends at 50 as well.
    const TCase cases[] = {{"12", 12}, {"abc", 12}, {"70", 50}, {"1.5", 50},
                           {"-3", 0},  {" 7 ", 7},  {"", 7},    {"99999999999", 50}};
    for (auto [edit, upDown] : {std::pair{Tools().SizeEdit, Tools().SizeUpDown},
                                std::pair{Tools().KillSizeEdit, Tools().KillSizeUpDown}})
        for (const TCase& c : cases) {
            // setText delivers the whole text in one change, so no half-typed number comes between
            // two cases.
            edit->setText(QString::fromLatin1(c.Text));
            EXPECT_EQ(upDown->Position(), c.Size) << '"' << c.Text << '"';
        }

    // The value field clamps to 0..255 and recolours the panel.
    Tools().ValueEdit->setText(QStringLiteral("300"));
    // 300 counts as a number and is clamped to the top of the range instead of being ignored.
    EXPECT_EQ(Tools().ValueUpDown->Position(), 255);
    Tools().ValueEdit->setText(QStringLiteral("40"));
    EXPECT_EQ(Tools().ValuePanel->palette().color(QPalette::Window), QColor(40, 40, 0));
}

TEST_F(ToolsFormTest, ValueButtonsColourThePanel) {
    struct TCase {
        QPushButton* Button;
        int Value;
    };
    const TCase cases[] = {
        {Tools().Value128Btn, 128}, {Tools().Value0Btn, 0}, {Tools().Value255Btn, 255}};
    for (const TCase& c : cases) {
        c.Button->click();
        // A button has to move the position, the text and the colour together, so the three are
        // checked after each click.
        EXPECT_EQ(Tools().ValueUpDown->Position(), c.Value);
        EXPECT_EQ(Tools().ValueEdit->text(), QString::number(c.Value));
        EXPECT_EQ(Tools().ValuePanel->palette().color(QPalette::Window),
                  QColor(c.Value, c.Value, 0));
    }
}

TEST_F(ToolsFormTest, RandomKindGreysTheValueControls) {
    TToolsForm& tools = Tools();
    const QWidget* controls[] = {tools.ValueUpDown, tools.ValueEdit, tools.Value0Btn,
                                 tools.Value128Btn, tools.Value255Btn};
    // Random is entered twice and left twice, for kinds 0 and 1, so enabling the controls again is
    // tested as well as greying them. The last change is between two kinds that both use the
    // value.
    for (int kind : {3, 0, 3, 1, 2}) {
        tools.EditKindButtons[kind]->click();
        EXPECT_EQ(tools.EditKind(), kind);
        for (const QWidget* control : controls)
            EXPECT_EQ(control->isEnabled(), kind != 3) << control->objectName().toStdString();
        const QColor base = tools.ValueEdit->palette().color(QPalette::Base);
        // While greyed, the field takes the button face as its background; otherwise it has the
        // normal base colour.
        EXPECT_EQ(base, tools.palette().color(kind == 3 ? QPalette::Button : QPalette::Base));
    }
}

TEST_F(ToolsFormTest, KillListChecksAllOrNone) {
    EXPECT_TRUE(Tools().CheckedSpecies().isEmpty());
    Tools().SelectAllBtn->click();
    // The names come back in the order of the list, whatever the order of checking.
    EXPECT_EQ(Tools().CheckedSpecies(), (QStringList{QStringLiteral("Lovec"), QStringLiteral("Roj"),
                                                     QStringLiteral("Vornik")}));
    Tools().SelectNoneBtn->click();
    EXPECT_TRUE(Tools().CheckedSpecies().isEmpty());
    // A click on an item's check box checks it.
    QListWidget* list = Tools().OrgsToKillList;
    const QRect item = list->visualItemRect(list->item(1));
    // The point lies 6 pixels from the row's left edge, on the check box. A click on the name
    // would not test the same thing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.topLeft() + QPoint(6, 8));
    EXPECT_EQ(Tools().CheckedSpecies(), QStringList{QStringLiteral("Roj")});
}

TEST_F(ToolsFormTest, SpeciesListsDrawTheSpeciesColourSwatch) {
    Choose(Tools().AddOrgBtn);
    QListWidget* list = Tools().OrgsList;
    // A selected row would be painted with the highlight behind it, and the background check at
    // the end of the loop would fail.
    list->clearSelection();
    // Converting to one known format makes the pixels comparable. The alpha byte is set by hand in
    // the comparisons, since this format does not define it.
    const QImage picture = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < list->count(); ++i) {
        const QRect item = list->visualItemRect(list->item(i));
        EXPECT_EQ(item.height(), 16);
        const uint32_t colour = PixelOfColor(Env().GetSpeciesColor(i));
        // Inside the 11 x 11 square from (left + 2, top + 2): the colour;
        // its edge is the pen; outside it the list's background.
        EXPECT_EQ(picture.pixel(item.left() + 7, item.top() + 7) | 0xFF000000u, colour) << i;
        // The square covers offsets 2 to 12 in both directions, so 3 and 11 are the first and last
        // inside its edge, and 1 is just outside.
        EXPECT_EQ(picture.pixel(item.left() + 3, item.top() + 11) | 0xFF000000u, colour) << i;
        EXPECT_NE(picture.pixel(item.left() + 2, item.top() + 2) | 0xFF000000u, colour) << i;
        EXPECT_NE(picture.pixel(item.left() + 12, item.top() + 12) | 0xFF000000u, colour) << i;
        EXPECT_EQ(picture.pixel(item.left() + 1, item.top() + 7),
                  list->palette().color(QPalette::Base).rgb());
    }
}

TEST_F(ToolsFormTest, CloseBoxAndViewToggleKeepTheMarksEqual) {
    Tools().close();
    EXPECT_TRUE(Tools().isHidden());
    // The menu item and the button both mirror whether the window is open, so closing it by its
    // own box must clear both.
    EXPECT_FALSE(Action("ToolsWindowItem")->isChecked());
    EXPECT_FALSE(Action("ToolsBtn")->isChecked());
    Action("ToolsWindowItem")->trigger();
    EXPECT_FALSE(Tools().isHidden());
    EXPECT_TRUE(Action("ToolsWindowItem")->isChecked());
    EXPECT_TRUE(Action("ToolsBtn")->isChecked());
    // This time the button does the toggling, and the menu item has to follow.
    Action("ToolsBtn")->trigger();
    EXPECT_TRUE(Tools().isHidden());
    EXPECT_FALSE(Action("ToolsWindowItem")->isChecked());
}

// The brush outline stands on the view only for the edit-map and mass-kill
// tools; a tool change erases the old one first and draws the new one after.
TEST_F(ToolsFormTest, OutlineFollowsToolChanges) {
    Env().NewEnvironment(16, 16);
    // At 8 pixels a cell the 16 x 16 world is drawn 128 pixels square, large enough for each
    // outline below to lie wholly inside.
    Form->EnvView().SetScale(8);
    Form->ViewMenu().RefreshAll();
    // The reference picture is taken after the zoom and refresh and before any outline, so
    // whatever differs from it later is the outline.
    const QImage plain = ViewPicture();
    // Pending repaints are handled first. Then the box grows around every pixel that differs from
    // the plain picture, and it stays an empty QRect if none does.
    auto outlineBox = [&]() {
        QApplication::processEvents();
        const QImage now = ViewPicture();
        QRect r;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if ((now.pixel(x, y) | 0xFF000000u) != (plain.pixel(x, y) | 0xFF000000u))
                    r |= QRect(x, y, 1, 1);
        return r;
    };

    Tools().SquareBrushBtn->setChecked(true);
    Tools().SizeUpDown->SetPosition(2);
    Tools().KillSizeUpDown->SetPosition(1);
    Choose(Tools().EditMapBtn);
    Form->EnvView().MouseInView = true;
    // The pointer's place is set by hand instead of moving a mouse. Cell 5 begins at pixel 40, so
    // its centre is at 44, and every box below lies around that point.
    Form->EnvView().MouseCell = QPoint(5, 5);
    Form->EnvView().ShowBrushOutline(Form->EnvView().MouseCell);
    // Size 2 at 50 %: half = Round(1.5 * 8) = 12 around the centre (44, 44).
    EXPECT_EQ(outlineBox(), QRect(32, 32, 24, 24));

    Choose(Tools().MassKillBtn); // size 1: half Round(0.5 * 8) = 4
    EXPECT_TRUE(Form->EnvView().BrushOutlineShown);
    // The 24-pixel box of the edit-map tool must be gone. Had it not been erased, its pixels would
    // still widen the difference to (32, 32).
    EXPECT_EQ(outlineBox(), QRect(40, 40, 8, 8));

    Tools().KillSizeUpDown->SetPosition(3); // half 20
    // Round(2.5 * 8) = 20 to each side of 44 gives pixels 24 to 63. The outline follows the size
    // field at once, without a new mouse move.
    EXPECT_EQ(outlineBox(), QRect(24, 24, 40, 40));
    Tools().KillSizeUpDown->SetPosition(0); // half |Round(-0.5 * 8)| = 4: the centre cell
    EXPECT_EQ(outlineBox(), QRect(40, 40, 8, 8));

    // The first round takes away the outline of the mass-kill tool; the other two show that
    // changing between tools without a brush brings none back.
    for (QToolButton* none : {Tools().SelectBtn, Tools().AddOrgBtn, Tools().DropperBtn}) {
        Choose(none);
        EXPECT_FALSE(Form->EnvView().BrushOutlineShown);
        // An empty box means that the view matches the plain picture again, pixel for pixel.
        EXPECT_EQ(outlineBox(), QRect());
    }
}

// This needs a fixture of its own, because ToolsFormTest already starts the window with three
// species in its SetUp.
class ToolsFormNoSpeciesTest : public MainFormTest {};

TEST_F(ToolsFormNoSpeciesTest, NoSpeciesGiveTwoEmptyLists) {
    Start({});
    EXPECT_EQ(Form->Tools().OrgsList->count(), 0);
    EXPECT_EQ(Form->Tools().OrgsToKillList->count(), 0);
    EXPECT_TRUE(Form->Tools().CheckedSpecies().isEmpty());
}

} // namespace
