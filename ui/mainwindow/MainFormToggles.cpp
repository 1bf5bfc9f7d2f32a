// The View menu's toggles and their tool bar buttons: the tool bars, the
// status bar, the three layers of the view and the map, graph and
// information windows.
#include "ui/mainwindow/AppMainForm.h"

#include "ui/mainwindow/StatusBar.h"
#include "ui/view/EnvView.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"

#include <QAction>
#include <QToolBar>

// Each toggle flips the state held by the bar, window or view, then reads it back to set the check
// marks, so the marks follow the real state and no separate flag is kept. The layer toggles go
// through SetLayerBit and end with a full refresh. The close handlers only clear marks, and
// SyncViewToggles sets all the marks from the current state without changing it.
void TMainForm::ViewStandardBar() {
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false for a
    // shown bar while the main window is not shown, and the toggle would then go the wrong way.
    StandardBar->setVisible(StandardBar->isHidden());
    StandardBarItem->setChecked(!StandardBar->isHidden());
}

void TMainForm::ViewSimulationBar() {
    SimulationBar->setVisible(SimulationBar->isHidden());
    SimulationBarItem->setChecked(!SimulationBar->isHidden());
}

void TMainForm::ViewStatusBar() {
    StatusBar->setVisible(StatusBar->isHidden());
    StatusBarItem->setChecked(!StatusBar->isHidden());
}

// Changes one layer and keeps the others: with layers 5, switching bit 2 on gives 7, and switching
// bit 4 off gives 1.
void TMainForm::SetLayerBit(int32_t bit, bool on) {
    const int32_t layers = View->Layers();
    View->SetLayers(on ? (layers | bit) : (layers & ~bit));
}

void TMainForm::ViewMainWndFood() {
    SetLayerBit(LayerFood, !(View->Layers() & LayerFood));
    FoodItem->setChecked(View->Layers() & LayerFood);
    FoodBtn->setChecked(View->Layers() & LayerFood);
    RefreshAll();
}

void TMainForm::ViewMainWndChem() {
    SetLayerBit(LayerChem, !(View->Layers() & LayerChem));
    ChemItem->setChecked(View->Layers() & LayerChem);
    ChemBtn->setChecked(View->Layers() & LayerChem);
    RefreshAll();
}

void TMainForm::ViewOrgs() {
    SetLayerBit(LayerOrgs, !(View->Layers() & LayerOrgs));
    OrgsItem->setChecked(View->Layers() & LayerOrgs);
    OrgsBtn->setChecked(View->Layers() & LayerOrgs);
    RefreshAll();
}

void TMainForm::ViewMap() {
    MapWindow->setVisible(MapWindow->isHidden());
    MapItem->setChecked(!MapWindow->isHidden());
    MapBtn->setChecked(!MapWindow->isHidden());
}

// Clears the marks outright instead of asking isHidden(), so the result is the same whether or not
// the window is already hidden when this runs.
void TMainForm::MapFormClose() {
    MapItem->setChecked(false);
    MapBtn->setChecked(false);
}

void TMainForm::ViewGraph() {
    // Showing the window draws the current history (its show handler).
    Secondary.Graph->setVisible(Secondary.Graph->isHidden());
    GraphItem->setChecked(!Secondary.Graph->isHidden());
    GraphBtn->setChecked(!Secondary.Graph->isHidden());
}

void TMainForm::GraphFormClose() {
    GraphItem->setChecked(false);
    GraphBtn->setChecked(false);
}

// ShowInfo also comes here to show the window when it is not visible, after checking that it
// exists.
void TMainForm::ViewDebug() {
    Secondary.Info->setVisible(Secondary.Info->isHidden());
    DebugItem->setChecked(!Secondary.Info->isHidden());
    DebugBtn->setChecked(!Secondary.Info->isHidden());
}

void TMainForm::DebugFormClose() {
    DebugItem->setChecked(false);
    DebugBtn->setChecked(false);
}

// LoadSettings sets the status bar's visibility without touching its menu item, so the marks match
// restored settings only if this runs afterwards.
void TMainForm::SyncViewToggles() {
    StandardBarItem->setChecked(!StandardBar->isHidden());
    SimulationBarItem->setChecked(!SimulationBar->isHidden());
    const bool map = !MapWindow->isHidden();
    MapItem->setChecked(map);
    MapBtn->setChecked(map);
    // The graph and information windows may be absent; their marks are then cleared.
    const bool graph = Secondary.Graph && !Secondary.Graph->isHidden();
    GraphItem->setChecked(graph);
    GraphBtn->setChecked(graph);
    const bool info = Secondary.Info && !Secondary.Info->isHidden();
    DebugItem->setChecked(info);
    DebugBtn->setChecked(info);
    FoodItem->setChecked(View->Layers() & LayerFood);
    FoodBtn->setChecked(View->Layers() & LayerFood);
    ChemItem->setChecked(View->Layers() & LayerChem);
    ChemBtn->setChecked(View->Layers() & LayerChem);
    OrgsItem->setChecked(View->Layers() & LayerOrgs);
    OrgsBtn->setChecked(View->Layers() & LayerOrgs);
    StatusBarItem->setChecked(!StatusBar->isHidden());
}
