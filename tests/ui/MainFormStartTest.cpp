// The main window after start-up, its View toggles, zoom controls and map.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/settings/DockSites.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/windows/MapWindow.h"

#include <QAction>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// The expected state of one command. Item and Button are object names of two actions that must
// agree, so a single pair of flags serves both.
struct TToggle {
    const char* Item;
    const char* Button; // nullptr when the toggle has no button
    bool Checked;
    bool Enabled;
};

} // namespace

TEST_F(MainFormTest, StartUpBringsMenusAndButtonsIntoLine) {
    Start();
    // The first run's values: zoom 25 %, food and organisms shown, the map
    // shown, the graph and information windows hidden, stopped at 1 ms.
    const TToggle toggles[] = {
        {"StandardBarItem", nullptr, true, true},    {"SimulationBarItem", nullptr, true, true},
        {"FoodItem", "FoodBtn", true, true},         {"ChemItem", "ChemBtn", false, true},
        {"OrgsItem", "OrgsBtn", true, true},         {"MapItem", "MapBtn", true, true},
        {"StatusBarItem", nullptr, true, true},      {"Zoom25Item", nullptr, true, true},
        {"Zoom50Item", nullptr, false, true},        {"RunItem", "RunBtn", false, true},
        {"StepItem", "StepBtn", false, true},        {"QuickenItem", nullptr, false, false},
        {"SlowItem", nullptr, false, true},          {"ZoomBtn", "UnZoomBtn", false, true},
        {"ToolsWindowItem", "ToolsBtn", true, true}, {"GraphItem", "GraphBtn", false, true},
        {"DebugItem", "DebugBtn", false, true},
    };
    // Looks up the menu action and then its button, both against the same flags.
    for (const TToggle& t : toggles)
        for (const char* name : {t.Item, t.Button}) {
            if (!name) continue;
            auto* action = Form->findChild<QAction*>(name);
            // findChild returns null for a name that no action bears, and the next lines use the
            // pointer.
            ASSERT_NE(action, nullptr) << name;
            EXPECT_EQ(action->isChecked(), t.Checked) << name;
            EXPECT_EQ(action->isEnabled(), t.Enabled) << name;
        }
    // The ampersand is the mnemonic mark and belongs to the text. While the simulation is stopped
    // the command offers to start it.
    EXPECT_EQ(Form->RunItem->text(), QString::fromUtf8("&Spustit"));
    // The scale is in pixels per cell, with 16 as 100 %, so 4 is the 25 % seen in the menu and the
    // status bar.
    EXPECT_EQ(Form->View->Scale(), 4);
    EXPECT_EQ(Form->SpeedTrack->value(), 1000);
    // One millisecond goes with the slider at 1000 and is as fast as it gets, which matches the
    // disabled QuickenItem above.
    EXPECT_EQ(Form->Runner().Interval(), 1);
    EXPECT_FALSE(Form->MapWindow->isHidden());
    EXPECT_EQ(Form->MapView->parentWidget(), Form->MapWindow->MapPanel);
    EXPECT_EQ(Form->StatusBar->Panel(0).Text, QStringLiteral("Cyklus: 0"));
    EXPECT_EQ(Form->StatusBar->Panel(1).Text, QString::fromUtf8("Organismů: 0"));
    EXPECT_EQ(Form->StatusBar->Panel(2).Text, QString::fromUtf8("Zvětšení: 25%"));
    // A panel of width 0 takes no room in the bar.
    EXPECT_EQ(Form->StatusBar->Panel(5).Width, 0);
    EXPECT_EQ(Env().Width, 256);
    EXPECT_EQ(Env().Height, 256);
    // 256 cells at 4 pixels each give 1024 pixels per side.
    EXPECT_EQ(Form->View->Canvas()->size(), QSize(1024, 1024));
}

TEST_F(MainFormTest, LayerTogglesKeepItemAndButtonEqual) {
    Start();
    // Each row ties a handler to its two actions and its layer bit through pointers to members.
    // C++ does not turn a derived class's member pointer into a base's implicitly, so the actions
    // must be members of TMainForm itself for this table to compile.
    const struct {
        void (TMainForm::*Handler)();
        QAction* TMainForm::*Item;
        QAction* TMainForm::*Button;
        int32_t Bit;
    } layers[] = {
        {&TMainForm::ViewMainWndFood, &TTestMainForm::FoodItem, &TTestMainForm::FoodBtn, LayerFood},
        {&TMainForm::ViewMainWndChem, &TTestMainForm::ChemItem, &TTestMainForm::ChemBtn, LayerChem},
        {&TMainForm::ViewOrgs, &TTestMainForm::OrgsItem, &TTestMainForm::OrgsBtn, LayerOrgs},
    };
    for (const auto& l : layers) {
        const bool before = Form->View->Layers() & l.Bit;
        // The first press has to flip the layer and the second bring it back. Every layer
        // therefore ends as it began, which the food check after the loop relies on.
        for (int press = 1; press <= 2; ++press) {
            (Form.get()->*l.Handler)();
            const bool now = Form->View->Layers() & l.Bit;
            EXPECT_EQ(now, press == 1 ? !before : before);
            EXPECT_EQ((Form.get()->*l.Item)->isChecked(), now);
            EXPECT_EQ((Form.get()->*l.Button)->isChecked(), now);
        }
    }
    // The button calls the same handler as the item.
    Form->FoodBtn->trigger();
    // Food was shown at the start and pressed an even number of times since, so this one trigger
    // switches it off.
    EXPECT_FALSE(Form->View->Layers() & LayerFood);
    EXPECT_FALSE(Form->FoodItem->isChecked());
}

TEST_F(MainFormTest, BarsAndMapWindowToggle) {
    Start();
    Form->ViewStatusBar();
    // isHidden tells whether the bar itself was hidden, whereas isVisible would also be false if
    // only a parent were not shown.
    EXPECT_TRUE(Form->StatusBar->isHidden());
    EXPECT_FALSE(Form->StatusBarItem->isChecked());
    Form->ViewStatusBar();
    EXPECT_FALSE(Form->StatusBar->isHidden());
    EXPECT_TRUE(Form->StatusBarItem->isChecked());

    Form->ViewStandardBar();
    EXPECT_TRUE(Form->StandardBar->isHidden());
    EXPECT_FALSE(Form->StandardBarItem->isChecked());
    Form->ViewSimulationBar();
    EXPECT_TRUE(Form->SimulationBar->isHidden());
    EXPECT_FALSE(Form->SimulationBarItem->isChecked());

    // Closing the map with its close box clears the mark and raises the
    // button; the View command shows it again with both set.
    Form->MapWindow->close();
    EXPECT_TRUE(Form->MapWindow->isHidden());
    EXPECT_FALSE(Form->MapItem->isChecked());
    EXPECT_FALSE(Form->MapBtn->isChecked());
    Form->ViewMap();
    EXPECT_FALSE(Form->MapWindow->isHidden());
    EXPECT_TRUE(Form->MapItem->isChecked());
    EXPECT_TRUE(Form->MapBtn->isChecked());
}

TEST_F(MainFormTest, ZoomControlsAtBothEnds) {
    Start();
    // The lower end of the range: one pixel per cell, a sixteenth of 100 %, shown as 6,25%.
    Form->SetScale(1);
    EXPECT_FALSE(Form->UnZoomBtn->isEnabled());
    EXPECT_TRUE(Form->ZoomBtn->isEnabled());
    // The index is the power of two of the scale: item 0 stands for 1, item 3 for 8 and item 6 for
    // 64.
    EXPECT_TRUE(Form->ZoomItems[0]->isChecked());
    EXPECT_EQ(Form->StatusBar->Panel(2).Text, QString::fromUtf8("Zvětšení: 6,25%"));
    // Called directly, past the disabled button, zooming out at the lower end has to leave the
    // scale alone.
    Form->ViewMainWndUnZoom();
    EXPECT_EQ(Form->View->Scale(), 1);

    Form->SetScale(64);
    EXPECT_TRUE(Form->UnZoomBtn->isEnabled());
    EXPECT_FALSE(Form->ZoomBtn->isEnabled());
    EXPECT_TRUE(Form->ZoomItems[6]->isChecked());
    EXPECT_EQ(Form->StatusBar->Panel(2).Text, QString::fromUtf8("Zvětšení: 400%"));
    EXPECT_EQ(Form->View->Canvas()->width(), 256 * 64);

    // Keypad + at 400 % keeps 400 % and re-centres on the same cell.
    Form->View->SetPositions(5000, 3000);
    const QSize box = Form->View->size();
    // The cell in the middle of the view. With a box 800 pixels wide, (5000 + 400) / 64 gives cell
    // 84, and centring on its left edge moves the position from 5000 to 84 * 64 - 400 = 4976. The
    // position may therefore shift a little although the scale stays.
    const int cx = (Form->View->HorzPosition() + box.width() / 2) / 64;
    Form->View->Canvas()->setFocus();
    QTest::keyClick(Form->View->Canvas(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Form->View->Scale(), 64);
    EXPECT_EQ(Form->View->HorzPosition(), cx * 64 - box.width() / 2);

    // Zoom items are one radio group.
    Form->ZoomItems[3]->trigger();
    EXPECT_EQ(Form->View->Scale(), 8);
    EXPECT_FALSE(Form->ZoomItems[6]->isChecked());
    EXPECT_TRUE(Form->ZoomBtn->isEnabled());
}

TEST_F(MainFormTest, WheelScrollsAndCtrlWheelZooms) {
    Start();
    Form->SetScale(8);
    Form->View->SetPositions(0, 0);
    // Sends one vertical wheel turn to the viewport. The pixel delta is left empty, so the view
    // has to work from the angle delta, where 120 is one notch.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its effect can be checked right after.
        QCoreApplication::sendEvent(Form->View->viewport(), &event);
        EXPECT_TRUE(event.isAccepted());
    };
    wheel(-120, Qt::NoModifier); // towards the user: down by 120 pixels
    EXPECT_EQ(Form->View->VertPosition(), 120);
    // The delta is still vertical; Shift alone turns it into horizontal scrolling.
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(Form->View->HorzPosition(), 120);
    wheel(-120, Qt::ControlModifier); // towards the user with Ctrl: zoom in
    // One notch doubles the scale, and the opposite notch below halves it again.
    EXPECT_EQ(Form->View->Scale(), 16);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(Form->View->Scale(), 8);
}

TEST_F(MainFormTest, ArrowKeysScrollFourCells) {
    Start();
    Form->SetScale(8);
    Form->View->SetPositions(0, 0);
    Form->View->Canvas()->setFocus();
    QTest::keyClick(Form->View->Canvas(), Qt::Key_Right);
    QTest::keyClick(Form->View->Canvas(), Qt::Key_Down);
    QTest::keyClick(Form->View->Canvas(), Qt::Key_Down);
    // Four cells of 8 pixels are 32 per key press, so two presses down give 64.
    EXPECT_EQ(Form->View->HorzPosition(), 32);
    EXPECT_EQ(Form->View->VertPosition(), 64);
    QTest::keyClick(Form->View->Canvas(), Qt::Key_Left);
    EXPECT_EQ(Form->View->HorzPosition(), 0);
    // Keypad * and / change the speed.
    QTest::keyClick(Form->View->Canvas(), Qt::Key_Slash, Qt::KeypadModifier);
    // One press adds 100 ms to the starting interval of 1 ms, and the asterisk takes the same
    // amount off again.
    EXPECT_EQ(Form->Runner().Interval(), 101);
    QTest::keyClick(Form->View->Canvas(), Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(Form->Runner().Interval(), 1);
}

TEST_F(MainFormTest, MapFollowsTheEnvironmentsShape) {
    Start();
    // The map stays 256 pixels wide and its height follows the world's proportions: 128 x 64 cells
    // give 256 * 64 / 128 = 128, while any square world, even a single cell, gives 256.
    const struct { int32_t W, H, MapH; } shapes[] = {{128, 64, 128}, {1, 1, 256}, {256, 256, 256}};
    for (const auto& s : shapes) {
        Env().NewEnvironment(s.W, s.H);
        Form->RefreshAll();
        EXPECT_EQ(Form->MapView->size(), QSize(256, s.MapH));
        // The window's inner height is the map, the panel above it and four pixels more, so it has
        // to change along with the map.
        EXPECT_EQ(Form->MapWindow->ClientHeight(),
                  s.MapH + Form->MapWindow->TopPanel->height() + 4);
        EXPECT_EQ(Form->View->Canvas()->size(),
                  QSize(s.W * Form->View->Scale(), s.H * Form->View->Scale()));
    }
}

TEST_F(MainFormTest, MapMouseScrollsTheViewAndShowsTheCell) {
    Start();
    Env().NewEnvironment(128, 128);
    Env().SetFood(100, 50, 77);
    Form->SetScale(16);
    // No button is held: merely moving over the map has to show the cell. At 128 cells on 256
    // pixels each cell takes two, so the point (200, 100) is cell (100, 50).
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), QPointF(200, 100), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->MapView, &move);
    EXPECT_EQ(Form->StatusBar->Panel(4).Text, QStringLiteral("[100, 50] P = 77, C = 0"));

    // A click centres the view on that point, as far as the range allows.
    QTest::mousePress(Form->MapView, Qt::LeftButton, {}, QPoint(64, 64));
    EXPECT_TRUE(Form->MapView->Dragging);
    const QSize box = Form->View->size();
    // Map pixel 64 is cell 32, which lies 512 pixels into the view at scale 16; half the box is
    // taken off to centre it. The expected value holds only while the box is no more than 1024
    // pixels wide, since a wider one would ask for a position below 0.
    EXPECT_EQ(Form->View->HorzPosition(), TViewport::Round(32 * 16 - box.width() / 2.0));
    EXPECT_EQ(Form->View->VertPosition(), TViewport::Round(32 * 16 - box.height() / 2.0));
    QTest::mouseRelease(Form->MapView, Qt::LeftButton, {}, QPoint(64, 64));
    EXPECT_FALSE(Form->MapView->Dragging);
}

TEST_F(MainFormTest, ToolWindowsDockBySiteName) {
    Start();
    // The window goes from one site straight to the next, and each time the name read back must be
    // the one it was docked by.
    for (const char* site : {"TopDock", "LeftDock", "RightDock", "BottomDock"}) {
        EXPECT_TRUE(DockInto(Form.get(), Form->MapWindow, QString::fromLatin1(site)));
        EXPECT_FALSE(Form->MapWindow->isFloating());
        EXPECT_EQ(HostDockSiteName(Form.get(), Form->MapWindow), QString::fromLatin1(site));
    }
    // A name that is no dock site leaves the window floating.
    EXPECT_FALSE(DockInto(Form.get(), Form->MapWindow, QStringLiteral("ScrollBox")));
    // It was still docked at the bottom before the failed call, so the refusal itself has to
    // undock it.
    EXPECT_TRUE(Form->MapWindow->isFloating());
    EXPECT_EQ(HostDockSiteName(Form.get(), Form->MapWindow), QString());
}
