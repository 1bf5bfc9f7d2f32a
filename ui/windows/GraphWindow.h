// TGraphForm: the tool window "Graf". It plots how many organisms of each
// species lived in each of the last 1024 steps, one pixel column a step with
// the newest at the right edge, and lists the current count of every species
// that still has organisms.
#pragma once

#include "ui/widgets/ToolDock.h"
#include "ui/windows/GraphScale.h"

#include <QDockWidget>
#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QScrollArea;
class TGraphCycleAxis;
class TGraphValueAxis;
class QSplitter;
class QTreeWidget;
class TEnv;
class QMainWindow;
class TRegistryEx;
struct TSettingsContext;

// Draws the plot of `env`'s history on `image` (1024 pixels wide, any
// height): black background, the dark grey grid, one curve a species in its
// colour and the silver zero line 10 pixels above the bottom. An image
// narrower than 1024 pixels gets all 1024 steps squeezed into its width
// (GraphFittedX, "Celá historie"). Lines include
// their start pixel and exclude their end pixel; everything outside the image
// is clipped. The logarithmic scale places the curves and the grid by
// GraphCountY (ui/windows/GraphScale.h).
void DrawPopulationGraph(QImage& image, const TEnv& env, TGraphScale scale = TGraphScale::Linear);

// The tooltip of pixel column `x`: "Krok N" and one line "Name: count" for
// every species with organisms in that step; empty before the first step.
QString GraphColumnTip(const TEnv& env, int32_t x);

// A species' 16 x 16 list picture: a square from (2, 2) to (13, 13) in the
// species' colour with a black outline; the rest transparent.
QImage SpeciesSwatch(uint32_t color);

// The image control inside the scroll box: it takes the size of its picture.
class TGraphImage : public QWidget {
    Q_OBJECT
public:
    explicit TGraphImage(QWidget* parent = nullptr);
    QImage Picture{1024, 128, QImage::Format_RGB32};
    // Shows the picture as it now is, with the control's size following it.
    void PictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TGraphForm : public TToolDock {
    Q_OBJECT
public:
    static constexpr int GraphWidth = 1024;

    // FormCreate: the species pictures of `env`, which lives as long as the window.
    TGraphForm(const TEnv& env, QWidget* parent = nullptr);
    ~TGraphForm() override;

    // Called before the window reads the world outside a tick (it is shown
    // or resized, a tooltip, an export): waits for a step running beside the
    // drawing, so the world is this thread's until the handler returns.
    // Unset: the world is never stepped beside (a window without a runner).
    std::function<void()> WaitForWorld;

    // Its settings keys ("GraphForm.*"): the place and docking and the species list's width;
    // loading then brings the newest steps into view.
    void LoadSettings(TRegistryEx& reg, const TSettingsContext& context);
    void StoreSettings(TRegistryEx& reg, const QMainWindow* main) const;

    // What the window shows of the graph, for its pictures: the value axis,
    // the plot as scrolled, the step axis and the species list.
    QWidget& Shown() const;

    // Redraws the plot and the list; does nothing while the window is hidden.
    void RefreshGraph();
    // Shows the newest steps: the horizontal scroll position at its right end.
    void ScrollToNewest();

    QSplitter* Splitter;
    QScrollArea* GraphScroll;
    TGraphImage* GraphImage;
    QTreeWidget* OrgAmountsView;
    // The axes beside and under the plot.
    TGraphValueAxis* ValueAxis;
    TGraphCycleAxis* CycleAxis;
    // The window's context menu, the same over the plot, the axes and the
    // list: "Logaritmická stupnice" (checkable, the "GraphForm.LogScale"
    // key), "Celá historie" (checkable, "GraphForm.WholeHistory", off by
    // default: one pixel column a step behind a scroll bar; on: the 1024
    // steps fit the plot's width) and "Exportovat historii…"; the main
    // window adds the picture.
    QAction* LogScaleItem;
    QAction* WholeHistoryItem;
    QAction* ExportHistoryItem;
    bool WholeHistory() const;
    // Asks for the file of "Exportovat historii…" (nothing when cancelled);
    // unset, the item does nothing.
    std::function<std::optional<QString>()> AskHistoryFile;
    // Asks for a file name and writes the history there.
    void ExportHistory();
    // Writes the history as CSV (core/file/HistoryCsv.h) to `fileName`,
    // replacing the file only once it is whole; a failure is shown in a
    // message box and returns false.
    bool ExportHistoryTo(const QString& fileName);
    TGraphScale Scale() const;
    int32_t LastMaxCount = -10;
    int32_t LastCycle = -10;

protected:
    void showEvent(QShowEvent* event) override;
    // A change of the scroll box's height redraws the plot at the new height.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The plot's picture: 1024 columns, or the visible width for the whole
    // history; the visible height.
    QSize PictureSize() const;
    void FitWholeHistory(bool on);

    const TEnv& Env;
    QList<QIcon> OrgAmountImages;
    bool ShownBefore = false; // the first showing scrolls to the newest steps
};
