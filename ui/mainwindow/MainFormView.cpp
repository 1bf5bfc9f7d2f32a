// The main window's side of the environment view (making and wiring it,
// the zoom controls and texts) and the map: composing and painting it, its
// frame of the visible part, scrolling the view from it.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/view/ViewWidgets.h"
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

void TMainForm::CreateView() {
    View = new TEnvView(Env(), *ToolOptions, *Selection, MouseTools, this);
    setCentralWidget(View);
    connect(View, &TEnvView::CellHovered, this,
            [this](int32_t x, int32_t y) { StatusBar->SetPanelText(3, CellReadout(x, y)); });
    connect(View, &TEnvView::ScaleChanged, this, [this] {
        UpdateZoomControls();
        StatusBar->SetPanelText(2, ZoomText(View->Scale()));
        DrawMap();
    });
    connect(View, &TEnvView::Scrolled, this, &TMainForm::UpdateMapFrame);
    connect(View, &TEnvView::Resized, this, &TMainForm::ViewResized);
    connect(View, &TEnvView::KillSelectionRequested, this, &TMainForm::KillSelectedOrg);
    connect(View, &TEnvView::QuickenRequested, this, &TMainForm::SimulationQuicken);
    connect(View, &TEnvView::SlowRequested, this, &TMainForm::SimulationSlow);
}

void TMainForm::DrawView() {
    View->DrawView();
}

void TMainForm::LayoutView() {
    PaintBox2->setFixedSize(TViewport::MapWidth, TViewport::MapHeight(Env().Width, Env().Height));
    if (MapWindow) MapWindow->SetClientHeight(PaintBox2->height() + TMapForm::TopPanelHeight + 4);
    StatusBar->SetPanelText(2, ZoomText(View->Scale()));
    View->Layout();
    MapImage = QImage(Env().Width, Env().Height, QImage::Format_RGB32);
}

void TMainForm::UpdateZoomControls() {
    const int32_t scale = View->Scale();
    int level = -1;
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

void TMainForm::ViewMainWndZoom() {
    View->SetScale(View->Scale() * 2);
}

void TMainForm::ViewMainWndUnZoom() {
    View->SetScale(View->Scale() / 2);
}

void TMainForm::ViewResized() {
    if (ShuttingDown || !Document) return;
    DrawMap();
}

// --- the map ----------------------------------------------------------------

void TMainForm::DrawMap() {
    ComposeMapPicture();
    PaintBox2->repaint();
}

void TMainForm::ComposeMapPicture() {
    if (MapImage.size() != QSize(Env().Width, Env().Height))
        MapImage = QImage(Env().Width, Env().Height, QImage::Format_RGB32);
    const bool speciesColors = MapWindow && MapWindow->SpeciesColorRadio->isChecked();
    ComposeMapImage(Env(), speciesColors, MapImage);
    if (MapPicture.size() != PaintBox2->size())
        MapPicture = QImage(PaintBox2->size(), QImage::Format_RGB32);
    StretchMapImage(MapImage, MapPicture);
    MapFrameShown = false;
    UpdateMapFrame();
}

void TMainForm::UpdateMapFrame() {
    if (MapPicture.isNull()) return;
    const QSize client = View->viewport()->size();
    const TRectEdges frame = TViewport::MapFrame(
        View->HorzPosition(), View->VertPosition(), client.width(), client.height(), View->Scale(),
        MapPicture.width(), MapPicture.height(), Env().Width, Env().Height);
    if (MapFrameShown && frame == MapFrameRect) return;
    // Move the frame by inverting it away and inverting it at its new place.
    if (MapFrameShown) InvertRectOutline(MapPicture, QPoint(0, 0), MapFrameRect);
    InvertRectOutline(MapPicture, QPoint(0, 0), frame);
    MapFrameRect = frame;
    MapFrameShown = true;
    PaintBox2->update();
}

void TMainForm::PaintBox2Paint(QPaintEvent*) {
    QPainter painter(PaintBox2);
    if (MapPicture.size() != PaintBox2->size()) ComposeMapPicture();
    painter.drawImage(0, 0, MapPicture);
}

void TMainForm::ScrollToMapPoint(int32_t x, int32_t y) {
    const TScrollPos pos = TViewport::MapPointScroll(x, y, View->Scale(), Env().Width, Env().Height,
                                                     PaintBox2->width(), PaintBox2->height(),
                                                     View->width(), View->height());
    View->SetPositions(pos.H, pos.V);
}

void TMainForm::PaintBox2MouseDown(QMouseEvent* event) {
    MapDragging = true;
    const QPoint p = event->position().toPoint();
    ScrollToMapPoint(p.x(), p.y());
}

void TMainForm::PaintBox2MouseMove(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (MapDragging) ScrollToMapPoint(p.x(), p.y());
    const int x = TViewport::MapCell(p.x(), Env().Width, PaintBox2->width());
    const int y = TViewport::MapCell(p.y(), Env().Height, PaintBox2->height());
    if (x >= 0 && x < Env().Width && y >= 0 && y < Env().Height)
        StatusBar->SetPanelText(3, CellReadout(x, y));
}

void TMainForm::PaintBox2MouseUp(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (MapDragging) ScrollToMapPoint(p.x(), p.y());
    MapDragging = false;
}
