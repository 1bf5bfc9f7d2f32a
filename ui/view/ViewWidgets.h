// The map widget. It holds no logic of its own: painting and mouse go to
// the main window's handlers.
#pragma once

#include <QWidget>

class TMainForm;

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
