/*
 * Builds the view menu and its tool bar buttons and keeps their check marks in step with what they
 * control. A click changes the bar, window, layer or scale first, and the marks are then set from
 * the resulting state. The view's own signals drive the zoom controls, the status texts and the
 * map. The constructor needs the view and the map to exist, while the other windows are looked up
 * at each use; FirstShow connects to them once they are made.
 */
#include "ui/mainwindow/ViewController.h"

#include "core/world/Env.h"
#include "ui/mainwindow/MenuActions.h"
#include "ui/mainwindow/SecondaryWindows.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/WorldSession.h"
#include "ui/run/SimulationRunner.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/Hint.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/ToolsWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>

namespace {

// One entry of the zoom menu. Hint holds a short text and a long one, parted by '|'.
struct TZoomLevel {
    const char* Name;
    const char* Caption;
    const char* Hint;
    int32_t Scale;
};

// The order matters: entry i must have the scale 1 << i, because UpdateZoomControls finds the item
// to mark from that relation. Entry 4, for example, is 100% with scale 16.
constexpr TZoomLevel ZoomLevels[7] = {
    {"Zoom625Item", "&6,25%", "6,25%|Nastaví měřítko zobrazení na 6,25%.", 1},
    {"Zoom125Item", "12&,5%", "12,5%|Nastaví měřítko zobrazení na 12,5%.", 2},
    {"Zoom25Item", "25&%", "25%|Nastaví měřítko zobrazení na 25%.", 4},
    {"Zoom50Item", "&50%", "50%|Nastaví měřítko zobrazení na 50%.", 8},
    {"Zoom100Item", "&100%", "100%|Nastaví měřítko zobrazení na 100%.", 16},
    {"Zoom200Item", "&200%", "200%|Nastaví měřítko zobrazení na 200%.", 32},
    {"Zoom400Item", "&400%", "400%|Nastaví měřítko zobrazení na 400%.", 64},
};

} // namespace

// The actions are made first, then connected to their handlers, and CreateView comes last. The
// handlers read Parts.Windows when they run, so the record may still be empty here, but the record
// itself must outlive this controller.
TViewController::TViewController(TWorldSession& session, const TWidgets& widgets, QWidget* window)
    : QObject(window), Session(session), Parts(widgets) {
    ViewMenu = new QMenu(QString::fromUtf8("&Zobrazit"), window);
    ViewMenu->setObjectName("ViewMenu");
    ToolbarsMenu = ViewMenu->addMenu(QString::fromUtf8("&Panely nástrojů"));
    ToolbarsMenu->setObjectName("ToolbarsMenu");
    StandardBarItem = MakeAction(window, "StandardBarItem", "&Standardní",
                                 "Standartní|Zobrazí/skryje standardní panel nástrojů.");
    SimulationBarItem = MakeAction(window, "SimulationBarItem", "Si&mulace",
                                   "Simulace|Zobrazí/skryje panel nástrojů Simulace.");
    ToolbarsMenu->addAction(StandardBarItem);
    ToolbarsMenu->addAction(SimulationBarItem);
    ViewMenu->addSeparator();
    ZoomMenu = ViewMenu->addMenu(QString::fromUtf8("&Zvětšení"));
    ZoomMenu->setObjectName("ZoomMenu");
    ZoomGroup = new QActionGroup(window);
    // Marking one level clears the mark of the previous one, so UpdateZoomControls only has to set
    // the new one.
    ZoomGroup->setExclusive(true);
    for (int i = 0; i < 7; ++i) {
        const TZoomLevel& level = ZoomLevels[i];
        ZoomItems[i] = MakeAction(window, level.Name, level.Caption, level.Hint);
        ZoomItems[i]->setCheckable(true);
        ZoomGroup->addAction(ZoomItems[i]);
        ZoomMenu->addAction(ZoomItems[i]);
        connect(ZoomItems[i], &QAction::triggered, this,
                [this, scale = level.Scale] { Parts.View->SetScale(scale); });
    }
    FitWorldItem = MakeAction(window, "FitWorldItem", "&Celé prostředí",
                              "Celé prostředí|Zvolí největší měřítko, ve kterém je vidět celé "
                              "prostředí.");
    ViewMenu->addAction(FitWorldItem);
    // The fitting scale is worked out at each click, so it follows the current world and window
    // size.
    connect(FitWorldItem, &QAction::triggered, this,
            [this] { Parts.View->SetScale(Parts.View->FitScale()); });
    ViewMenu->addSeparator();
    // The layer toggles, then the window toggles, each group closed by a separator.
    const struct {
        // The address of the member that receives the new action; a null address makes the row a
        // separator.
        QAction** Item;
        const char* Name;
        const char* Caption;
        const char* Hint;
        Qt::Key Key;
    } toggles[] = {
        {&FoodItem, "FoodItem", "&Potrava", "Potrava|Zobrazí/skryje v hlavním okně potravu.",
         Qt::Key_P},
        {&ChemItem, "ChemItem", "&Chemikálie",
         "Chemikálie|Zobrazí/skryje v hlavním okně chemikálie.", Qt::Key_C},
        {&OrgsItem, "OrgsItem", "&Organismy", "Organismy|Zobrazí/skryje v hlavním okně organismy.",
         Qt::Key_O},
        {nullptr, nullptr, nullptr, nullptr, Qt::Key_unknown},
        {&ToolsWindowItem, "ToolsWindowItem", "&Nástroje", "Nástroje|Zobrazí/skryje okno Nástroje.",
         Qt::Key_N},
        {&MapItem, "MapItem", "&Mapa", "Mapa|Zobrazí/skryje okno Mapa.", Qt::Key_M},
        {&GraphItem, "GraphItem", "&Graf", "Graf|Zobrazí/skryje okno Graf.", Qt::Key_G},
        {&DebugItem, "DebugItem", "&Informace", "Informace|Zobrazí/skryje informace o simulaci.",
         Qt::Key_I},
        {nullptr, nullptr, nullptr, nullptr, Qt::Key_unknown},
    };
    for (const auto& t : toggles) {
        if (!t.Item) {
            ViewMenu->addSeparator();
            continue;
        }
        *t.Item = MakeAction(window, t.Name, t.Caption, t.Hint, QKeySequence(t.Key));
        ViewMenu->addAction(*t.Item);
    }
    StatusBarItem = MakeAction(window, "StatusBarItem", "Stavový &řádek",
                               "Stavový řádek|Zobrazí/skryje stavový řádek.");
    ViewMenu->addAction(StatusBarItem);
    for (QAction* item : {StandardBarItem, SimulationBarItem, FoodItem, ChemItem, OrgsItem,
                          ToolsWindowItem, MapItem, GraphItem, DebugItem, StatusBarItem})
        item->setCheckable(true);
    // The design-time marks; the first showing sets them from what they control.
    StandardBarItem->setChecked(true);
    SimulationBarItem->setChecked(true);
    FoodItem->setChecked(true);
    OrgsItem->setChecked(true);
    StatusBarItem->setChecked(true);

    ZoomBtn = MakeAction(window, "ZoomBtn", "Zvětšit", "Zvětšit|Zvětší měřítko zobazení.");
    UnZoomBtn = MakeAction(window, "UnZoomBtn", "Zmenšit", "Zmenšit|Zmenší měřítko zobrazení.");
    FoodBtn = MakeAction(window, "FoodBtn", "Potrava",
                         "Zobrazit potravu|Zobrazí/skryje v hlavním okně potravu.");
    ChemBtn = MakeAction(window, "ChemBtn", "Chemikálie",
                         "Zobrazit chemikálie|Zobrazí/skryje v hlavním okně chemikálie.");
    OrgsBtn = MakeAction(window, "OrgsBtn", "Organismy",
                         "Zobrazit organismy|Zobrazí/skryje v hlavním okně organismy.");
    ToolsBtn = MakeAction(window, "ToolsBtn", "Nástroje", "Nástroje|Zobrazí/skryje nástroje.");
    MapBtn = MakeAction(window, "MapBtn", "Mapa", "Mapa|Zobrazí/skryje mapu.");
    GraphBtn = MakeAction(window, "GraphBtn", "Graf", "Graf|Zobrazí/skryje graf počtu organismů.");
    DebugBtn = MakeAction(window, "DebugBtn", "Informace",
                          "Informace|Zobrazí/skryje informace o simulaci.");
    ZoomBtn->setIcon(ThemeIcon("zoom-in", ":/icons/zoom-in.png"));
    UnZoomBtn->setIcon(ThemeIcon("zoom-out", ":/icons/zoom-out.png"));
    FoodBtn->setIcon(ThemeIcon(nullptr, ":/icons/food.png"));
    ChemBtn->setIcon(ThemeIcon(nullptr, ":/icons/chem.png"));
    OrgsBtn->setIcon(ThemeIcon(nullptr, ":/icons/orgs.png"));
    ToolsBtn->setIcon(ThemeIcon(nullptr, ":/icons/tools.png"));
    MapBtn->setIcon(ThemeIcon(nullptr, ":/icons/map.png"));
    GraphBtn->setIcon(ThemeIcon(nullptr, ":/icons/graph.png"));
    DebugBtn->setIcon(ThemeIcon(nullptr, ":/icons/info.png"));
    // The buttons are actions of their own and not the menu's, so their marks don't follow the
    // menu items by themselves; each handler has to set both.
    for (QAction* button : {FoodBtn, ChemBtn, OrgsBtn, ToolsBtn, MapBtn, GraphBtn, DebugBtn})
        button->setCheckable(true);
    FoodBtn->setChecked(true);
    OrgsBtn->setChecked(true);

    // Connects to triggered, which Qt emits for a user's choice but not for setChecked(). The
    // handlers and SyncToggles can therefore set marks without setting off another toggle.
    const auto toggle = [this](QAction* item, auto handler) {
        connect(item, &QAction::triggered, this, handler);
    };
    toggle(StandardBarItem, [this] { ToggleBar(Parts.StandardBar, StandardBarItem); });
    toggle(SimulationBarItem, [this] { ToggleBar(Parts.SimulationBar, SimulationBarItem); });
    toggle(StatusBarItem, [this] { ToggleBar(Parts.StatusBar, StatusBarItem); });
    // The menu item and the button share one handler, which flips the layer's actual state and
    // ignores the mark of the action that was clicked.
    for (QAction* food : {FoodItem, FoodBtn})
        toggle(food, [this] { ToggleLayer(LayerFood); });
    for (QAction* chem : {ChemItem, ChemBtn})
        toggle(chem, [this] { ToggleLayer(LayerChem); });
    for (QAction* orgs : {OrgsItem, OrgsBtn})
        toggle(orgs, [this] { ToggleLayer(LayerOrgs); });
    for (QAction* tools : {ToolsWindowItem, ToolsBtn})
        toggle(tools, [this] { ToggleWindow(Parts.Windows->Tools, ToolsWindowItem, ToolsBtn); });
    for (QAction* map : {MapItem, MapBtn})
        toggle(map, [this] { ToggleWindow(Parts.Windows->Map, MapItem, MapBtn); });
    // Showing the graph window draws the current history (its show handler).
    for (QAction* graph : {GraphItem, GraphBtn})
        toggle(graph, [this] { ToggleWindow(Parts.Windows->Graph, GraphItem, GraphBtn); });
    for (QAction* info : {DebugItem, DebugBtn})
        toggle(info, [this] { ToggleWindow(Parts.Windows->Info, DebugItem, DebugBtn); });
    // Doubling or halving moves by one entry of ZoomLevels, from 16 to 32 or to 8.
    // UpdateZoomControls disables the button at either end of the range.
    toggle(ZoomBtn, [this] { Parts.View->SetScale(Parts.View->Scale() * 2); });
    toggle(UnZoomBtn, [this] { Parts.View->SetScale(Parts.View->Scale() / 2); });
    CreateView();
}

// Begins with a separator because the bar already holds other buttons when these are appended.
void TViewController::FillStandardBar(QToolBar* bar) {
    bar->addSeparator();
    bar->addAction(ZoomBtn);
    bar->addAction(UnZoomBtn);
    bar->addSeparator();
    bar->addAction(FoodBtn);
    bar->addAction(ChemBtn);
    bar->addAction(OrgsBtn);
    bar->addSeparator();
    bar->addAction(ToolsBtn);
    bar->addAction(MapBtn);
    bar->addAction(GraphBtn);
    bar->addAction(DebugBtn);
}

// The shortest form drops needless decimals: 100 is written without any, 6.25 with both.
QString TViewController::ZoomText(int32_t scale) {
    return QString::fromUtf8("Zvětšení: ") +
           QLocale().toString(TViewport::ZoomPercent(scale), 'f', QLocale::FloatingPointShortest) +
           QStringLiteral("%");
}

// Reads the world at the moment of the call, so a readout already in the status bar stays as it
// was until the pointer reports a cell again.
QString TViewController::CellReadout(int32_t x, int32_t y) const {
    const TEnv& env = Session.Env();
    return QStringLiteral("[%1, %2] P = %3, C = %4")
        .arg(x)
        .arg(y)
        .arg(env.GetFood(x, y))
        .arg(env.GetChem(x, y));
}

// Only connects signals; the view and the map were made by the window. Hovering over either one
// writes to the same status panel, so the last one to report a cell wins.
void TViewController::CreateView() {
    TEnvView* view = Parts.View;
    TMapView* map = Parts.MapView;
    const auto showCell = [this](int32_t x, int32_t y) {
        Parts.StatusBar->SetPanelText(TStatusBar::CellPanel, CellReadout(x, y));
    };
    connect(map, &TMapView::CellHovered, this, showCell);
    connect(view, &TEnvView::CellHovered, this, showCell);
    // The scale can change from the menu, the buttons or the view itself, so the controls, the
    // text and the map are brought up to date here and not in the click handlers.
    connect(view, &TEnvView::ScaleChanged, this, [this] {
        UpdateZoomControls();
        Parts.StatusBar->SetPanelText(TStatusBar::ZoomPanel, ZoomText(Parts.View->Scale()));
        DrawMap();
    });
    // Scrolling leaves the map's picture valid, so only the frame is updated, without a full
    // drawing.
    connect(view, &TEnvView::Scrolled, map, &TMapView::UpdateFrame);
    // The view's visible area changed size: the map is drawn again.
    connect(view, &TEnvView::Resized, this, [this] {
        if (!Closing) DrawMap();
    });
}

// Must run once, after the other windows are made: a second run would connect the lambdas again.
// The map window is used without a test and has to exist, whereas the tools, graph and information
// windows may be absent.
void TViewController::FirstShow() {
    SyncToggles();
    UpdateZoomControls();
    TToolsForm* tools = Parts.Windows->Tools;
    // SyncToggles leaves out the tools window, so its two marks are set here.
    const bool toolsShown = tools && !tools->isHidden();
    ToolsWindowItem->setChecked(toolsShown);
    ToolsBtn->setChecked(toolsShown);
    // The view's cursor for the restored tool.
    Parts.View->ToolOptionsChanged();
    if (tools)
        connect(tools, &TToolsForm::Closed, this,
                [this] { WindowClosed(ToolsWindowItem, ToolsBtn); });
    TMapForm* mapWindow = Parts.Windows->Map;
    TMapView* map = Parts.MapView;
    mapWindow->AdoptMap(map);
    // The toggled signal reports only later changes, so the radio button's present state is passed
    // on by hand.
    map->SetSpeciesColors(mapWindow->SpeciesColorRadio->isChecked());
    connect(mapWindow->SpeciesColorRadio, &QRadioButton::toggled, map, &TMapView::SetSpeciesColors);
    connect(mapWindow, &TMapForm::Closed, this, [this] { WindowClosed(MapItem, MapBtn); });
    connect(mapWindow, &TMapForm::ColorRadioClicked, this, &TViewController::DrawMap);
    if (TGraphForm* graph = Parts.Windows->Graph)
        connect(graph, &TGraphForm::Closed, this, [this] { WindowClosed(GraphItem, GraphBtn); });
    if (TDebugForm* info = Parts.Windows->Info)
        connect(info, &TDebugForm::Closed, this, [this] { WindowClosed(DebugItem, DebugBtn); });
}

// The layout comes first, because the drawing relies on the sizes it sets. The runner then shows
// its state again, which brings the readouts up to date.
void TViewController::RefreshAll() {
    LayoutView();
    Parts.View->DrawView();
    DrawMap();
    Session.Runner().ShowState();
}

void TViewController::DrawStepped() {
    Parts.View->DrawView();
    // Runs after a step, so the map's drawing is saved while its window is hidden or not yet made.
    // The layer toggles and zoom changes draw it regardless.
    if (Parts.Windows->Map && Parts.Windows->Map->isVisible()) DrawMap();
}

void TViewController::ShowInfo() {
    TDebugForm* info = Parts.Windows->Info;
    if (!info) return;
    if (!info->isVisible()) {
        // Goes through ToggleWindow so that the menu item and the button are marked along with the
        // showing.
        ToggleWindow(info, DebugItem, DebugBtn);
        return;
    }
    info->activateWindow();
    info->setFocus();
}

// The map is laid out before its window is fitted, since FitMap is given the map's new size.
void TViewController::LayoutView() {
    Parts.MapView->Layout();
    if (Parts.Windows->Map) Parts.Windows->Map->FitMap(Parts.MapView->size());
    Parts.StatusBar->SetPanelText(TStatusBar::ZoomPanel, ZoomText(Parts.View->Scale()));
    Parts.View->Layout();
}

void TViewController::DrawMap() {
    Parts.MapView->Draw();
}

// Turns the scale back into an index of ZoomItems: 16 is 1 << 4 and marks entry 4. A scale that is
// not one of the seven powers of two leaves the controls as they were.
void TViewController::UpdateZoomControls() {
    const int32_t scale = Parts.View->Scale();
    int level = -1;
    for (int i = 0; i < 7; ++i)
        if (scale == (1 << i)) level = i;
    if (level < 0) return;
    ZoomItems[level]->setChecked(true);
    UnZoomBtn->setEnabled(scale != TViewport::MinScale);
    ZoomBtn->setEnabled(scale != TViewport::MaxScale);
}

void TViewController::SyncToggles() {
    // isHidden() tells whether the widget itself is hidden, whereas isVisible() is also false
    // while its parent is not shown yet. A window not made counts as not shown.
    const auto shown = [](const QWidget* window) { return window && !window->isHidden(); };
    StandardBarItem->setChecked(shown(Parts.StandardBar));
    SimulationBarItem->setChecked(shown(Parts.SimulationBar));
    const TSecondaryWindows& windows = *Parts.Windows;
    for (auto [window, item, button] :
         {std::tuple<QWidget*, QAction*, QAction*>{windows.Map, MapItem, MapBtn},
          {windows.Graph, GraphItem, GraphBtn},
          {windows.Info, DebugItem, DebugBtn}}) {
        item->setChecked(shown(window));
        button->setChecked(shown(window));
    }
    const int32_t layers = Parts.View->Layers();
    for (auto [bit, item, button] : LayerToggles()) {
        item->setChecked(layers & bit);
        button->setChecked(layers & bit);
    }
    StatusBarItem->setChecked(shown(Parts.StatusBar));
}

// The one place that ties a layer bit to its item and button; both SyncToggles and ToggleLayer go
// through it, so a new layer needs a row here.
std::array<TViewController::TLayerToggle, 3> TViewController::LayerToggles() const {
    return {{{LayerFood, FoodItem, FoodBtn},
             {LayerChem, ChemItem, ChemBtn},
             {LayerOrgs, OrgsItem, OrgsBtn}}};
}

// The new state comes from the bar and not from the item, whose mark Qt has already flipped by the
// time the handler runs. The mark is then set from the result, so the two agree even if they
// differed before.
void TViewController::ToggleBar(QWidget* bar, QAction* item) {
    bar->setVisible(bar->isHidden());
    item->setChecked(!bar->isHidden());
}

void TViewController::ToggleLayer(int32_t bit) {
    // The exclusive or flips this bit alone: with food and organisms shown, toggling the chemicals
    // shows all three, and toggling them again brings back the first two.
    Parts.View->SetLayers(Parts.View->Layers() ^ bit);
    // Read back from the view, so the marks show what it really holds.
    const bool on = Parts.View->Layers() & bit;
    for (auto [layer, item, button] : LayerToggles())
        if (layer == bit) {
            item->setChecked(on);
            button->setChecked(on);
        }
    RefreshAll();
}

// Works like ToggleBar but for two actions, and does nothing for a window not yet made.
void TViewController::ToggleWindow(QWidget* window, QAction* item, QAction* button) {
    if (!window) return;
    window->setVisible(window->isHidden());
    item->setChecked(!window->isHidden());
    button->setChecked(!window->isHidden());
}

// Answers a window's own Closed signal, where no toggle has run to clear the marks. The window is
// not touched.
void TViewController::WindowClosed(QAction* item, QAction* button) {
    item->setChecked(false);
    button->setChecked(false);
}
