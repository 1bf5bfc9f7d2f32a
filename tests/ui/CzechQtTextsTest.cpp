// Qt's own texts read Czech whatever the locale: a question's standard
// buttons, the save dialog's title and the key names the menus show.
#include "UiFixture.h"

#include "ui/widgets/PlainMessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(CzechQtTexts, QuestionButtonsDialogsAndKeyNamesReadCzech) {
    // The button texts are collected while the box is open, since it is reachable only as the
    // active modal widget during the call below.
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            buttons << box->button(button)->text();
        // Clicking Cancel ends the modal loop; without it ShowPlainMessage would never return. The
        // same click supplies the answer checked afterwards.
        box->button(QMessageBox::Cancel)->click();
    });
    const auto answer = ShowPlainMessage(nullptr, QMessageBox::Question, QStringLiteral("Zymora"),
                                         QString::fromUtf8("Uložit změny?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne"),
                                    QStringLiteral("Storno")}));

    // The dialog is never shown: the accept mode alone decides its default title.
    QFileDialog save;
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QString::fromUtf8("Uložit jako"));

    // NativeText is the translated form that menus show, whereas PortableText would stay English
    // whatever translation is loaded.
    EXPECT_EQ(QKeySequence(Qt::Key_PageUp).toString(QKeySequence::NativeText),
              QString::fromUtf8("Stránka nahoru"));
    EXPECT_EQ(QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText),
              QString::fromUtf8("Stránka dolů"));
    // Modifier names pass through the same translation, and this one has to stay Ctrl.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+S"));
}

} // namespace
