// The main window's side of the environment view (making and wiring it,
// the zoom controls and texts) and the map: composing and painting it, its
// frame of the visible part, scrolling the view from it.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/windows/MapWindow.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// FloatingPointShortest writes just the digits the value needs, so whole percentages carry no
// trailing zeros, and QLocale supplies the user's decimal sign.
QString TMainForm::ZoomText(int32_t scale) {
    return QString::fromUtf8("Zvětšení: ") +
           QLocale().toString(TViewport::ZoomPercent(scale), 'f', QLocale::FloatingPointShortest) +
           QStringLiteral("%");
}

QString TMainForm::CellReadout(int32_t x, int32_t y) const {
    return QStringLiteral("[%1, %2] P = %3, C = %4")
        .arg(x)
        .arg(y)
        .arg(Env().GetFood(x, y))
        .arg(Env().GetChem(x, y));
}

// The view is made before the map because TMapView takes a reference to it. Both get a callable
// that asks the runner for its frame on each call, so neither is tied to the frame that was
// current here. ToolOptions and Selection must already exist, as both are dereferenced.
void TMainForm::CreateView() {
    const TFrameSource frame = [this]() -> const TWorldFrame& { return Runner().Frame(); };
    View = new TEnvView(Env(), frame, *ToolOptions, *Selection, MouseTools, this);
    setCentralWidget(View);
    // The map waits here, hidden, until the first showing moves it into the
    // map window.
    MapView = new TMapView(Env(), frame, *View, this);
    MapView->setObjectName("MapView");
    MapView->hide();
    connect(MapView, &TMapView::CellHovered, this, [this](int32_t x, int32_t y) {
        StatusBar->SetPanelText(TStatusBar::CellPanel, CellReadout(x, y));
    });
    connect(View, &TEnvView::CellHovered, this, [this](int32_t x, int32_t y) {
        StatusBar->SetPanelText(TStatusBar::CellPanel, CellReadout(x, y));
    });
    // What depends on the zoom is brought up to date here, so SetScale and the zoom commands just
    // change the view's scale and leave the rest to this signal.
    connect(View, &TEnvView::ScaleChanged, this, [this] {
        UpdateZoomControls();
        StatusBar->SetPanelText(TStatusBar::ZoomPanel, ZoomText(View->Scale()));
        DrawMap();
    });
    connect(View, &TEnvView::Scrolled, MapView, &TMapView::UpdateFrame);
    connect(View, &TEnvView::Resized, this, &TMainForm::ViewResized);
    connect(View, &TEnvView::KillSelectionRequested, this, &TMainForm::KillSelectedOrg);
    connect(View, &TEnvView::QuickenRequested, this, &TMainForm::SimulationQuicken);
    connect(View, &TEnvView::SlowRequested, this, &TMainForm::SimulationSlow);
}

void TMainForm::DrawView() {
    View->DrawView();
}

// The map is laid out first so that its window is fitted to the new size. MapWindow is null until
// CreateToolWindows has made it, hence the check.
void TMainForm::LayoutView() {
    MapView->Layout();
    if (MapWindow) MapWindow->FitMap(MapView->size());
    StatusBar->SetPanelText(TStatusBar::ZoomPanel, ZoomText(View->Scale()));
    View->Layout();
}

void TMainForm::UpdateZoomControls() {
    const int32_t scale = View->Scale();
    int level = -1;
    // Levels are the exponents of the powers of two from 1 to 64: a scale of 16 gives level 4. A
    // scale that is no such power leaves level at -1, and the controls stay as they were.
    for (int i = 0; i < 7; ++i)
        if (scale == (1 << i)) level = i;
    if (level < 0) return;
    ZoomItems[level]->setChecked(true);
    UnZoomBtn->setEnabled(scale != TViewport::MinScale);
    ZoomBtn->setEnabled(scale != TViewport::MaxScale);
}

void TMainForm::SetScale(int32_t scale) {
    View->SetScale(scale);
}

// Doubling moves one level up, for example from 16 to 32, and keeps the scale a power of two,
// which UpdateZoomControls needs to find its item.
void TMainForm::ViewMainWndZoom() {
    View->SetScale(View->Scale() * 2);
}

void TMainForm::ViewMainWndUnZoom() {
    View->SetScale(View->Scale() / 2);
}

// A resize can arrive before a document exists or while the window is closing; the map is not
// drawn then.
void TMainForm::ViewResized() {
    if (ShuttingDown || !Document) return;
    DrawMap();
}

// --- the map ----------------------------------------------------------------

void TMainForm::DrawMap() {
    MapView->Draw();
}
