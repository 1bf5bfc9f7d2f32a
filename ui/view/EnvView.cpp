/*
 * Shows the world as a scrolling, zoomable picture and turns mouse, wheel and key input into tool
 * uses, scrolling and zooming. The canvas inside the scroll area passes its events to the view,
 * which keeps the state: scale, tool in use, drag and brush outline. A paint takes its pixels from
 * a buffer of the visible part or, where that does not serve, from a scratch image composed for
 * the exposed area. A new scale runs through Layout before the scroll positions are set, because
 * the canvas's size decides how far the bars reach. Tool changes go through the options model and
 * come back as its Changed signal.
 */
#include "ui/view/EnvView.h"

#include "core/world/Env.h"
#include "render/Viewport.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/ZoomArithmetic.h"
#include "ui/widgets/Cursors.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace {

// The view cursor of each tool, by tool number.
constexpr int ToolCursors[MouseToolCount] = {crDefault, crAddOrg, crEditMap, crDropper, crMassKill};

} // namespace

// The painted picture inside the scrolling area. It paints only what is
// exposed, takes the keyboard after a click and sees every mouse move; all
// of it is the view's work.
class TViewCanvas : public QWidget {
public:
    TViewCanvas(TEnvView* view) : QWidget(view), View(view) {
        // Every pixel is painted by the view itself: no background is erased
        // first, so scrolling and redrawing never flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without tracking, moves would arrive only with a button held, and neither the brush
        // outline nor CellHovered could follow a free mouse.
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override { View->Paint(event); }
    void mousePressEvent(QMouseEvent* event) override { View->MousePress(event); }
    void mouseMoveEvent(QMouseEvent* event) override { View->MouseMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { View->MouseRelease(event); }
    void keyPressEvent(QKeyEvent* event) override {
        View->KeyPress(event);
        // A key event arrives accepted, so KeyPress has to ignore the keys it does not use; the
        // base class then lets them go on to the parent widget.
        if (!event->isAccepted()) QWidget::keyPressEvent(event);
    }

private:
    TEnvView* View;
};

// The options, the selection and the tools cannot be copied and are held by reference, so all
// three must outlive the view.
TEnvView::TEnvView(const TEnv& env, TFrameSource frame, TToolOptionsModel& options,
                   TOrgSelection& selection, const TMouseTools& tools, QWidget* parent)
    : QScrollArea(parent), Env(env), Frame(std::move(frame)), Options(options),
      Selection(selection), Tools(tools) {
    setObjectName("EnvView");
    // Outside the picture the work-space colour shows.
    setBackgroundRole(QPalette::Dark);
    // The canvas keeps the size Layout gives it, cells times scale; a resizable widget would be
    // stretched to the viewport instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    CanvasWidget = new TViewCanvas(this);
    CanvasWidget->setObjectName("Canvas");
    setWidget(CanvasWidget);
    // The map frame follows every change of the scroll positions, whoever makes it.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The buffered pixels belong to the old scroll position, so they are given up before
        // anyone hears of the scroll.
        InvalidateBuffer();
        emit Scrolled();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        InvalidateBuffer();
        emit Scrolled();
    });
    HoverTimer = new QTimer(this);
    HoverTimer->setObjectName("HoverTimer");
    // The timer runs only from a press with a tool that acts when held until the left button is
    // released.
    HoverTimer->setInterval(100);
    connect(HoverTimer, &QTimer::timeout, this, &TEnvView::HoverRepeat);
    connect(&Options, &TToolOptionsModel::Changed, this, &TEnvView::ToolOptionsChanged);

    Background = QImage(":/bgbitmap.png").convertToFormat(QImage::Format_RGB32);
    if (Background.size() != QSize(256, 256)) {
        // The picture is ours and always 256 x 256; a broken resource still
        // leaves a picture of the size every cell needs.
        Background = QImage(256, 256, QImage::Format_RGB32);
        Background.fill(Qt::black);
    }
}

QWidget* TEnvView::Canvas() const {
    return CanvasWidget;
}

// --- scale, layers, scrolling -----------------------------------------------

void TEnvView::RestoreScale(int32_t scale) {
    // Only the number is stored: the canvas keeps its size and no ScaleChanged goes out until a
    // later call lays the view out.
    ScaleValue = TViewport::ClampScale(scale);
}

void TEnvView::SetScale(int32_t scale) {
    // Read before Layout, since shrinking the canvas cuts the positions. With 200 cells in a 400
    // pixel viewport, going from scale 8 to 4 lowers the largest position from 1200 to 400, and an
    // old position of 1000 would be lost.
    const TScrollPos old{HorzPosition(), VertPosition()};
    const int32_t oldScale = ScaleValue;
    ScaleValue = TViewport::ClampScale(scale);
    Layout();
    // Taken after Layout, as scroll bars may have come or gone with the new picture size.
    // ZoomScroll gets both this and the size of the whole area, bars included.
    const QSize client = viewport()->size();
    const TScrollPos pos =
        TViewport::ZoomScroll(old, width(), height(), oldScale, ScaleValue, Env.Width * ScaleValue,
                              Env.Height * ScaleValue, client.width(), client.height());
    SetPositions(pos.H, pos.V);
    CanvasWidget->update();
    emit ScaleChanged();
}

// The point is in viewport pixels, not canvas pixels. As in SetScale, the old positions are read
// before Layout and the new ones set after it, when the bars have their new ranges.
void TEnvView::ZoomAbout(int32_t scale, QPoint point) {
    const int hp = HorzPosition(), vp = VertPosition();
    const int32_t oldScale = ScaleValue;
    ScaleValue = TViewport::ClampScale(scale);
    Layout();
    SetPositions(PointZoomScroll(hp, point.x(), oldScale, ScaleValue),
                 PointZoomScroll(vp, point.y(), oldScale, ScaleValue));
    CanvasWidget->update();
    emit ScaleChanged();
}

int32_t TEnvView::FitScale() const {
    // The size the viewport would have without scroll bars, so the answer does not depend on
    // whether they are showing now. The leading :: below picks the free function; without it the
    // method's own name would hide it.
    const QSize box = maximumViewportSize();
    return ::FitScale(Env.Width, Env.Height, box.width(), box.height());
}

void TEnvView::SetLayers(int32_t layers) {
    LayerBits = layers;
    InvalidateBuffer();
}

void TEnvView::SetDoubleBuffer(bool on) {
    // No buffer is made here; ComposeBuffer enlarges one that is too small when it is first
    // needed.
    Buffered = on;
    InvalidateBuffer();
}

int TEnvView::HorzPosition() const {
    return horizontalScrollBar()->value();
}

int TEnvView::VertPosition() const {
    return verticalScrollBar()->value();
}

void TEnvView::SetPositions(int hp, int vp) {
    // The bars clamp to their ranges, so callers may pass positions beyond either end. An axis
    // whose value does not change sends no signal, while a move on both axes emits Scrolled twice.
    horizontalScrollBar()->setValue(hp);
    verticalScrollBar()->setValue(vp);
}

void TEnvView::ScrollBy(int32_t dx, int32_t dy) {
    SetPositions(HorzPosition() + dx, VertPosition() + dy);
}

QRect TEnvView::VisibleRect() const {
    const int hp = HorzPosition(), vp = VertPosition();
    const int viewW = Env.Width * ScaleValue, viewH = Env.Height * ScaleValue;
    const QSize client = viewport()->size();
    // In canvas pixels. A picture smaller than the viewport limits the size: 100 cells at scale 4
    // in a viewport 600 wide give 400. The lower bound of 0 keeps the size from going negative
    // when the position lies past the picture's edge.
    return QRect(hp, vp, std::max(0, std::min(client.width(), viewW - hp)),
                 std::max(0, std::min(client.height(), viewH - vp)));
}

QPoint TEnvView::CellAt(QPoint p) const {
    // The point counts from the picture's corner, so the scroll position is already in it and must
    // not be added again.
    return QPoint(TViewport::CellOf(p.x(), ScaleValue), TViewport::CellOf(p.y(), ScaleValue));
}

void TEnvView::Layout() {
    // This comes first: the canvas's new size may show or hide scroll bars, and ResizeBuffer below
    // reads the viewport that is left.
    CanvasWidget->resize(Env.Width * ScaleValue, Env.Height * ScaleValue);
    horizontalScrollBar()->setSingleStep(ScaleValue);
    verticalScrollBar()->setSingleStep(ScaleValue);
    if (Buffered) ResizeBuffer();
    InvalidateBuffer();
    // The picture has changed under a mouse that may be still, so a move is made up to bring the
    // outline and the hovered cell up to date. MouseMove reads only its position; a tool in use
    // draws there and a drag scrolls, as for a real move.
    QMouseEvent move(QEvent::MouseMove, CursorInView(), CanvasWidget->mapToGlobal(CursorInView()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    MouseMove(&move);
}

QPoint TEnvView::CursorInView() const {
    return CanvasWidget->mapFromGlobal(QCursor::pos());
}

void TEnvView::resizeEvent(QResizeEvent* event) {
    // The base class goes first, so that the scroll bars fit the new size before the buffer is
    // measured.
    QScrollArea::resizeEvent(event);
    if (Buffered) ResizeBuffer();
    emit Resized();
}

void TEnvView::wheelEvent(QWheelEvent* event) {
    Wheel(event);
}

void TEnvView::Wheel(QWheelEvent* event) {
    event->accept();
    const QPoint angle = event->angleDelta();
    // Some wheels and modifier keys report the turn on the x axis only, so x stands in when y is
    // 0.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0) return;
    if (event->modifiers() & Qt::ControlModifier) {
        // Turned towards the user: zoom in, about the mouse pointer.
        const QPoint at = viewport()->mapFromGlobal(event->globalPosition().toPoint());
        // Doubling or halving may leave the range 1..64; ZoomAbout clamps, so 64 stays 64, and 1 /
        // 2 = 0 becomes 1 again.
        ZoomAbout(delta < 0 ? ScaleValue * 2 : ScaleValue / 2, at);
        return;
    }
    // The delta is used as pixels: a usual notch away from the user is +120 and moves the view 120
    // pixels up, or left with Shift.
    if (event->modifiers() & Qt::ShiftModifier)
        ScrollBy(-delta, 0);
    else
        ScrollBy(0, -delta);
}

// --- drawing ------------------------------------------------------------------

void TEnvView::ResizeBuffer() {
    const QSize client = viewport()->size();
    const int w = std::min(client.width(), Env.Width * ScaleValue);
    const int h = std::min(client.height(), Env.Height * ScaleValue);
    // The image is kept while its size fits. A side of 0 is raised to 1, because a QImage without
    // area is null and has no pixels to compose into.
    if (Buffer.width() != w || Buffer.height() != h)
        Buffer = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    // Dropped even when the size stayed the same, since the scale may have changed and the old
    // pixels with it.
    BufferValid = false;
}

bool TEnvView::BufferCovers(const QRect& visible) const {
    // Only place and size are compared, not the frame's cycle; DrawView composes afresh to bring a
    // new frame in.
    return BufferValid && BufferOrigin == visible.topLeft() && Buffer.width() >= visible.width() &&
           Buffer.height() >= visible.height();
}

void TEnvView::ComposeBuffer(const QRect& visible) {
    if (Buffer.width() < visible.width() || Buffer.height() < visible.height()) ResizeBuffer();
    // Asked for once, so that the cycle noted below is that of the very frame composed.
    const TWorldFrame& frame = Frame();
    Composer.Compose(frame, Background, ScaleValue, LayerBits, Selection.Org(), visible, Buffer);
    BufferOrigin = visible.topLeft();
    BufferValid = true;
    BufferCycle = frame.Cycle;
    // With the organism layer off the picture counts as marking none, whatever is selected.
    BufferMarked = LayerBits & LayerOrgs ? Selection.Org() : nullptr;
}

void TEnvView::ComposeScratch(const QRect& area) {
    // The scratch image only grows, each side by itself: 300 x 20 followed by 50 x 100 makes 300 x
    // 100. Its users must therefore read just the area's size from the top left corner.
    if (ScratchBuffer.width() < area.width() || ScratchBuffer.height() < area.height())
        ScratchBuffer =
            QImage(std::max(area.width(), ScratchBuffer.width()),
                   std::max(area.height(), ScratchBuffer.height()), QImage::Format_RGB32);
    Composer.Compose(Frame(), Background, ScaleValue, LayerBits, Selection.Org(), area,
                     ScratchBuffer);
}

void TEnvView::DrawView() {
    const QRect visible = VisibleRect();
    // Composed on every call, even over a valid buffer, so that the latest frame is shown; repaint
    // then draws at once instead of waiting for the event loop.
    if (Buffered) ComposeBuffer(visible);
    CanvasWidget->repaint(visible);
}

const QImage* TEnvView::CurrentPicture(QPoint& origin, const TOrg*& marked) const {
    const QRect visible = VisibleRect();
    // Stricter than BufferCovers: the buffer must also show the current cycle. On null the two
    // outputs are left untouched; otherwise the picture still belongs to the view and changes with
    // its next drawing.
    if (!Buffered || !BufferValid || BufferCycle != Frame().Cycle ||
        BufferOrigin != visible.topLeft() || Buffer.width() < visible.width() ||
        Buffer.height() < visible.height())
        return nullptr;
    origin = BufferOrigin;
    marked = BufferMarked;
    return &Buffer;
}

void TEnvView::DrawCells(const QRect& cells) {
    // Cells become canvas pixels, cut to what is visible: cells (3, 2) of size 2 x 1 at scale 8
    // are the pixels from (24, 16), 16 x 8.
    const QRect area = QRect(cells.x() * ScaleValue, cells.y() * ScaleValue,
                             cells.width() * ScaleValue, cells.height() * ScaleValue) &
                       VisibleRect();
    if (area.isEmpty()) return;
    if (Buffered) {
        // A buffer for another place, or an invalid one, cannot be patched, so the whole view is
        // drawn instead.
        if (!BufferCovers(VisibleRect())) {
            DrawView();
            return;
        }
        // Compose only the changed cells and put them into the buffer: the
        // same pixels a whole frame would give there, at a fraction of the cost.
        ComposeScratch(area);
        // The area lies within the visible part and the buffer covers that, so the rows copied
        // below stay inside the buffer. Both images hold 4 bytes a pixel but may differ in row
        // length, hence one copy per row.
        const QPoint at = area.topLeft() - BufferOrigin;
        for (int row = 0; row < area.height(); ++row)
            std::memcpy(Buffer.scanLine(at.y() + row) + size_t(at.x()) * sizeof(uint32_t),
                        ScratchBuffer.constScanLine(row), size_t(area.width()) * sizeof(uint32_t));
    }
    CanvasWidget->repaint(area);
}

void TEnvView::Paint(QPaintEvent* event) {
    const QRect picture(0, 0, Env.Width * ScaleValue, Env.Height * ScaleValue);
    const QRect area = event->rect() & picture;
    if (area.isEmpty()) return;
    QPainter painter(CanvasWidget);

    QImage* source;
    QPoint origin;
    const QRect visible = VisibleRect();
    // An exposed area reaching beyond the visible part is not in the buffer and is composed by
    // itself.
    if (Buffered && visible.contains(area)) {
        if (!BufferCovers(visible)) ComposeBuffer(visible);
        source = &Buffer;
        origin = BufferOrigin;
    } else {
        ComposeScratch(area);
        source = &ScratchBuffer;
        origin = area.topLeft();
    }

    // The brush outline is never part of the buffer: it is inverted onto the
    // picture for this paint and inverted back afterwards.
    const bool outline = BrushOutlineShown && OutlineToolDraws;
    const int gx = TViewport::CellCentre(MouseCell.x(), ScaleValue);
    const int gy = TViewport::CellCentre(MouseCell.y(), ScaleValue);
    if (outline)
        Composer.InvertBrushOutline(*source, origin, gx, gy, OutlineHalfSize, OutlineRound);
    // The area is in canvas pixels while the source begins at origin: with origin 480, canvas
    // column 500 is source column 20.
    painter.drawImage(area.topLeft(), *source, area.translated(-origin));
    if (outline)
        Composer.InvertBrushOutline(*source, origin, gx, gy, OutlineHalfSize, OutlineRound);
}

// --- the brush outline --------------------------------------------------------

void TEnvView::ShowBrushOutline(QPoint cell) {
    int32_t half = 0;
    bool round = false;
    const IMouseTool* tool = ChosenTool();
    const bool draws = tool && tool->OutlineShape(Options.Get(), ScaleValue, half, round);
    // Stored before the early return, because Paint and HideBrushOutline must also learn that a
    // newly chosen tool has no outline.
    OutlineToolDraws = draws;
    // The outline stands only where the mouse is: over the view.
    if (!MouseInView || !draws) return;
    // The figure is remembered so that HideBrushOutline can clear the same square after the
    // options have changed.
    OutlineHalfSize = half;
    OutlineRound = round;
    BrushOutlineShown = true;
    MouseCell = cell;
    const int gx = TViewport::CellCentre(cell.x(), ScaleValue);
    const int gy = TViewport::CellCentre(cell.y(), ScaleValue);
    // The extra pixel takes in both edges. Size 5 at scale 8 gives half = 36, so a centre at 100
    // needs the 73 pixels 64..136. Paint does the drawing later.
    CanvasWidget->update(QRect(gx - half, gy - half, 2 * half + 1, 2 * half + 1));
}

void TEnvView::HideBrushOutline(QPoint cell) {
    if (!OutlineToolDraws || !BrushOutlineShown) return;
    BrushOutlineShown = false;
    const int gx = TViewport::CellCentre(cell.x(), ScaleValue);
    const int gy = TViewport::CellCentre(cell.y(), ScaleValue);
    const int half = OutlineHalfSize;
    CanvasWidget->update(QRect(gx - half, gy - half, 2 * half + 1, 2 * half + 1));
}

void TEnvView::FollowCursor() {
    // For changes no mouse event tells of: the real cursor is asked. Unlike the move made up in
    // Layout, this neither emits CellHovered nor lets a tool draw.
    HideBrushOutline(MouseCell);
    MouseInView = viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
    if (MouseInView) ShowBrushOutline(CellAt(CursorInView()));
}

void TEnvView::enterEvent(QEnterEvent* event) {
    QScrollArea::enterEvent(event);
    MouseInView = true;
    // The last known cell serves until the first move brings the right one.
    ShowBrushOutline(MouseCell);
}

void TEnvView::leaveEvent(QEvent* event) {
    QScrollArea::leaveEvent(event);
    HideBrushOutline(MouseCell);
    // While this is false, a move made up by Layout draws no outline for a mouse that is
    // elsewhere.
    MouseInView = false;
}

// --- the tools ----------------------------------------------------------------

IMouseTool* TEnvView::ChosenTool() const {
    const int tool = Options.Get().Tool;
    return tool >= 0 && tool < MouseToolCount ? Tools[size_t(tool)].get() : nullptr;
}

void TEnvView::SetViewCursor(int number) {
    ViewCursor = number;
    CanvasWidget->setCursor(ScreenCursor(number));
}

void TEnvView::ToolOptionsChanged() {
    // The outline follows a change of tool, size or shape: erased with the
    // old figure, drawn with the new one.
    const bool outline = BrushOutlineShown;
    if (outline) HideBrushOutline(MouseCell);
    const int tool = Options.Get().Tool;
    // A change of size or shape leaves the cursor alone, and a number outside 0..4 keeps the one
    // last set.
    if (tool >= 0 && tool < MouseToolCount && tool != CursorTool) {
        CursorTool = tool;
        SetViewCursor(ToolCursors[tool]);
    }
    if (outline) ShowBrushOutline(MouseCell);
}

void TEnvView::ChooseTool(int tool) {
    // The cursor and outline are not touched here; they follow when the model's Changed reaches
    // ToolOptionsChanged.
    Options.Update([tool](TToolOptions& o) { o.Tool = tool; });
}

void TEnvView::MousePress(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Remembered for the length of the use, so that MouseMove can notice when another tool has
        // been chosen.
        ActiveTool = ChosenTool();
        if (ActiveTool) {
            ActiveTool->Begin(p);
            // Started after Begin, so the first Hold finds the point that Begin noted.
            if (ActiveTool->ActsWhenHeld()) HoverTimer->start();
        }
    } else if (event->button() == Qt::RightButton) {
        Dragging = true;
        // Canvas coordinates, which shift as the view scrolls. Grabbed at 500 and moved 20 pixels
        // left, the mouse reads 480; the view scrolls by 20 and the cursor is over 500 again.
        LastPoint = p;
        // Saved first, as SetViewCursor overwrites ViewCursor.
        SavedCursor = ViewCursor;
        SetViewCursor(crDragHand);
    }
}

void TEnvView::MouseMove(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPoint cell = CellAt(p);
    // The old outline is cleared at the old cell before MouseCell changes, so only the two small
    // squares are painted again.
    HideBrushOutline(MouseCell);
    ShowBrushOutline(cell);
    MouseCell = cell;
    if (cell.x() >= 0 && cell.x() < Env.Width && cell.y() >= 0 && cell.y() < Env.Height)
        emit CellHovered(cell.x(), cell.y());
    // A change of tool during a use ends it.
    if (ActiveTool && ActiveTool != ChosenTool()) ActiveTool = nullptr;
    if (ActiveTool) ActiveTool->Draw(p);
    // LastPoint stays: the grabbed point of the environment stays under the cursor.
    if (Dragging) ScrollBy(LastPoint.x() - p.x(), LastPoint.y() - p.y());
}

void TEnvView::MouseRelease(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The repeat and the use are ended before the tool's End, so no Hold can follow it.
        HoverTimer->stop();
        ActiveTool = nullptr;
        // The tool chosen at the release acts, also when the key for it was
        // pressed while the button was down.
        if (IMouseTool* tool = ChosenTool()) tool->End(p);
        CanvasWidget->setFocus(Qt::MouseFocusReason);
    } else if (event->button() == Qt::RightButton) {
        Dragging = false;
        SetViewCursor(SavedCursor);
    }
}

void TEnvView::mousePressEvent(QMouseEvent* event) {
    // Reached by a click beside the picture: no tool acts, but the keys still go to the canvas.
    CanvasWidget->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TEnvView::HoverRepeat() {
    // The cursor's position now, not that of the last event; the food brush compares it with its
    // last point and paints only if the mouse stood still.
    if (ActiveTool && ActiveTool->ActsWhenHeld()) ActiveTool->Hold(CursorInView());
}

void TEnvView::KeyPress(QKeyEvent* event) {
    // Tells the keypad's * + - / from the same signs on the main keys, which are ignored and
    // passed on.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    // The arrows move four cells whatever the scale, 32 pixels at scale 8.
    case Qt::Key_Left: ScrollBy(-4 * ScaleValue, 0); break;
    case Qt::Key_Up: ScrollBy(0, -4 * ScaleValue); break;
    case Qt::Key_Right: ScrollBy(4 * ScaleValue, 0); break;
    case Qt::Key_Down: ScrollBy(0, 4 * ScaleValue); break;
    // The view kills nothing itself; whoever listens to the signal does.
    case Qt::Key_Delete: emit KillSelectionRequested(); break;
    case Qt::Key_Q: ChooseTool(ToolSelect); break;
    case Qt::Key_W: ChooseTool(ToolAddOrg); break;
    case Qt::Key_E: ChooseTool(ToolEditMap); break;
    case Qt::Key_R: ChooseTool(ToolDropper); break;
    case Qt::Key_T: ChooseTool(ToolMassKill); break;
    case Qt::Key_Asterisk:
        if (!keypad) return event->ignore();
        emit QuickenRequested();
        break;
    case Qt::Key_Plus:
        if (!keypad) return event->ignore();
        SetScale(ScaleValue * 2);
        break;
    case Qt::Key_Minus:
        if (!keypad) return event->ignore();
        SetScale(ScaleValue / 2);
        break;
    case Qt::Key_Slash:
        if (!keypad) return event->ignore();
        emit SlowRequested();
        break;
    default: event->ignore(); return;
    }
    event->accept();
}
