// The appearance helpers, the cursors and the splash window.
#include "ui/widgets/Appearance.h"
#include "core/world/Env.h"
#include "ui/widgets/Cursors.h"
#include "ui/windows/SplashScreen.h"

#include <QBitmap>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// The expected values follow c / 2 + 128 in whole numbers: 192 gives 96 + 128 = 224, and 255 gives
// 127 + 128 = 255, so the result cannot leave the range of a channel. In the mixed colour, 10, 100
// and 250 become 133, 178 and 253.
TEST(Tahoma, LightPanelColour) {
    const struct {
        int In, Out;
    } cases[] = {{192, 224}, {0, 128}, {254, 255}, {255, 255}, {128, 192}};
    for (const auto& c : cases) {
        QColor out = LightPanelColor(QColor(c.In, c.In, c.In), false);
        EXPECT_EQ(out, QColor(c.Out, c.Out, c.Out)) << c.In;
    }
    // Each channel on its own; a low-colour display keeps the button face.
    EXPECT_EQ(LightPanelColor(QColor(10, 100, 250), false), QColor(133, 178, 253));
    EXPECT_EQ(LightPanelColor(QColor(192, 192, 192), true), QColor(192, 192, 192));
}

TEST(Tahoma, LightColourGoesToPanelsAndNotebooksOnly) {
    QWidget form;
    auto* panel = new QFrame(&form);
    auto* notebook = new QStackedWidget(&form);
    auto* label = new QLabel(&form);
    // The casts give the braced list a single element type; three different pointer types would
    // not compile.
    for (QWidget* w : {static_cast<QWidget*>(panel), static_cast<QWidget*>(notebook),
                       static_cast<QWidget*>(label)})
        ApplyLightPanelColor(w);
    EXPECT_EQ(panel->palette().color(QPalette::Window), LightPanelColor());
    EXPECT_EQ(notebook->palette().color(QPalette::Window), LightPanelColor());
    EXPECT_NE(label->palette().color(QPalette::Window), LightPanelColor());
}

TEST(Tahoma, FallbackFontKeepsSizeAndStyle) {
    QWidget form;
    form.setFont(QFont("Tahoma", 8));
    auto* bold = new QLabel(&form);
    QFont boldFont("Tahoma", 10);
    boldFont.setBold(true);
    bold->setFont(boldFont);
    // This label sets no font of its own and takes the form's, while the bold one has its own font
    // that must be replaced separately without losing its size or weight.
    auto* plain = new QLabel(&form);

    // The lower-case name must count as Tahoma being present, so nothing changes. This case comes
    // first because the next call replaces the family for good.
    UseFallbackFont(&form, {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")});
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));

    UseFallbackFont(&form, {QStringLiteral("DejaVu Sans")});
    EXPECT_EQ(form.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form.font().pointSize(), 8);
    EXPECT_EQ(bold->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_TRUE(bold->font().bold());
    EXPECT_EQ(bold->font().pointSize(), 10);
    EXPECT_EQ(plain->font().family(), QStringLiteral("MS Sans Serif"));
}

TEST(Cursors, FiveCursorsWithTheirHotSpots) {
    const struct {
        int Number;
        QPoint Hot;
    } cases[] = {{crDragHand, {16, 15}},
                 {crDropper, {9, 21}},
                 {crEditMap, {1, 1}},
                 {crAddOrg, {0, 0}},
                 {crMassKill, {0, 0}}};
    for (const auto& c : cases) {
        QCursor cursor = ScreenCursor(c.Number);
        // A bitmap shape shows that a picture was set, where a standard shape would mean the arrow
        // or another stock cursor.
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << c.Number;
        EXPECT_EQ(cursor.hotSpot(), c.Hot) << c.Number;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << c.Number;
        // The hot spot is a drawn pixel, not a transparent one.
        QImage picture = cursor.pixmap().toImage();
        EXPECT_GT(qAlpha(picture.pixel(c.Hot)), 0) << c.Number;
    }
    EXPECT_EQ(ScreenCursor(crDefault).shape(), Qt::ArrowCursor);
    // A number without a cursor of its own gives the arrow instead of failing.
    EXPECT_EQ(ScreenCursor(9).shape(), Qt::ArrowCursor);
}

TEST(Splash, ShowsEachSpeciesCentredInSortedOrder) {
    QTemporaryDir org;
    // The files are copied out of alphabetical order, so the sorted messages expected below cannot
    // come from the order of creation.
    for (const char* name : {"Roj", "Lovec", "Vornik"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZYM_TEST_ORG_DIR "/%1.so").arg(name),
                                org.path() + QStringLiteral("/%1.so").arg(name)));
    TSplashScreen splash;
    EXPECT_EQ(splash.size(), QSize(400, 240));
    EXPECT_EQ(splash.ProgressLabel->text(), QStringLiteral("Inicializuji..."));
    QStringList shown;
    // The callback runs while TEnv is being constructed, so the splash and the list must exist
    // before it. It is called once for each of the three species files and once more for the
    // closing message.
    TEnv env(
        4, 4,
        [&](TEnv* sender, const std::string& name) {
            splash.ShowProgress(sender, name);
            shown.append(splash.ProgressLabel->text());
            const QLabel* label = splash.ProgressLabel;
            // The label's width follows its text, so centring is checked after each message and
            // not just once; the division drops an odd pixel.
            EXPECT_EQ(label->x(), (400 - label->width()) / 2);
            EXPECT_EQ(label->y(), 216);
        },
        org.path().toStdString());
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("Načítám Lovec.so..."),
                                  QString::fromUtf8("Načítám Roj.so..."),
                                  QString::fromUtf8("Načítám Vornik.so..."),
                                  QString::fromUtf8("Připravuji prostředí aplikace...")}));

    // With no species files only the closing message remains. The list is cleared first because
    // both callbacks append to it.
    QTemporaryDir empty;
    shown.clear();
    TEnv none(
        4, 4,
        [&](TEnv* sender, const std::string& name) {
            splash.ShowProgress(sender, name);
            shown.append(splash.ProgressLabel->text());
        },
        empty.path().toStdString());
    EXPECT_EQ(shown, QStringList{QString::fromUtf8("Připravuji prostředí aplikace...")});
    EXPECT_TRUE(none.SpeciesList.empty());
}
