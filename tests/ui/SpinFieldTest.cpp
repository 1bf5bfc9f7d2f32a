// A spin field's text while typing and once the typing ends: it ends up
// showing the value the program uses, never a rejected or clamped-away one.
#include "UiFixture.h"

#include "ui/widgets/UpDown.h"
#include "ui/windows/NewWorldDialog.h"
#include "ui/windows/ToolsWindow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// The three ways typing can end; the field has to correct its text after each of them.
enum class TEnd { FocusLost, Enter, DialogClosed };

TEST_F(MainFormTest, SpinFieldsEndUpShowingTheValueInUse) {
    Start();
    struct TCase {
        const char* Field;
        std::function<TUpDown*()> UpDown;
        int Before;
        const char* Typed;
        TEnd End;
        int Used;
    };
    auto size = [this] { return Form->Tools().SizeUpDown; };
    auto width = [this] { return Form->Windows().NewWorld->WidthUpDown; };
    auto height = [this] { return Form->Windows().NewWorld->HeightUpDown; };
    // "70" and "999" are clamped down to 50 and 256, and "0" is raised to 1. "abc", "x" and the
    // empty text are no numbers, so the value set before typing stays.
    const TCase cases[] = {
        {"Velikost", size, 5, "70", TEnd::FocusLost, 50},
        {"Velikost", size, 12, "abc", TEnd::Enter, 12},
        {"Velikost", size, 12, "", TEnd::FocusLost, 12},
        {"Šířka", width, 40, "999", TEnd::DialogClosed, 256},
        {"Šířka", width, 40, "0", TEnd::Enter, 1},
        {"Výška", height, 30, "x", TEnd::DialogClosed, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " \"" + c.Typed + '"');
        TUpDown* upDown = c.UpDown();
        QLineEdit* edit = upDown->Associated();
        // The cases share three fields, so each sets its own starting value instead of inheriting
        // the last case's result.
        upDown->SetPosition(c.Before);
        const bool inDialog = edit->window() == Form->Windows().NewWorld;
        if (inDialog) {
            Form->Windows().NewWorld->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Windows().NewWorld));
        }
        edit->setFocus();
        edit->selectAll();
        // Deleting the selection leaves an empty text for a moment. That must not change the
        // value, or "abc" would not end at 12.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(c.Typed));
        // While typing the text stays as typed, but the value in use is
        // already the valid, clamped one.
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.Typed));
        EXPECT_EQ(upDown->Position(), c.Used);

        switch (c.End) {
        case TEnd::FocusLost: {
            // The event is sent straight to the field, so the result does not depend on which
            // window the desktop has made active.
            QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
            QApplication::sendEvent(edit, &out);
            break;
        }
        case TEnd::Enter: QTest::keyClick(edit, Qt::Key_Return); break;
        // Here neither Enter nor a loss of focus is simulated: accepting the dialog must itself
        // settle the text.
        case TEnd::DialogClosed: Form->Windows().NewWorld->accept(); break;
        }
        EXPECT_EQ(edit->text(), QString::number(c.Used));
        EXPECT_EQ(upDown->Position(), c.Used);
        // This leaves the dialog closed for the next case, whichever way the typing ended.
        if (inDialog) Form->Windows().NewWorld->reject();
    }
}

} // namespace
