// The widgets of the environment view and the map. They hold no logic of
// their own: painting, mouse, keyboard and wheel go to the main window's
// handlers.
#pragma once

#include <QScrollArea>
#include <QWidget>

class TMainForm;

// ScrollBox: the scrolling area that fills the main window's client area. Its
// background outside the view is the work-space colour.
class TScrollBox : public QScrollArea {
    Q_OBJECT
public:
    TScrollBox(TMainForm* owner, QWidget* parent);

    int HorzPosition() const;
    int VertPosition() const;
    // Sets the scroll positions; each is limited to its range.
    void SetPositions(int hp, int vp);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TMainForm* Owner;
};

// PaintBox1: the environment view, Width * Scale by Height * Scale pixels.
// It paints only what is exposed, takes the keyboard after a click and sees
// every mouse move.
class TViewBox : public QWidget {
    Q_OBJECT
public:
    TViewBox(TMainForm* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMainForm* Owner;
};

// PaintBox2: the map, 256 pixels wide.
class TMapBox : public QWidget {
    Q_OBJECT
public:
    TMapBox(TMainForm* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TMainForm* Owner;
};
