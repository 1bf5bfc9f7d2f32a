/*
 * Passes the map widget's paint and mouse events unchanged to its owner's PaintBox2 handlers;
 * mouse tracking makes moves arrive with no button held as well.
 */
#include "ui/view/ViewWidgets.h"

#include "ui/mainwindow/AppMainForm.h"

#include <QMouseEvent>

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
