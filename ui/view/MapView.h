// TMapView: the map of the whole world, 256 pixels wide and as high as the
// world's proportions give, with a frame around the part the environment
// view shows. Pressing and dragging on it scrolls the view there; moving
// over it reports the cell under the mouse.
//
// Contract: the world and the view must outlive the map. Draw composes the
// map from the world (one pixel a cell, stretched); the frame follows the
// view's scroll positions by inverting, so it costs no new composition.
#pragma once

#include "render/ViewComposer.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class TEnv;
class TEnvView;

class TMapView : public QWidget {
    Q_OBJECT
public:
    // The map is composed from `frame`; `env` gives the world's size.
    TMapView(const TEnv& env, TFrameSource frame, TEnvView& view, QWidget* parent);

    // Sizes the map to the world's proportions.
    void Layout();
    // Composes the map anew and paints it now.
    void Draw();
    // Moves the frame to the part of the world the view shows.
    void UpdateFrame();
    // Organisms in their species' colours instead of their own.
    void SetSpeciesColors(bool on) { SpeciesColors = on; }
    // Scrolls the view so that map pixel (x, y) is in its middle.
    void ScrollViewTo(int32_t x, int32_t y);

    bool Dragging = false; // the left button is down on the map

signals:
    // The mouse is over cell (x, y) inside the world.
    void CellHovered(int32_t x, int32_t y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Compose();

    const TEnv& Env;
    TFrameSource Frame;
    TEnvView& View;
    bool SpeciesColors = false;
    QImage MapImage; // the map, one pixel a cell, before stretching
    QImage Picture;  // the stretched map with its frame inverted on it
    bool FrameShown = false;
    TRectEdges FrameRect; // the frame as inverted on Picture
};
