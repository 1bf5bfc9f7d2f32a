// TEnvView: the environment view, a scrolling area that shows the world at a
// scale of 1..64 pixels a cell with the chosen layers, marks the selected
// organism, and shows the outline of the current tool's brush around the
// cell under the mouse. It routes the left button's press, moves, release
// and hold to the current tool of the tool options, drags the world with the
// right button, scrolls with the wheel and the arrow keys and picks tools
// with Q, W, E, R, T. What is not the view's own goes out as a signal.
//
// Contract: the world, the options, the selection and the tools must
// outlive the view. Points of the tools are view pixels of the whole
// picture (Canvas coordinates). Painting composes only what is exposed; with
// DoubleBuffer the visible part is kept in a buffer that a scroll, a resize
// or InvalidateBuffer makes stale. The brush outline is inverted onto the
// picture for a paint and never enters the buffer.
#pragma once

#include "render/ViewComposer.h"
#include "ui/tools/MouseTool.h"

#include <QImage>
#include <QPoint>
#include <QScrollArea>

#include <cstdint>

class QTimer;
class TEnv;
class TOrg;
class TOrgSelection;
class TRegistryEx;
class TToolOptionsModel;
class TViewCanvas;
struct TSettingsContext;

class TEnvView : public QScrollArea {
    Q_OBJECT
public:
    // Pictures are composed from `frame`; `env` gives the world's size.
    TEnvView(const TEnv& env, TFrameSource frame, TToolOptionsModel& options,
             TOrgSelection& selection, const TMouseTools& tools, QWidget* parent);

    // The widget the picture is painted on, Width * Scale by Height * Scale.
    QWidget* Canvas() const;

    int32_t Scale() const { return ScaleValue; }
    // Zooms to `scale` (limited to 1..64) keeping the view's centre, lays the
    // view out again and emits ScaleChanged.
    void SetScale(int32_t scale);
    // Zooms to `scale` keeping the picture point under client pixel `point`
    // (viewport coordinates) where it is; emits ScaleChanged.
    void ZoomAbout(int32_t scale, QPoint point);
    // The largest zoom level at which the whole world fits the view without
    // scroll bars (ui/view/ZoomArithmetic.h).
    int32_t FitScale() const;
    // Takes a scale from the settings before the first layout; no signal.
    void RestoreScale(int32_t scale);
    int32_t Layers() const { return LayerBits; }
    void SetLayers(int32_t layers);
    bool DoubleBuffer() const { return Buffered; }
    void SetDoubleBuffer(bool on);
    // The scale and layers from the settings keys "Zoom" and "Layers", and
    // back (EnvViewSettings.cpp).
    void LoadSettings(TRegistryEx& reg, const TSettingsContext& context);
    void StoreSettings(TRegistryEx& reg) const;

    int HorzPosition() const;
    int VertPosition() const;
    // Sets the scroll positions; each is limited to its range.
    void SetPositions(int hp, int vp);
    void ScrollBy(int32_t dx, int32_t dy);
    // The visible part of the picture in view pixels.
    QRect VisibleRect() const;

    // Sizes the picture to the world at the scale, sets the scroll steps and
    // renews the buffer and the mouse's cell.
    void Layout();
    // Composes and paints the visible part now.
    void DrawView();
    // Redraws the view pixels of the cells in `cells` only.
    void DrawCells(const QRect& cells);
    void InvalidateBuffer() { BufferValid = false; }
    // The buffer, when it holds the whole visible part composed at the
    // cycle of the frame drawn now (for a movie, which then need not compose the
    // same picture again); null without double buffering or when it is
    // stale. `origin` gets the view pixel of its pixel (0, 0), `marked` the
    // organism whose selection marker it shows (nullptr: none). The image
    // may be larger than the visible part.
    const QImage* CurrentPicture(QPoint& origin, const TOrg*& marked) const;

    // The cell of a view pixel at the current scale.
    QPoint CellAt(QPoint p) const;
    // The brush outline around `cell`, drawn over the picture by inverting.
    void ShowBrushOutline(QPoint cell);
    void HideBrushOutline(QPoint cell);
    // After a modal dialog, which may have taken the mouse away without a
    // leave event: the outline stands again only where the mouse now is.
    void FollowCursor();
    // Gives the view the cursor registered under `number` (Cursors.h).
    void SetViewCursor(int number);
    // The view's cursor and outline after a change of the tool options.
    void ToolOptionsChanged();
    // The wheel over the view or the window: scrolls, with Shift across,
    // with Ctrl zooms.
    void Wheel(QWheelEvent* event);
    // The current tool of the options; none for a number out of range.
    IMouseTool* ChosenTool() const;
    // HoverTimer's repeat: the tool in use acts again at the mouse if it
    // acts when held.
    void HoverRepeat();

    // The picture shown where the food layer is hidden, 256 x 256.
    QImage Background;
    // --- State of the mouse, the outline and the tool in use ---
    bool MouseInView = false; // the mouse is over the scrolling area
    QPoint MouseCell{512, 512};
    bool BrushOutlineShown = false;
    int ViewCursor = 0;    // the cursor number the view shows
    bool Dragging = false; // the right button drags the world
    IMouseTool* ActiveTool = nullptr;
    QTimer* HoverTimer; // repeats a held tool's action every 100 ms

signals:
    // The mouse is over cell (x, y) inside the world.
    void CellHovered(int32_t x, int32_t y);
    void ScaleChanged();
    // The scroll positions changed.
    void Scrolled();
    // The visible area changed size.
    void Resized();
    // The keys Delete, keypad * and keypad /.
    void KillSelectionRequested();
    void QuickenRequested();
    void SlowRequested();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A click on the grey area beside a small world gives the keyboard to
    // the view as a click on the world does.
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class TViewCanvas;
    void Paint(QPaintEvent* event);
    void MousePress(QMouseEvent* event);
    void MouseMove(QMouseEvent* event);
    void MouseRelease(QMouseEvent* event);
    void KeyPress(QKeyEvent* event);
    QPoint CursorInView() const;
    void ResizeBuffer();
    // Whether the buffer holds the picture of `visible` as last composed.
    bool BufferCovers(const QRect& visible) const;
    // Composes `visible` into the buffer (grown when too small) and notes
    // what it shows.
    void ComposeBuffer(const QRect& visible);
    // Composes `area` into the scratch buffer's top left corner.
    void ComposeScratch(const QRect& area);
    void ChooseTool(int tool);

    const TEnv& Env;
    TFrameSource Frame;
    TToolOptionsModel& Options;
    TOrgSelection& Selection;
    const TMouseTools& Tools;
    TViewCanvas* CanvasWidget;
    TViewComposer Composer;
    int32_t ScaleValue = 8;
    int32_t LayerBits = 0;
    bool Buffered = false;
    QImage Buffer; // the visible part when DoubleBuffer is on
    bool BufferValid = false;
    QPoint BufferOrigin; // view pixel of Buffer's pixel (0, 0)
    // The world's cycle and the selection when Buffer was last composed whole.
    int32_t BufferCycle = -1;
    const TOrg* BufferMarked = nullptr;
    QImage ScratchBuffer; // per-paint composition when DoubleBuffer is off
    QPoint LastPoint{0, 0};
    int SavedCursor = 0;
    int CursorTool = -1; // the tool whose cursor the view shows
    int32_t OutlineHalfSize = 0;
    bool OutlineRound = false;
    // The outline last asked for belongs to a tool that has one.
    bool OutlineToolDraws = false;
};
