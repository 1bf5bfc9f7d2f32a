/*
 * Lays out and paints the status panels by hand. No position is stored: PanelRect adds up
 * ShownWidth over the panels to the left each time, so a setter only changes a panel and asks for
 * a repaint. Progress takes its own path: ShowProgress keeps the numbers and paints at once, and
 * paintEvent hands owner-drawn panels to DrawProgress.
 */
#include "ui/mainwindow/StatusBar.h"

#include "render/Viewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {
constexpr int PanelGap = 2;   // between two panels
constexpr int TextMargin = 3; // between a panel's frame and its text
// The panel widths are made for Tahoma 8 pt, whose average character is 5
// pixels wide; a wider font widens the panels in proportion, so that their
// texts still fit.
constexpr double DesignCharWidth = 5.0;
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {}

void TStatusBar::SetPanelText(int i, const QString& text) {
    TPanel& p = Panels[size_t(i)];
    if (p.Text == text) return;
    // Measured before the text is replaced, because ShownWidth reads the stored text; an equal
    // width means that no other panel moves and this one alone needs repainting.
    const int before = ShownWidth(i);
    p.Text = text;
    if (ShownWidth(i) != before)
        update(); // the panels right of it move
    else
        update(PanelRect(i).adjusted(-1, -1, 1, 1));
}

void TStatusBar::SetPanelWidth(int i, int width) {
    if (Panels[size_t(i)].Width == width) return;
    Panels[size_t(i)].Width = width;
    update();
}

// The factor never falls below 1: an average character of 6 pixels turns a Width of 100 into 120,
// while one of 4 pixels leaves it at 100.
int TStatusBar::ShownWidth(int i) const {
    const TPanel& p = Panels[size_t(i)];
    const double factor = std::max(1.0, fontMetrics().averageCharWidth() / DesignCharWidth);
    const int designed = int(p.Width * factor + 0.5);
    if (p.Width <= 0 || p.OwnerDraw || p.Text.isEmpty()) return designed;
    // Inside the frame (1 pixel a side) and the margins.
    return std::max(designed, fontMetrics().horizontalAdvance(p.Text) + 2 * TextMargin + 2);
}

QRect TStatusBar::PanelRect(int i) const {
    int x = 0;
    // A hidden panel adds neither width nor gap, so its neighbours close up.
    for (int k = 0; k < i; ++k)
        x += ShownWidth(k) + (Panels[size_t(k)].Width > 0 ? PanelGap : 0);
    int w = ShownWidth(i);
    if (i == PanelCount - 1) w = std::max(w, width() - x);
    return QRect(x, 2, w, height() - 3);
}

QSize TStatusBar::sizeHint() const {
    return QSize(600, fontMetrics().height() + 8);
}

QSize TStatusBar::minimumSizeHint() const {
    return QSize(0, fontMetrics().height() + 8);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < PanelCount; ++i) {
        QRect r = PanelRect(i);
        if (r.width() <= 0) continue;
        qDrawShadePanel(&painter, r, palette(), true, 1);
        QRect inner = r.adjusted(1, 1, -1, -1);
        if (Panels[size_t(i)].OwnerDraw) {
            painter.save();
            painter.setClipRect(inner);
            DrawProgress(painter, inner);
            painter.restore();
            continue;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(inner.adjusted(TextMargin, 0, -TextMargin, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         Panels[size_t(i)].Text);
    }
}

void TStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
    QStatusBar::mouseDoubleClickEvent(event);
}

void TStatusBar::ShowProgress(int32_t position, int32_t total) {
    SetPanelWidth(ProgressPanel, total != 0 ? 100 : 0);
    Position = position;
    Total = total;
    repaint();
}

void TStatusBar::DrawProgress(QPainter& painter, const QRect& rect) {
    if (Total == 0) {
        painter.fillRect(rect, palette().brush(QPalette::Window));
        return;
    }
    // The right edge is left + width, since QRect::right() lies one pixel short of it.
    const int l = rect.left(), r = rect.left() + rect.width();
    // Position 50 of 100 on 98 pixels fills 49; with a positive total, a position past it fills
    // the bar and a negative one leaves it empty.
    const int w = std::clamp(TViewport::Round(double(Position) / Total * (r - l)), 0, r - l);
    painter.fillRect(QRect(l, rect.top(), w, rect.height()), palette().color(QPalette::Highlight));
    painter.fillRect(QRect(l + w, rect.top(), r - l - w, rect.height()),
                     palette().color(QPalette::Button));
}
