// TStatusBar: the main window's status bar of seven panels with fixed widths,
// the last taking the rest of the bar. Panel texts are drawn in the window's
// font; a panel marked owner-drawn is painted by the DrawPanel callback.
#pragma once

#include <QStatusBar>

#include <array>
#include <functional>

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 7;
    // The panels, left to right.
    enum EPanel : int {
        CyclePanel = 0,    // "Cyklus: n"
        CountPanel = 1,    // "Organismů: n"
        ZoomPanel = 2,     // "Zvětšení: n%"
        SpeedPanel = 3,    // steps per second while running
        CellPanel = 4,     // the cell under the pointer
        ProgressPanel = 5, // owner-drawn progress of a long piece of work
        HintPanel = 6,     // the long part of a hint
    };

    struct TPanel {
        QString Text;
        int Width = 50;
        bool OwnerDraw = false;
    };

    explicit TStatusBar(QWidget* parent = nullptr);

    const TPanel& Panel(int i) const { return Panels[size_t(i)]; }
    void SetPanelText(int i, const QString& text);
    void SetPanelWidth(int i, int width);
    void SetOwnerDraw(int i, bool ownerDraw) { Panels[size_t(i)].OwnerDraw = ownerDraw; }
    // The rectangle of panel i inside its frame, in the bar's coordinates.
    QRect PanelRect(int i) const;
    // Panel i's width on screen: its Width for the font it was made for,
    // widened for a wider font.
    int ShownWidth(int i) const;

    // Paints an owner-drawn panel: (painter, panel index, inner rectangle).
    std::function<void(QPainter&, int, const QRect&)> DrawPanel;

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    std::array<TPanel, PanelCount> Panels;
};
