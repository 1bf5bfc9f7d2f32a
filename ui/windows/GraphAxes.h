// The graph window's two axes: the counts beside the plot and the step
// numbers under it. They show the ticks they are given; the arithmetic is
// in ui/windows/GraphScale.h.
#pragma once

#include "ui/windows/GraphScale.h"

#include <QWidget>

#include <vector>

// The vertical axis: each tick's value right-aligned at its pixel row, rows
// counted from the axis' top (aligned with the plot's top).
class TGraphValueAxis : public QWidget {
    Q_OBJECT
public:
    explicit TGraphValueAxis(QWidget* parent = nullptr);
    void SetTicks(std::vector<TGraphTick> ticks);
    const std::vector<TGraphTick>& Ticks() const { return Items; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // As wide as the labels need in the current font, at least 46 pixels.
    void FitFont();
    std::vector<TGraphTick> Items;
};

// The horizontal axis: each tick's step number centred on its column,
// shifted left by the plot's horizontal scroll position.
class TGraphCycleAxis : public QWidget {
    Q_OBJECT
public:
    explicit TGraphCycleAxis(QWidget* parent = nullptr);
    void SetTicks(std::vector<TGraphCycleTick> ticks);
    void SetOffset(int offset);
    const std::vector<TGraphCycleTick>& Ticks() const { return Items; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<TGraphCycleTick> Items;
    int Offset = 0;
};
