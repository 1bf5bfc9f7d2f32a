// Every dialog opens wide enough for its title, whatever its contents ask
// for, also one of a fixed size and at a larger font.
#include "UiFixture.h"

#include "ui/widgets/TitleFit.h"

#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QVBoxLayout>

namespace {

TEST(TitleFit, DialogsOpenWideEnoughForTheirTitles) {
    const struct {
        const char* Title;
        bool Fixed;
        int PointSize; // 0: the application's
    } cases[] = {
        {"Spustit N kroků", false, 0},
        {"Exportovat obrázek", false, 0},
        {"Exportovat obrázek grafu", true, 0},
        {"Nahrávat video", false, 14},
    };
    for (const auto& c : cases) {
        QDialog dialog;
        dialog.setWindowTitle(QString::fromUtf8(c.Title));
        if (c.PointSize > 0) {
            QFont font = dialog.font();
            font.setPointSize(c.PointSize);
            dialog.setFont(font);
        }
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QCheckBox(QStringLiteral("A"), &dialog));
        if (c.Fixed) dialog.setFixedSize(60, 40);
        const int before = dialog.sizeHint().height();
        dialog.show();
        EXPECT_GE(dialog.width(), TitleFitWidth(dialog)) << c.Title;
        EXPECT_GT(TitleFitWidth(dialog), 100) << c.Title;
        if (c.Fixed)
            EXPECT_EQ(dialog.height(), 40) << c.Title;
        else
            EXPECT_GE(dialog.height(), before) << c.Title;
    }
    // A wider font asks for more.
    QDialog small, large;
    small.setWindowTitle(QStringLiteral("Spustit N kroků"));
    large.setWindowTitle(small.windowTitle());
    QFont font = large.font();
    font.setPointSize(font.pointSize() * 3 / 2);
    large.setFont(font);
    EXPECT_GT(TitleFitWidth(large), TitleFitWidth(small));
}

} // namespace
