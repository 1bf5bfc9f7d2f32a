// The size dialog "Nový" and the New command's use of it.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/NewWorldDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

// Checks how typed text turns into a number kept within limits, and how that number reaches a new
// world's size. The first test drives the edit and up-down pair alone; the fixture tests then use
// the same kind of pair inside the dialog that belongs to the main window. That dialog keeps its
// state between commands, so a width typed before a refused New is still there for the accepted
// one.
TEST(UpDown, TypedTextCountsOnlyAsADecimalInteger) {
    QLineEdit edit;
    TUpDown upDown(1, 256, 256);
    upDown.Associate(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("256"));
    const struct {
        const char* Text;
        int Position;
    } cases[] = {{"100", 100}, {"abc", 100}, {"", 100}, {"12x", 100}, {"300", 256},
                 {"0", 1},     {" 42 ", 42}, {"-5", 1}, {"$10", 1},   {"99999999999", 256},
                 {"7", 7}};
    // The rows share one position, so their order matters: "abc", the empty text and "12x" keep
    // the 100 set by the first row, and "$10" keeps the 1 that "-5" was clamped to. The last row
    // leaves 7, from which the Up key below makes 8.
    for (const auto& c : cases) {
        edit.setText(QString::fromLatin1(c.Text));
        EXPECT_EQ(upDown.Position(), c.Position) << c.Text;
    }
    // The arrow keys move the position by one and write it back.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(upDown.Position(), 8);
    EXPECT_EQ(edit.text(), QStringLiteral("8"));
    upDown.SetPosition(1);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(upDown.Position(), 1); // no wrap-around
}

TEST_F(MainFormTest, NewUsesTheDialogsSizeOnlyOnOk) {
    Start();
    EXPECT_EQ(Form->Windows().NewWorld->windowTitle(), QString::fromUtf8("Nový"));
    EXPECT_EQ(Form->Windows().NewWorld->WidthUpDown->Position(), 256);
    EXPECT_EQ(Form->Windows().NewWorld->HeightUpDown->Position(), 256);

    Form->Windows().NewWorld->WidthEdit->setText(QStringLiteral("40"));
    Form->Windows().NewWorld->HeightEdit->setText(QStringLiteral("30"));
    Form->NewSizeAnswers = {false};
    Env().AddUserOrg("Vornik", 1, 1);
    Action("NewItem")->trigger();
    EXPECT_EQ(Env().Width, 256);
    EXPECT_EQ(Env().Orgs().size(), 1u);

    // Text that is no number leaves the last valid value.
    Form->Windows().NewWorld->HeightEdit->setText(QStringLiteral("x"));
    Form->NewSizeAnswers = {true};
    // One pixel into column 200, a cell that exists at width 256 but not at width 40.
    const QPointF far(200 * Form->EnvView().Scale() + 1, 1);
    QMouseEvent move(QEvent::MouseMove, far, Form->EnvView().Canvas()->mapToGlobal(far),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Form->EnvView().Canvas(), &move);
    // Without this the check after the command could pass merely because the panel had not shown
    // the far cell.
    ASSERT_TRUE(Form->StatusPanels().Panel(4).Text.startsWith(QStringLiteral("[200, ")));
    Action("NewItem")->trigger();
    // No cell of the old, larger world stays in the status bar.
    EXPECT_FALSE(Form->StatusPanels().Panel(4).Text.startsWith(QStringLiteral("[200, ")));
    EXPECT_EQ(Env().Width, 40);
    EXPECT_EQ(Env().Height, 30);
    EXPECT_TRUE(Env().Orgs().empty());
    EXPECT_EQ(Form->EnvView().Canvas()->size(),
              QSize(40 * Form->EnvView().Scale(), 30 * Form->EnvView().Scale()));
}

TEST_F(MainFormTest, NewDialogFocusesTheWidth) {
    Start();
    Form->Windows().NewWorld->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Windows().NewWorld));
    EXPECT_TRUE(Form->Windows().NewWorld->OKBtn->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), Form->Windows().NewWorld->WidthEdit);
    Form->Windows().NewWorld->reject();
}
