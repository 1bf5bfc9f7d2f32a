// The environment view and the map: composing and painting them, zooming,
// scrolling with the wheel, the keyboard and the map, and the brush outline.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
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

QRect TMainForm::VisibleRect() const {
    const int hp = ScrollBox->HorzPosition(), vp = ScrollBox->VertPosition();
    const int viewW = Env().Width * Scale, viewH = Env().Height * Scale;
    const QSize client = ScrollBox->viewport()->size();
    return QRect(hp, vp, std::max(0, std::min(client.width(), viewW - hp)),
                 std::max(0, std::min(client.height(), viewH - vp)));
}

// --- the view ---------------------------------------------------------------

void TMainForm::DrawView() {
    const QRect visible = VisibleRect();
    if (DoubleBuffer) {
        if (ViewBuffer.width() < visible.width() || ViewBuffer.height() < visible.height())
            ResizeViewBuffer();
        Composer.Compose(Env(), Background, Scale, Layers, Selection->Org(), visible, ViewBuffer);
        ViewBufferOrigin = visible.topLeft();
        ViewBufferValid = true;
    }
    PaintBox1->repaint(visible);
}

void TMainForm::PaintBox1Paint(QPaintEvent* event) {
    const QRect picture(0, 0, Env().Width * Scale, Env().Height * Scale);
    const QRect area = event->rect() & picture;
    if (area.isEmpty()) return;
    QPainter painter(PaintBox1);

    QImage* source;
    QPoint origin;
    const QRect visible = VisibleRect();
    if (DoubleBuffer && visible.contains(area)) {
        const bool covers = ViewBufferValid && ViewBufferOrigin == visible.topLeft() &&
                            ViewBuffer.width() >= visible.width() &&
                            ViewBuffer.height() >= visible.height();
        if (!covers) {
            if (ViewBuffer.width() < visible.width() || ViewBuffer.height() < visible.height())
                ResizeViewBuffer();
            Composer.Compose(Env(), Background, Scale, Layers, Selection->Org(), visible,
                             ViewBuffer);
            ViewBufferOrigin = visible.topLeft();
            ViewBufferValid = true;
        }
        source = &ViewBuffer;
        origin = ViewBufferOrigin;
    } else {
        if (ScratchBuffer.width() < area.width() || ScratchBuffer.height() < area.height())
            ScratchBuffer =
                QImage(std::max(area.width(), ScratchBuffer.width()),
                       std::max(area.height(), ScratchBuffer.height()), QImage::Format_RGB32);
        Composer.Compose(Env(), Background, Scale, Layers, Selection->Org(), area, ScratchBuffer);
        source = &ScratchBuffer;
        origin = area.topLeft();
    }

    // The brush outline is never part of the buffer: it is inverted onto the
    // picture for this paint and inverted back afterwards.
    const bool outline = BrushOutlineShown && OutlineToolDraws;
    const int gx = TViewport::CellCentre(MouseCell.x(), Scale);
    const int gy = TViewport::CellCentre(MouseCell.y(), Scale);
    if (outline)
        Composer.InvertBrushOutline(*source, origin, gx, gy, OutlineHalfSize, OutlineRound);
    painter.drawImage(area.topLeft(), *source, area.translated(-origin));
    if (outline)
        Composer.InvertBrushOutline(*source, origin, gx, gy, OutlineHalfSize, OutlineRound);
}

void TMainForm::ResizeViewBuffer() {
    const QSize client = ScrollBox->viewport()->size();
    const int w = std::min(client.width(), Env().Width * Scale);
    const int h = std::min(client.height(), Env().Height * Scale);
    if (ViewBuffer.width() != w || ViewBuffer.height() != h)
        ViewBuffer = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    ViewBufferValid = false;
}

void TMainForm::LayoutView() {
    PaintBox1->resize(Env().Width * Scale, Env().Height * Scale);
    PaintBox2->setFixedSize(TViewport::MapWidth, TViewport::MapHeight(Env().Width, Env().Height));
    if (MapWindow) MapWindow->SetClientHeight(PaintBox2->height() + TMapForm::TopPanelHeight + 4);
    ScrollBox->horizontalScrollBar()->setSingleStep(Scale);
    ScrollBox->verticalScrollBar()->setSingleStep(Scale);
    StatusBar->SetPanelText(2, ZoomText(Scale));
    if (DoubleBuffer) ResizeViewBuffer();
    InvalidateViewBuffer();
    QMouseEvent move(QEvent::MouseMove, CursorInView(), PaintBox1->mapToGlobal(CursorInView()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    PaintBox1MouseMove(&move);
    MapImage = QImage(Env().Width, Env().Height, QImage::Format_RGB32);
}

QPoint TMainForm::CursorInView() const {
    return PaintBox1->mapFromGlobal(QCursor::pos());
}

void TMainForm::UpdateZoomControls() {
    Scale = TViewport::ClampScale(Scale);
    int level = -1;
    for (int i = 0; i < 7; ++i)
        if (Scale == (1 << i)) level = i;
    if (level < 0) return;
    ZoomItems[level]->setChecked(true);
    UnZoomBtn->setEnabled(Scale != TViewport::MinScale);
    ZoomBtn->setEnabled(Scale != TViewport::MaxScale);
}

void TMainForm::SetScale(int32_t scale) {
    const TScrollPos old{ScrollBox->HorzPosition(), ScrollBox->VertPosition()};
    const int32_t oldScale = Scale;
    Scale = scale;
    UpdateZoomControls();
    LayoutView();
    const QSize client = ScrollBox->viewport()->size();
    const TScrollPos pos = TViewport::ZoomScroll(
        old, ScrollBox->width(), ScrollBox->height(), oldScale, Scale, Env().Width * Scale,
        Env().Height * Scale, client.width(), client.height());
    ScrollBox->SetPositions(pos.H, pos.V);
    PaintBox1->update();
    DrawMap();
}

void TMainForm::ScrollBy(int32_t dx, int32_t dy) {
    ScrollBox->SetPositions(ScrollBox->HorzPosition() + dx, ScrollBox->VertPosition() + dy);
}

void TMainForm::ScrollBoxScrolled() {
    InvalidateViewBuffer();
    UpdateMapFrame();
}

void TMainForm::ScrollBoxResize() {
    if (ShuttingDown || !Document) return;
    if (DoubleBuffer) ResizeViewBuffer();
    DrawMap();
}

void TMainForm::ScrollBoxMouseWheel(QWheelEvent* event) {
    event->accept();
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0) return;
    if (event->modifiers() & Qt::ControlModifier) {
        // Turned towards the user: zoom in.
        if (delta < 0)
            SetScale(Scale * 2);
        else
            SetScale(Scale / 2);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        ScrollBy(-delta, 0);
    else
        ScrollBy(0, -delta);
}

void TMainForm::PaintBox1Click() {
    PaintBox1->setFocus(Qt::MouseFocusReason);
}

void TMainForm::DummyEditKeyDown(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Left: ScrollBy(-4 * Scale, 0); break;
    case Qt::Key_Up: ScrollBy(0, -4 * Scale); break;
    case Qt::Key_Right: ScrollBy(4 * Scale, 0); break;
    case Qt::Key_Down: ScrollBy(0, 4 * Scale); break;
    case Qt::Key_Delete: KillSelectedOrg(); break;
    case Qt::Key_Q: ChooseTool(0); break;
    case Qt::Key_W: ChooseTool(1); break;
    case Qt::Key_E: ChooseTool(2); break;
    case Qt::Key_R: ChooseTool(3); break;
    case Qt::Key_T: ChooseTool(4); break;
    case Qt::Key_Asterisk:
        if (!keypad) return event->ignore();
        SimulationQuicken();
        break;
    case Qt::Key_Plus:
        if (!keypad) return event->ignore();
        ViewMainWndZoom();
        break;
    case Qt::Key_Minus:
        if (!keypad) return event->ignore();
        ViewMainWndUnZoom();
        break;
    case Qt::Key_Slash:
        if (!keypad) return event->ignore();
        SimulationSlow();
        break;
    default: event->ignore(); return;
    }
    event->accept();
}

// --- the brush outline ------------------------------------------------------

void TMainForm::ShowBrushOutline(QPoint cell) {
    int32_t half = 0;
    bool round = false;
    const IMouseTool* tool = ChosenTool();
    const bool draws = tool && tool->OutlineShape(ToolOptions->Get(), Scale, half, round);
    OutlineToolDraws = draws;
    // The outline stands only where the mouse is: over the view.
    if (!MouseInView || !draws) return;
    OutlineHalfSize = half;
    OutlineRound = round;
    BrushOutlineShown = true;
    MouseCell = cell;
    const int gx = TViewport::CellCentre(cell.x(), Scale);
    const int gy = TViewport::CellCentre(cell.y(), Scale);
    PaintBox1->update(QRect(gx - half, gy - half, 2 * half + 1, 2 * half + 1));
}

void TMainForm::HideBrushOutline(QPoint cell) {
    if (!OutlineToolDraws || !BrushOutlineShown) return;
    BrushOutlineShown = false;
    const int gx = TViewport::CellCentre(cell.x(), Scale);
    const int gy = TViewport::CellCentre(cell.y(), Scale);
    const int half = OutlineHalfSize;
    PaintBox1->update(QRect(gx - half, gy - half, 2 * half + 1, 2 * half + 1));
}

void TMainForm::MouseEnteredView() {
    MouseInView = true;
    ShowBrushOutline(MouseCell);
}

void TMainForm::MouseLeftView() {
    HideBrushOutline(MouseCell);
    MouseInView = false;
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
    const QSize client = ScrollBox->viewport()->size();
    const TRectEdges frame = TViewport::MapFrame(
        ScrollBox->HorzPosition(), ScrollBox->VertPosition(), client.width(), client.height(),
        Scale, MapPicture.width(), MapPicture.height(), Env().Width, Env().Height);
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
    const TScrollPos pos =
        TViewport::MapPointScroll(x, y, Scale, Env().Width, Env().Height, PaintBox2->width(),
                                  PaintBox2->height(), ScrollBox->width(), ScrollBox->height());
    ScrollBox->SetPositions(pos.H, pos.V);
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
