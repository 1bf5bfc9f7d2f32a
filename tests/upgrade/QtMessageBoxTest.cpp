// The Linux message box on screen: Qt's own message box with the caption, the
// text with plain line feeds, the icon and the buttons asked for, answered by
// clicking a button. Runs on Qt's off-screen platform.
#include "LinuxPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace renovex {
namespace {

struct TSeenBox {
    QString Title, Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
};

// Shows one message box through the platform and clicks the given button as
// soon as the box is on screen.
TMsgAnswer ShowAndClick(TLinuxPlatform& platform, TMsgIcon icon, TMsgButtons buttons,
                        QMessageBox::StandardButton click, TSeenBox& seen) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->button(click)->click();
    });
    poll.start(5);
    return platform.ShowMessage("Renovex", "První řádek.\r\n\r\nDruhý", icon, buttons);
}

TEST(RenovexQtMessageBox, ShowsIconAndButtonsAndReturnsTheClickedAnswer) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "renovex_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TLinuxPlatform platform(true);

    const struct {
        TMsgIcon Icon;
        TMsgButtons Buttons;
        QMessageBox::StandardButton Click;
        TMsgAnswer Answer;
        QMessageBox::Icon QtIcon;
        QMessageBox::StandardButtons QtButtons;
    } cases[] = {
        {TMsgIcon::Information, TMsgButtons::Ok, QMessageBox::Ok, TMsgAnswer::Ok,
         QMessageBox::Information, QMessageBox::Ok},
        {TMsgIcon::Error, TMsgButtons::Ok, QMessageBox::Ok, TMsgAnswer::Ok, QMessageBox::Critical,
         QMessageBox::Ok},
        {TMsgIcon::Question, TMsgButtons::YesNo, QMessageBox::Yes, TMsgAnswer::Yes,
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
        {TMsgIcon::Question, TMsgButtons::YesNo, QMessageBox::No, TMsgAnswer::No,
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
    };
    for (const auto& c : cases) {
        TSeenBox seen;
        EXPECT_EQ(ShowAndClick(platform, c.Icon, c.Buttons, c.Click, seen), c.Answer);
        EXPECT_EQ(seen.Title, "Renovex");
        EXPECT_EQ(seen.Text, QString::fromUtf8("První řádek.\n\nDruhý"));
        EXPECT_EQ(seen.Icon, c.QtIcon);
        EXPECT_EQ(seen.Buttons, c.QtButtons);
    }
}

} // namespace
} // namespace renovex
