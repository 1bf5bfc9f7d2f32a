// Message boxes show names from files and libraries as they are, never as
// rich text.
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

} // namespace
