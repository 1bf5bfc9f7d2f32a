/*
 * Composes the world one pixel a cell into MapImage, stretches that into Picture, and marks the
 * view's visible part there with an inverted outline. Compose rebuilds both images and ends in
 * UpdateFrame; between compositions UpdateFrame alone moves the outline on the finished Picture.
 * The mouse works the other way: TViewport turns map pixels into scroll positions for the view and
 * into cells for CellHovered.
 */
#include "ui/view/MapView.h"

#include "core/world/Env.h"
#include "render/Viewport.h"
#include "ui/view/EnvView.h"

#include <QMouseEvent>
#include <QPainter>

TMapView::TMapView(const TEnv& env, TFrameSource frame, TEnvView& view, QWidget* parent)
    : QWidget(parent), Env(env), Frame(std::move(frame)), View(view) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    MapImage = QImage(Env.Width, Env.Height, QImage::Format_RGB32);
}

void TMapView::Layout() {
    setFixedSize(TViewport::MapWidth, TViewport::MapHeight(Env.Width, Env.Height));
    MapImage = QImage(Env.Width, Env.Height, QImage::Format_RGB32);
}

void TMapView::Draw() {
    Compose();
    repaint();
}

void TMapView::Compose() {
    if (MapImage.size() != QSize(Env.Width, Env.Height))
        MapImage = QImage(Env.Width, Env.Height, QImage::Format_RGB32);
    ComposeMapImage(Frame(), SpeciesColors, MapImage);
    if (Picture.size() != size()) Picture = QImage(size(), QImage::Format_RGB32);
    StretchMapImage(MapImage, Picture);
    // The fresh picture has no outline on it. Were this left true, UpdateFrame would invert the
    // old frame and so draw a stray one.
    FrameShown = false;
    UpdateFrame();
}

void TMapView::UpdateFrame() {
    // Nothing has been composed yet; the first Compose draws the frame itself.
    if (Picture.isNull()) return;
    const QSize client = View.viewport()->size();
    const TRectEdges frame = TViewport::MapFrame(
        View.HorzPosition(), View.VertPosition(), client.width(), client.height(), View.Scale(),
        Picture.width(), Picture.height(), Env.Width, Env.Height);
    if (FrameShown && frame == FrameRect) return;
    // Move the frame by inverting it away and inverting it at its new place.
    if (FrameShown) InvertRectOutline(Picture, QPoint(0, 0), FrameRect);
    InvertRectOutline(Picture, QPoint(0, 0), frame);
    FrameRect = frame;
    FrameShown = true;
    update();
}

void TMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A size change since the last composition is caught here. Compose asks for one more paint
    // through UpdateFrame, but by then the sizes agree, so it does not repeat.
    if (Picture.size() != size()) Compose();
    painter.drawImage(0, 0, Picture);
}

void TMapView::ScrollViewTo(int32_t x, int32_t y) {
    const TScrollPos pos = TViewport::MapPointScroll(
        x, y, View.Scale(), Env.Width, Env.Height, width(), height(), View.width(), View.height());
    View.SetPositions(pos.H, pos.V);
}

void TMapView::mousePressEvent(QMouseEvent* event) {
    Dragging = true;
    const QPoint p = event->position().toPoint();
    ScrollViewTo(p.x(), p.y());
}

void TMapView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (Dragging) ScrollViewTo(p.x(), p.y());
    const int x = TViewport::MapCell(p.x(), Env.Width, width());
    const int y = TViewport::MapCell(p.y(), Env.Height, height());
    // During a drag Qt keeps sending moves from outside the widget, so the cell has to be checked
    // against the world.
    if (x >= 0 && x < Env.Width && y >= 0 && y < Env.Height) emit CellHovered(x, y);
}

void TMapView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (Dragging) ScrollViewTo(p.x(), p.y());
    Dragging = false;
}
