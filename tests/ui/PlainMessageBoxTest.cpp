// Message boxes show names from files and libraries as they are, never as
// rich text, and stand over their window.
#include "UiFixture.h"

#include "ui/widgets/PlainMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

TEST(PlainMessageBox, ShowsMarkupAsText) {
    const QString text = QString::fromUtf8("Druh <b>Červ</b> & <img src=\"x.png\">\nkonec");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            format = label->textFormat();
            shown = label->text();
        }
        box->done(QMessageBox::No);
    });
    poll.start(10);
    EXPECT_EQ(ShowPlainMessage(nullptr, QMessageBox::Warning, QStringLiteral("Zymora"), text,
                               QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

// A note from loading the settings comes before the main window is shown:
// the box still stands over where that window will be.
TEST(PlainMessageBox, CentresOverAWindowNotShownYet) {
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    QPoint centre;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        centre = box->geometry().center();
        box->done(QMessageBox::Ok);
    });
    poll.start(10);
    ShowPlainMessage(&window, QMessageBox::Warning, QStringLiteral("Zymora"),
                     QStringLiteral("Nastavení"));
    EXPECT_LE((centre - window.geometry().center()).manhattanLength(), 8);
}

} // namespace
