// The status bar: zoom texts in the user's locale, the cell readout, the
// progress panel and the hints.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"

#include <QLocale>
#include <QSlider>
#include <QStatusTipEvent>
#include <QTest>

TEST(ZoomText, UsesTheUsersDecimalSeparator) {
    // The scale counts sixteenths of full size: 1 gives 100 / 16 = 6.25 % and 2 gives 12.5 %.
    // Whole percentages carry no decimals, so they read the same in both locales.
    const struct {
        int32_t Scale;
        const char* Czech;
        const char* English;
    } cases[] = {{1, "Zvětšení: 6,25%", "Zvětšení: 6.25%"},
                 {2, "Zvětšení: 12,5%", "Zvětšení: 12.5%"},
                 {4, "Zvětšení: 25%", "Zvětšení: 25%"},
                 {16, "Zvětšení: 100%", "Zvětšení: 100%"},
                 {64, "Zvětšení: 400%", "Zvětšení: 400%"}};
    // A default-constructed QLocale is the current default. It is kept because setDefault changes
    // the whole process and would otherwise leak into later tests.
    const QLocale saved;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        EXPECT_EQ(TViewController::ZoomText(c.Scale), QString::fromUtf8(c.Czech));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(TViewController::ZoomText(c.Scale), QString::fromUtf8(c.English));
    }
    QLocale::setDefault(saved);
}

TEST_F(MainFormTest, MouseOverTheViewShowsTheCell) {
    Start();
    Env().NewEnvironment(16, 16);
    Env().SetFood(2, 1, 123);
    Env().SetChem(2, 1, 45);
    Form->EnvView().SetScale(8);
    // At scale 8 a cell is 8 pixels wide, so x = 17 falls into column 2 and y = 9 into row 1.
    QTest::mouseMove(Form->EnvView().Canvas(), QPoint(17, 9));
    EXPECT_EQ(Form->StatusPanels().Panel(4).Text, QStringLiteral("[2, 1] P = 123, C = 45"));
    EXPECT_EQ(Form->EnvView().MouseCell, QPoint(2, 1));
    // Outside the environment the panel keeps its text.
    Form->EnvView().SetScale(1);
    // At scale 1 the 16 x 16 world covers pixels 0 to 15, so this is its last cell, while x = 40
    // below lies outside.
    QTest::mouseMove(Form->EnvView().Canvas(), QPoint(15, 15));
    const QString inside = Form->StatusPanels().Panel(4).Text;
    QMouseEvent away(QEvent::MouseMove, QPointF(40, 3), QPointF(40, 3), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Form->EnvView().Canvas(), &away);
    EXPECT_EQ(Form->StatusPanels().Panel(4).Text, inside);
}

TEST_F(MainFormTest, ProgressShowsAndHidesItsPanel) {
    Start();
    // The world's progress callback is called directly with 25 of 100, so no long operation is
    // needed to open the panel.
    Env().OnProgress(&Env(), 25, 100);
    EXPECT_EQ(Form->StatusPanels().Panel(5).Width, 100);
    EXPECT_EQ(Form->StatusPanels().ProgressPosition(), 25);
    // One pixel is taken off each side, leaving the inside that the bar fills.
    const QRect r = Form->StatusPanels().PanelRect(5).adjusted(1, 1, -1, -1);
    const QImage bar = Form->StatusPanels().grab().toImage();
    const QColor highlight = Form->StatusPanels().palette().color(QPalette::Highlight);
    const QColor face = Form->StatusPanels().palette().color(QPalette::Button);
    // A quarter of the panel's inner width is highlighted, the rest button face.
    const int w = TViewport::Round(0.25 * r.width());
    const int y = r.center().y();
    EXPECT_EQ(bar.pixelColor(r.left(), y), highlight);
    // This pixel and the next one checked lie on either side of the bar's end, so a fill one pixel
    // too short or too long fails.
    EXPECT_EQ(bar.pixelColor(r.left() + w - 1, y), highlight);
    EXPECT_EQ(bar.pixelColor(r.left() + w, y), face);
    EXPECT_EQ(bar.pixelColor(r.right(), y), face);

    // A total of 0 ends the progress. The panel shrinks to no width, and the one after it moves up
    // to the same left edge.
    Env().OnProgress(&Env(), 0, 0);
    EXPECT_EQ(Form->StatusPanels().Panel(5).Width, 0);
    EXPECT_EQ(Form->StatusPanels().PanelRect(6).left(), Form->StatusPanels().PanelRect(5).left());
}

TEST_F(MainFormTest, LongHintGoesToTheLastPanel) {
    Start();
    // Qt sends such an event when the pointer rests on an action. Sending it to the window tests
    // the hint without moving a mouse.
    QStatusTipEvent tip(Action("StepItem")->statusTip());
    QCoreApplication::sendEvent(Form.get(), &tip);
    EXPECT_EQ(Form->StatusPanels().Panel(6).Text,
              QString::fromUtf8("Provede jeden krok simulace."));
    EXPECT_EQ(Action("StepItem")->toolTip(), QString::fromUtf8("Krok vpřed"));
    EXPECT_EQ(Action("SlowItem")->toolTip(), QString::fromUtf8("Zpomailit"));
    EXPECT_EQ(SpeedTrack()->toolTip(), QStringLiteral("Rychlost (pomalu <---> rychle)"));
    EXPECT_TRUE(
        Form->StatusPanels().toolTip().startsWith(QString::fromUtf8("• Cyklus - počet okének")));
}
