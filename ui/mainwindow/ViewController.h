// The menu "Zobrazit" and its tool bar buttons: the tool bars, the zoom
// levels and "Celé prostředí", the view's three layers, the tools, map,
// graph and information windows and the status bar; and the main window's
// side of the environment view and the map (drawing, layout, the zoom and
// cell texts of the status bar).
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <tuple>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QWidget;
class TEnvView;
class TMapView;
class TStatusBar;
class TWorldSession;
struct TSecondaryWindows;

// What the other parts of the window ask of the view.
class IViewMenu {
public:
    virtual ~IViewMenu() = default;
    // Lays out the view and the map, draws both and the windows' readouts:
    // the world changed as a whole.
    virtual void RefreshAll() = 0;
    // Redraws the view, and the map while it is shown, after a step.
    virtual void DrawStepped() = 0;
    // Shows the information window, or brings it forward when shown.
    virtual void ShowInfo() = 0;
};

class TViewController : public QObject, public IViewMenu {
    Q_OBJECT
public:
    // The bars, the status bar and the view are the window's; `windows` is
    // the window's record of its other windows, filled once they are made.
    struct TWidgets {
        QToolBar* StandardBar;
        QToolBar* SimulationBar;
        TStatusBar* StatusBar;
        TEnvView* View;
        TMapView* MapView;
        const TSecondaryWindows* Windows;
    };
    TViewController(TWorldSession& session, const TWidgets& widgets, QWidget* window);

    QMenu* Menu() const { return ViewMenu; }
    // Appends the zoom, layer and window buttons to the standard tool bar.
    void FillStandardBar(QToolBar* bar);

    void RefreshAll() override;
    void DrawStepped() override;
    void ShowInfo() override;

    // The first showing: every check mark and button from what it controls,
    // the zoom controls, the tools window's toggle and close handler, the
    // map moved into its window.
    void FirstShow();
    // Lays out the view and the map for the world's size and the scale.
    void LayoutView();
    // The window closes: the view's resizing no longer redraws the map.
    void Close() { Closing = true; }

    // The status text of the zoom: "Zvětšení: 6,25%" with the user's decimal separator.
    static QString ZoomText(int32_t scale);

private:
    void CreateView();
    void DrawMap();
    // The cell readout "[x, y] P = food, C = chemicals" for a cell inside the environment.
    QString CellReadout(int32_t x, int32_t y) const;
    void UpdateZoomControls();
    void SyncToggles();
    // Shows or hides a tool bar or the status bar and sets its item.
    void ToggleBar(QWidget* bar, QAction* item);
    // The layer bits with their menu item and button.
    using TLayerToggle = std::tuple<int32_t, QAction*, QAction*>;
    std::array<TLayerToggle, 3> LayerToggles() const;
    void ToggleLayer(int32_t bit);
    // Shows or hides `window` and sets its item and button.
    void ToggleWindow(QWidget* window, QAction* item, QAction* button);
    void WindowClosed(QAction* item, QAction* button);

    TWorldSession& Session;
    TWidgets Parts;
    bool Closing = false;

    QMenu* ViewMenu;
    QMenu* ToolbarsMenu;
    QMenu* ZoomMenu;
    QAction *StandardBarItem, *SimulationBarItem;
    QAction* ZoomItems[7];
    QActionGroup* ZoomGroup;
    QAction* FitWorldItem;
    QAction *FoodItem, *ChemItem, *OrgsItem;
    QAction *ToolsWindowItem, *MapItem, *GraphItem, *DebugItem;
    QAction* StatusBarItem;
    QAction *ZoomBtn, *UnZoomBtn;
    QAction *FoodBtn, *ChemBtn, *OrgsBtn;
    QAction *ToolsBtn, *MapBtn, *GraphBtn, *DebugBtn;
};
