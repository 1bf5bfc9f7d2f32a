#include "ui/view/ViewWidgets.h"

#include "ui/mainwindow/AppMainForm.h"

#include <QMouseEvent>
#include <QScrollBar>

TScrollBox::TScrollBox(TMainForm* owner, QWidget* parent) : QScrollArea(parent), Owner(owner) {
    setBackgroundRole(QPalette::Dark);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    // The map frame follows every change of the scroll positions, whoever makes it.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { Owner->ScrollBoxScrolled(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { Owner->ScrollBoxScrolled(); });
}

int TScrollBox::HorzPosition() const {
    return horizontalScrollBar()->value();
}

int TScrollBox::VertPosition() const {
    return verticalScrollBar()->value();
}

void TScrollBox::SetPositions(int hp, int vp) {
    horizontalScrollBar()->setValue(hp);
    verticalScrollBar()->setValue(vp);
}

void TScrollBox::wheelEvent(QWheelEvent* event) {
    Owner->ScrollBoxMouseWheel(event);
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Owner->ScrollBoxResize();
}

void TScrollBox::enterEvent(QEnterEvent* event) {
    QScrollArea::enterEvent(event);
    Owner->MouseEnteredView();
}

void TScrollBox::leaveEvent(QEvent* event) {
    QScrollArea::leaveEvent(event);
    Owner->MouseLeftView();
}

TViewBox::TViewBox(TMainForm* owner, QWidget* parent) : QWidget(parent), Owner(owner) {
    // Every pixel is painted by the view itself: no background is erased
    // first, so scrolling and redrawing never flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TViewBox::paintEvent(QPaintEvent* event) {
    Owner->PaintBox1Paint(event);
}

void TViewBox::mousePressEvent(QMouseEvent* event) {
    Owner->PaintBox1MouseDown(event);
}

void TViewBox::mouseMoveEvent(QMouseEvent* event) {
    Owner->PaintBox1MouseMove(event);
}

void TViewBox::mouseReleaseEvent(QMouseEvent* event) {
    Owner->PaintBox1MouseUp(event);
}

void TViewBox::keyPressEvent(QKeyEvent* event) {
    Owner->DummyEditKeyDown(event);
    if (!event->isAccepted()) QWidget::keyPressEvent(event);
}

TMapBox::TMapBox(TMainForm* owner, QWidget* parent) : QWidget(parent), Owner(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TMapBox::paintEvent(QPaintEvent* event) {
    Owner->PaintBox2Paint(event);
}

void TMapBox::mousePressEvent(QMouseEvent* event) {
    Owner->PaintBox2MouseDown(event);
}

void TMapBox::mouseMoveEvent(QMouseEvent* event) {
    Owner->PaintBox2MouseMove(event);
}

void TMapBox::mouseReleaseEvent(QMouseEvent* event) {
    Owner->PaintBox2MouseUp(event);
}
