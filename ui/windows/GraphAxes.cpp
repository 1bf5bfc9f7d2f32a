#include "ui/windows/GraphAxes.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

// Room for "190 000" in the window's 8-point font: the least width.
constexpr int ValueAxisWidth = 46;
// Space between a label's right end and the plot.
constexpr int LabelGap = 4;

} // namespace

TGraphValueAxis::TGraphValueAxis(QWidget* parent) : QWidget(parent) {
    setObjectName("ValueAxis");
    FitFont();
}

void TGraphValueAxis::FitFont() {
    // A larger font or a longer label widens the axis rather than cut the
    // labels' left digits.
    const QLocale locale;
    int widest = fontMetrics().horizontalAdvance(locale.toString(qlonglong(190000)));
    for (const TGraphTick& tick : Items)
        widest = std::max(widest,
                          fontMetrics().horizontalAdvance(locale.toString(qlonglong(tick.Value))));
    const int fit = std::max(ValueAxisWidth, widest + LabelGap + 2);
    if (width() != fit || minimumWidth() != fit) setFixedWidth(fit);
}

void TGraphValueAxis::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitFont();
}

void TGraphValueAxis::SetTicks(std::vector<TGraphTick> ticks) {
    if (ticks == Items) return;
    Items = std::move(ticks);
    FitFont();
    update();
}

void TGraphValueAxis::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QLocale locale;
    for (const TGraphTick& tick : GraphLabelledTicks(Items, metrics.height())) {
        const int top = int(tick.Y) - metrics.height() / 2;
        painter.drawText(QRect(0, top, width() - LabelGap, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(qlonglong(tick.Value)));
    }
}

TGraphCycleAxis::TGraphCycleAxis(QWidget* parent) : QWidget(parent) {
    setObjectName("CycleAxis");
    setFixedHeight(fontMetrics().height() + 4);
}

void TGraphCycleAxis::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) setFixedHeight(fontMetrics().height() + 4);
}

void TGraphCycleAxis::SetTicks(std::vector<TGraphCycleTick> ticks) {
    if (ticks == Items) return;
    Items = std::move(ticks);
    update();
}

void TGraphCycleAxis::SetOffset(int offset) {
    if (offset == Offset) return;
    Offset = offset;
    update();
}

void TGraphCycleAxis::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QLocale locale;
    // Newest first: a label that would run into the one right of it is left
    // out (the whole history puts the ticks close together), its tick stays.
    int nextLeft = width() + LabelGap;
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
        const QString text = locale.toString(qlonglong(it->Cycle));
        const int w = metrics.horizontalAdvance(text);
        const int x = it->X - Offset;
        if (x < 0 || x >= width()) continue; // scrolled out of sight
        painter.drawLine(x, 0, x, 2);
        // Centred under its column, but kept whole inside the axis: the newest
        // column lies on the right edge, the oldest on the left one.
        const int left = std::clamp(x - w / 2, 0, std::max(0, width() - w));
        if (left + w + LabelGap > nextLeft) continue;
        painter.drawText(QRect(left, 2, w, metrics.height()), Qt::AlignCenter, text);
        nextLeft = left;
    }
}
