// TStatusBar: the main window's status bar of seven panels with fixed widths,
// the last taking the rest of the bar. Panel texts are drawn in the window's
// font; a panel marked owner-drawn shows the progress of a long piece of work
// (ShowProgress) as a bar.
#pragma once

#include <QStatusBar>

#include <array>
#include <cstdint>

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
    // widened for a wider font, and wider still when its text needs more
    // (an organism count of millions); a hidden panel (Width 0) stays hidden.
    int ShownWidth(int i) const;

    // The progress of a long piece of work: ProgressPanel is 100 pixels wide
    // while `total` is not 0, else hidden; painted at once, for a caller
    // that does not return to the event loop.
    void ShowProgress(int32_t position, int32_t total);
    int32_t ProgressPosition() const { return Position; }
    int32_t ProgressTotal() const { return Total; }

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void DrawProgress(QPainter& painter, const QRect& rect);

    std::array<TPanel, PanelCount> Panels;
    int32_t Position = 0;
    int32_t Total = 0;
};
