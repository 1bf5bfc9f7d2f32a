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

// One expected start-up state, shared by a menu item and its tool button, so that the two cannot
// be expected to differ.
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
    // Each row gives up to two action names to check. The row of ZoomBtn and UnZoomBtn uses both
    // places for two separate buttons that happen to start in the same state.
    for (const TToggle& t : toggles)
        for (const char* name : {t.Item, t.Button}) {
            if (!name) continue;
            auto* action = Form->findChild<QAction*>(name);
            // Stops the test on an unknown name, because the pointer is used right below.
            ASSERT_NE(action, nullptr) << name;
            EXPECT_EQ(action->isChecked(), t.Checked) << name;
            EXPECT_EQ(action->isEnabled(), t.Enabled) << name;
        }
    EXPECT_EQ(Action("RunItem")->text(), QString::fromUtf8("&Spustit"));
    // The scale is in pixels per cell and 16 of them make 100 %, so 4 is the 25 % named in the
    // status bar.
    EXPECT_EQ(Form->EnvView().Scale(), 4);
    // Position 1000 goes with the 1 ms interval checked next. It is the fast end, which is why
    // QuickenItem is disabled above while SlowItem is not.
    EXPECT_EQ(SpeedTrack()->value(), 1000);
    EXPECT_EQ(Form->Runner().Interval(), 1);
    EXPECT_FALSE(Form->MapForm().isHidden());
    // The map itself must sit inside the map window's panel, not directly in the main window.
    EXPECT_EQ(Form->MapArea().parentWidget(), Form->MapForm().MapPanel);
    EXPECT_EQ(Form->StatusPanels().Panel(0).Text, QStringLiteral("Cyklus: 0"));
    EXPECT_EQ(Form->StatusPanels().Panel(1).Text, QString::fromUtf8("Organismů: 0"));
    EXPECT_EQ(Form->StatusPanels().Panel(2).Text, QString::fromUtf8("Zvětšení: 25%"));
    EXPECT_EQ(Form->StatusPanels().Panel(5).Width, 0);
    EXPECT_EQ(Env().Width, 256);
    EXPECT_EQ(Env().Height, 256);
    // 256 cells at 4 pixels each make 1024.
    EXPECT_EQ(Form->EnvView().Canvas()->size(), QSize(1024, 1024));
}

TEST_F(MainFormTest, LayerTogglesKeepItemAndButtonEqual) {
    Start();
    const struct {
        const char* Item;
        const char* Button;
        int32_t Bit;
    } layers[] = {
        {"FoodItem", "FoodBtn", LayerFood},
        {"ChemItem", "ChemBtn", LayerChem},
        {"OrgsItem", "OrgsBtn", LayerOrgs},
    };
    for (const auto& l : layers) {
        // The layers do not all start alike, chemistry being off, so the expected states are taken
        // relative to the one found here.
        const bool before = Form->EnvView().Layers() & l.Bit;
        for (int press = 1; press <= 2; ++press) {
            Action(l.Item)->trigger();
            const bool now = Form->EnvView().Layers() & l.Bit;
            // The first press must flip the layer and the second bring it back, so every layer
            // ends the loop as it began.
            EXPECT_EQ(now, press == 1 ? !before : before) << l.Item;
            EXPECT_EQ(Action(l.Item)->isChecked(), now) << l.Item;
            EXPECT_EQ(Action(l.Button)->isChecked(), now) << l.Item;
        }
    }
    // The button calls the same handler as the item.
    Action("FoodBtn")->trigger();
    // Food was on at start-up and the loop restored it, so this single press turns it off.
    EXPECT_FALSE(Form->EnvView().Layers() & LayerFood);
    EXPECT_FALSE(Action("FoodItem")->isChecked());
}

TEST_F(MainFormTest, BarsAndMapWindowToggle) {
    Start();
    Action("StatusBarItem")->trigger();
    // isHidden asks about the bar itself, so the answer does not depend on whether the main window
    // is on the screen.
    EXPECT_TRUE(Form->StatusPanels().isHidden());
    EXPECT_FALSE(Action("StatusBarItem")->isChecked());
    Action("StatusBarItem")->trigger();
    EXPECT_FALSE(Form->StatusPanels().isHidden());
    EXPECT_TRUE(Action("StatusBarItem")->isChecked());

    Action("StandardBarItem")->trigger();
    EXPECT_TRUE(Bar("StandardBar")->isHidden());
    EXPECT_FALSE(Action("StandardBarItem")->isChecked());
    Action("SimulationBarItem")->trigger();
    EXPECT_TRUE(Bar("SimulationBar")->isHidden());
    EXPECT_FALSE(Action("SimulationBarItem")->isChecked());

    // Closing the map with its close box clears the mark and raises the
    // button; the View command shows it again with both set.
    Form->MapForm().close();
    EXPECT_TRUE(Form->MapForm().isHidden());
    EXPECT_FALSE(Action("MapItem")->isChecked());
    EXPECT_FALSE(Action("MapBtn")->isChecked());
    Action("MapItem")->trigger();
    EXPECT_FALSE(Form->MapForm().isHidden());
    EXPECT_TRUE(Action("MapItem")->isChecked());
    EXPECT_TRUE(Action("MapBtn")->isChecked());
}

TEST_F(MainFormTest, ZoomControlsAtBothEnds) {
    Start();
    // The scale is set on the view and not through an action, so the buttons, the menu mark and
    // the status text have to follow the view.
    Form->EnvView().SetScale(1);
    EXPECT_FALSE(Action("UnZoomBtn")->isEnabled());
    EXPECT_TRUE(Action("ZoomBtn")->isEnabled());
    EXPECT_TRUE(Action("Zoom625Item")->isChecked());
    // One pixel per cell is 1/16 of full size, hence 6,25 with the Czech decimal comma.
    EXPECT_EQ(Form->StatusPanels().Panel(2).Text, QString::fromUtf8("Zvětšení: 6,25%"));
    Action("UnZoomBtn")->trigger();
    // Scale 1 is the lower end, so one more zoom out must leave it there.
    EXPECT_EQ(Form->EnvView().Scale(), 1);

    Form->EnvView().SetScale(64);
    EXPECT_TRUE(Action("UnZoomBtn")->isEnabled());
    EXPECT_FALSE(Action("ZoomBtn")->isEnabled());
    EXPECT_TRUE(Action("Zoom400Item")->isChecked());
    EXPECT_EQ(Form->StatusPanels().Panel(2).Text, QString::fromUtf8("Zvětšení: 400%"));
    // At 64 pixels per cell the canvas is 16384 pixels wide.
    EXPECT_EQ(Form->EnvView().Canvas()->width(), 256 * 64);

    // Keypad + at 400 % keeps 400 % and re-centres on the same cell.
    Form->EnvView().SetPositions(5000, 3000);
    const QSize box = Form->EnvView().size();
    // The cell at the middle of the view, with the division dropping the part of a cell. In a view
    // 600 pixels wide, (5000 + 300) / 64 gives cell 82.
    const int cx = (Form->EnvView().HorzPosition() + box.width() / 2) / 64;
    Form->EnvView().Canvas()->setFocus();
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Form->EnvView().Scale(), 64);
    // The view is centred on the cell's left edge, so it may move although the scale stays: with a
    // width of 600, 82 * 64 - 300 = 4948 instead of 5000.
    EXPECT_EQ(Form->EnvView().HorzPosition(), cx * 64 - box.width() / 2);

    // Zoom items are one radio group.
    Action("Zoom50Item")->trigger();
    // Eight pixels per cell, half of full size.
    EXPECT_EQ(Form->EnvView().Scale(), 8);
    EXPECT_FALSE(Action("Zoom400Item")->isChecked());
    EXPECT_TRUE(Action("ZoomBtn")->isEnabled());
}

TEST_F(MainFormTest, WheelScrollsAndCtrlWheelZooms) {
    Start();
    // At this scale the canvas is 2048 pixels each way, and starting from 0 leaves room to scroll
    // by a whole wheel notch.
    Form->EnvView().SetScale(8);
    Form->EnvView().SetPositions(0, 0);
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        // The delta is given as a vertical angle with no pixel delta, as from a plain mouse wheel.
        // A sideways scroll below can therefore come only from the Shift key.
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack and its accepted flag can be read right after. It goes to the viewport, where a
        // scroll area receives its wheel events.
        QCoreApplication::sendEvent(Form->EnvView().viewport(), &event);
        EXPECT_TRUE(event.isAccepted());
    };
    wheel(-120, Qt::NoModifier); // towards the user: down by 120 pixels
    EXPECT_EQ(Form->EnvView().VertPosition(), 120);
    wheel(-120, Qt::ShiftModifier);
    // With Shift the same vertical notch moves the horizontal position.
    EXPECT_EQ(Form->EnvView().HorzPosition(), 120);
    wheel(-120, Qt::ControlModifier); // towards the user with Ctrl: zoom in
    // One notch doubles the scale from 8 to 16, and the opposite notch halves it again.
    EXPECT_EQ(Form->EnvView().Scale(), 16);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(Form->EnvView().Scale(), 8);
}

TEST_F(MainFormTest, ArrowKeysScrollFourCells) {
    Start();
    Form->EnvView().SetScale(8);
    Form->EnvView().SetPositions(0, 0);
    Form->EnvView().Canvas()->setFocus();
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Right);
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Down);
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Down);
    // Four cells of 8 pixels make 32 for one key press, and the two presses of Down make 64.
    EXPECT_EQ(Form->EnvView().HorzPosition(), 32);
    EXPECT_EQ(Form->EnvView().VertPosition(), 64);
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Left);
    EXPECT_EQ(Form->EnvView().HorzPosition(), 0);
    // Keypad * and / change the speed.
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Slash, Qt::KeypadModifier);
    // One press of / adds 100 ms to the starting 1 ms, and * takes it off again.
    EXPECT_EQ(Form->Runner().Interval(), 101);
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(Form->Runner().Interval(), 1);
}

TEST_F(MainFormTest, MapFollowsTheEnvironmentsShape) {
    Start();
    // The map stays 256 pixels wide and its height follows the world's proportions: 128 by 64
    // cells gives 256 * 64 / 128 = 128, and a single cell fills the whole square.
    const struct { int32_t W, H, MapH; } shapes[] = {{128, 64, 128}, {1, 1, 256}, {256, 256, 256}};
    for (const auto& s : shapes) {
        Env().NewEnvironment(s.W, s.H);
        // NewEnvironment is called on the world alone, so the map, its window and the canvas are
        // checked only after this refresh.
        Form->ViewMenu().RefreshAll();
        EXPECT_EQ(Form->MapArea().size(), QSize(256, s.MapH));
        // The window's height is made up of the map, the panel above it and 4 pixels more, so it
        // shrinks and grows with the map.
        EXPECT_EQ(Form->MapForm().ClientHeight(), s.MapH + Form->MapForm().TopPanel->height() + 4);
        EXPECT_EQ(Form->EnvView().Canvas()->size(),
                  QSize(s.W * Form->EnvView().Scale(), s.H * Form->EnvView().Scale()));
    }
}

TEST_F(MainFormTest, MapMouseScrollsTheViewAndShowsTheCell) {
    Start();
    // With 128 cells across 256 map pixels each cell takes 2, so the pointer at (200, 100) below
    // is over cell (100, 50).
    Env().NewEnvironment(128, 128);
    Env().SetFood(100, 50, 77);
    Form->EnvView().SetScale(16);
    // No button is held in this event, so it only reports the cell and starts no drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), QPointF(200, 100), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form->MapArea(), &move);
    EXPECT_EQ(Form->StatusPanels().Panel(4).Text, QStringLiteral("[100, 50] P = 77, C = 0"));

    // A click centres the view on that point, as far as the range allows.
    QTest::mousePress(&Form->MapArea(), Qt::LeftButton, {}, QPoint(64, 64));
    // Dragging is set by the press and must last until the release below.
    EXPECT_TRUE(Form->MapArea().Dragging);
    const QSize box = Form->EnvView().size();
    // Map pixel 64 is cell 32, which starts at 32 * 16 = 512 on the canvas. Dividing by 2.0 keeps
    // the half pixel of an odd width for Round to settle, where whole-number division would drop
    // it.
    EXPECT_EQ(Form->EnvView().HorzPosition(), TViewport::Round(32 * 16 - box.width() / 2.0));
    EXPECT_EQ(Form->EnvView().VertPosition(), TViewport::Round(32 * 16 - box.height() / 2.0));
    QTest::mouseRelease(&Form->MapArea(), Qt::LeftButton, {}, QPoint(64, 64));
    EXPECT_FALSE(Form->MapArea().Dragging);
}

TEST_F(MainFormTest, ToolWindowsDockBySiteName) {
    Start();
    // The window goes from one site straight to the next, so each docking must also take it out of
    // the site before.
    for (const char* site : {"TopDock", "LeftDock", "RightDock", "BottomDock"}) {
        EXPECT_TRUE(DockInto(Form.get(), &Form->MapForm(), QString::fromLatin1(site)));
        EXPECT_FALSE(Form->MapForm().isFloating());
        EXPECT_EQ(HostDockSiteName(Form.get(), &Form->MapForm()), QString::fromLatin1(site));
    }
    // A name that is no dock site leaves the window floating.
    EXPECT_FALSE(DockInto(Form.get(), &Form->MapForm(), QStringLiteral("ScrollBox")));
    // The loop left the window in BottomDock, so the failed call must have undocked it as well as
    // returned false.
    EXPECT_TRUE(Form->MapForm().isFloating());
    // A floating window has no host, which is reported as an empty name.
    EXPECT_EQ(HostDockSiteName(Form.get(), &Form->MapForm()), QString());
}
