/*
 * Draws the history of the species' counts into an image and shows it in a dock window with two
 * axes and a list of the newest counts. RefreshGraph is the hub: showing the window, switching a
 * menu item and resizing the viewport lead to it, and it redraws the picture, hands the axes their
 * ticks and rebuilds the list. Drawing, axis ticks and tooltips must convert columns with the same
 * picture width, or labels and tips drift off the curves. RefreshGraph, the tooltip and the export
 * call WaitForWorld, when it is set, before they read Env.
 */
#include "ui/windows/GraphWindow.h"

#include "core/file/HistoryCsv.h"
#include "core/world/Env.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/WindowPlace.h"
#include "ui/widgets/Appearance.h"
#include "ui/widgets/PlainMessageBox.h"
#include "ui/windows/GraphAxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb GridColor = 0xFF606060;
constexpr QRgb ZeroLineColor = 0xFFC0C0C0;
constexpr int ListWidth = 133;
// Steps between two numbers of the horizontal axis.
constexpr int32_t CycleLabelEvery = 100;

// A species colour (red in the low byte) as a pixel of the picture.
QRgb Pixel(uint32_t color) {
    // The top byte is dropped and the pixel is opaque: 0x204080 gives red 0x80, green 0x40, blue
    // 0x20.
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Nearest integer, halves to the even neighbour (the rounding mode in force).
int64_t Round(double value) {
    return int64_t(std::nearbyint(value));
}

// Clips pixel by pixel, so callers may pass rows and columns outside the image. The write assumes
// 32 bits a pixel, as in the Format_RGB32 picture RefreshGraph makes.
void Plot(QImage& image, int64_t x, int64_t y, QRgb color) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    reinterpret_cast<QRgb*>(image.scanLine(int(y)))[x] = color;
}

// Bresenham's line from (x0, y0) towards (x1, y1): the start pixel is drawn,
// the end pixel is not.
void Segment(QImage& image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, QRgb color) {
    // dy is kept negative so that one error term serves both directions. From (10, 5) to (8, 4):
    // dx = 2, dy = -1, err = 1; (10, 5) is drawn, both coordinates step, (9, 4) is drawn, then x
    // alone steps and the loop ends at (8, 4).
    const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    // Equal ends draw nothing. In a chain of segments each end pixel is drawn as the start of the
    // next one.
    while (x0 != x1 || y0 != y1) {
        Plot(image, x0, y0, color);
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void HorizontalLine(QImage& image, int64_t y, QRgb color) {
    if (y < 0 || y >= image.height()) return;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    // From x = 0 to 1023, the end excluded; across a squeezed plot whole.
    const int end =
        image.width() < TGraphForm::GraphWidth ? image.width() : TGraphForm::GraphWidth - 1;
    for (int x = 0; x < end; ++x)
        line[x] = color;
}

} // namespace

// Paints in layers, each over the one before: background, vertical grid, horizontal grid, curves,
// zero line. The image's own size sets both the vertical scale and how far the 1024 columns are
// squeezed.
void DrawPopulationGraph(QImage& image, const TEnv& env, TGraphScale scale) {
    const int32_t m = env.MaxCount();
    const int32_t s = GraphGridStep(m);
    const int32_t h = image.height();
    const float k = m == 0 ? 100.0f : float(double(h - 20) / double(m));

    const int32_t w = image.width();
    const auto column = [w](int64_t x) { return int64_t(GraphFittedX(int32_t(x), w)); };

    // RefreshGraph reuses the image while its size stays the same, and a new QImage holds
    // undefined pixels, so the fill has to come first.
    image.fill(Black);
    // Vertical grid: every 50th step, moving left as the steps go by.
    for (int x = 0; x < TGraphForm::GraphWidth; ++x)
        if ((int64_t(x) + env.Cycle) % 50 == 0 && column(x) < w)
            for (int y = 0; y < h; ++y)
                reinterpret_cast<QRgb*>(image.scanLine(y))[column(x)] = GridColor;
    // Horizontal grid at the counts 0, s, 2s, ... A window too low for the
    // 20-pixel margins has no scale to place them by (k is 0 or negative).
    // The logarithmic scale puts it at the labelled powers of ten instead.
    if (scale == TGraphScale::Log) {
        // No ticks come back for a plot of 20 pixels or less, so it gets no grid here either.
        for (const TGraphTick& tick : GraphValueTicks(m, h, scale))
            HorizontalLine(image, tick.Y, GridColor);
    } else if (k > 0) {
        const int64_t n = (Round(20.0 / double(k)) + m) / s;
        for (int64_t i = 0; i <= n; ++i)
            HorizontalLine(image, h - Round(double(s) * double(i) * double(k)) - 10, GridColor);
    }
    // Curves, later species over earlier ones; slot 0 is the newest step.
    const int32_t last = TGraphForm::GraphWidth - 1;
    // The linear branch must use the same k and rounding as the grid above, or the curves would
    // miss their grid lines. The result is not clamped; Plot clips what lies outside.
    const auto row = [&](int32_t count) {
        return scale == TGraphScale::Log ? GraphCountY(count, m, h, scale)
                                         : h - Round(double(count) * double(k)) - 10;
    };
    for (int32_t i = 0; i < env.SpeciesCount(); ++i) {
        const QRgb color = Pixel(env.GetSpeciesColor(i));
        int64_t x = column(last), y = row(env.GetHistory(0, i));
        // Goes from the newest step at the right edge to the left. In a squeezed plot neighbouring
        // columns can share a pixel; the segment between them is then vertical, so a short peak
        // still shows.
        for (int32_t j = 1; j < HistorySlots; ++j) {
            const int64_t x1 = column(last - j);
            const int64_t y1 = row(env.GetHistory(j, i));
            Segment(image, x, y, x1, y1, color);
            x = x1;
            y = y1;
        }
    }
    // Drawn last, so it covers the curves of species whose count stays 0, which run along this
    // same row.
    HorizontalLine(image, h - 10, ZeroLineColor);
}

// Builds the tooltip: a line with the step, then one for each species alive at that step. An empty
// result means the column has nothing to show, and eventFilter then hides the tip.
QString GraphColumnTip(const TEnv& env, int32_t x) {
    const int64_t cycle = GraphColumnCycle(x, env.Cycle);
    const int32_t slot = GraphColumnSlot(x);
    // After 10 steps column 1013 shows step 0 and column 1012 would show step -1, so it gets no
    // tip. A column past 1023 gives a negative slot.
    if (cycle < 0 || slot < 0 || slot >= HistorySlots) return {};
    const QLocale locale;
    QString tip = QStringLiteral("Krok ") + locale.toString(qlonglong(cycle));
    for (int32_t i = 0; i < env.SpeciesCount(); ++i) {
        const int32_t count = env.GetHistory(slot, i);
        if (count == 0) continue;
        tip += QLatin1Char('\n') + QString::fromStdString(env.GetSpeciesName(i)) +
               QStringLiteral(": ") + locale.toString(count);
    }
    return tip;
}

// Draws a 12-pixel square with a one-pixel black edge, leaving two transparent pixels around it in
// the 16-pixel icon; the alpha format is needed for that margin.
QImage SpeciesSwatch(uint32_t color) {
    QImage swatch(16, 16, QImage::Format_ARGB32);
    swatch.fill(Qt::transparent);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            const bool edge = x == 2 || y == 2 || x == 13 || y == 13;
            swatch.setPixel(x, y, edge ? Black : Pixel(color));
        }
    return swatch;
}

TGraphImage::TGraphImage(QWidget* parent) : QWidget(parent) {
    setObjectName("GraphImage");
    // Tells Qt not to clear the background before painting. This holds only while the widget is as
    // large as Picture, which PictureChanged sees to.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Picture.fill(Black);
    setFixedSize(Picture.size());
}

// To be called after Picture is replaced or redrawn. The fixed size is also what the scroll area
// takes its scroll range from.
void TGraphImage::PictureChanged() {
    if (size() != Picture.size()) setFixedSize(Picture.size());
    update();
}

void TGraphImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Source and target are the same rectangle, so only the exposed part is copied, pixel for
    // pixel.
    painter.drawImage(event->rect(), Picture, event->rect());
}

// Builds the widgets and the menu but draws no graph; the first picture comes with showEvent.
TGraphForm::TGraphForm(const TEnv& env, QWidget* parent)
    : TToolDock("GraphForm", QStringLiteral("Graf"), parent), Env(env) {
    setMinimumSize(179, 64);
    setMaximumWidth(1171);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName("Splitter");
    Splitter->setHandleWidth(2);
    Splitter->setOpaqueResize(true);
    Splitter->setChildrenCollapsible(false);

    auto* pane = new QWidget(Splitter);
    pane->setObjectName("GraphPane");
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    ValueAxis = new TGraphValueAxis(pane);
    CycleAxis = new TGraphCycleAxis(pane);
    GraphScroll = new QScrollArea(pane);
    // The axis under the plot must not raise the window's least height,
    // which its settings keep.
    GraphScroll->setMinimumHeight(1);
    // The value axis shares the plot's row and the step axis its column, so that row 0 and column
    // 0 of the axes line up with the plot without any further offset.
    grid->addWidget(ValueAxis, 0, 0);
    grid->addWidget(GraphScroll, 0, 1);
    grid->addWidget(CycleAxis, 1, 1);
    GraphScroll->setObjectName("GraphScroll");
    GraphScroll->setFrameShape(QFrame::NoFrame);
    // The image keeps the size PictureChanged gives it and scrolls when the viewport is narrower.
    GraphScroll->setWidgetResizable(false);
    GraphScroll->horizontalScrollBar()->setTracking(true);
    GraphScroll->verticalScrollBar()->setTracking(true);
    GraphImage = new TGraphImage;
    GraphScroll->setWidget(GraphImage);
    // Both filters end in eventFilter: the viewport reports its resizes, the image its tooltip
    // requests.
    GraphScroll->viewport()->installEventFilter(this);
    GraphImage->installEventFilter(this);
    // Keeps the step numbers under their columns while the plot scrolls.
    connect(GraphScroll->horizontalScrollBar(), &QScrollBar::valueChanged, CycleAxis,
            &TGraphCycleAxis::SetOffset);

    LogScaleItem = new QAction(QString::fromUtf8("Logaritmická stupnice"), this);
    LogScaleItem->setObjectName("LogScaleItem");
    LogScaleItem->setCheckable(true);
    // toggled also fires when LoadSettings changes the check mark, so a restored choice redraws a
    // visible window.
    connect(LogScaleItem, &QAction::toggled, this, [this] { RefreshGraph(); });
    WholeHistoryItem = new QAction(QString::fromUtf8("Celá historie"), this);
    WholeHistoryItem->setObjectName("WholeHistoryItem");
    WholeHistoryItem->setCheckable(true);
    connect(WholeHistoryItem, &QAction::toggled, this, &TGraphForm::FitWholeHistory);
    ExportHistoryItem = new QAction(QString::fromUtf8("Exportovat historii…"), this);
    ExportHistoryItem->setObjectName("ExportHistoryItem");
    connect(ExportHistoryItem, &QAction::triggered, this, &TGraphForm::ExportHistory);
    // One menu wherever one clicks: the plot, the axes and the list leave
    // the context menu to the window.
    addAction(LogScaleItem);
    addAction(WholeHistoryItem);
    addAction(ExportHistoryItem);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    OrgAmountsView = new QTreeWidget(Splitter);
    OrgAmountsView->setObjectName("OrgAmountsView");
    OrgAmountsView->setRootIsDecorated(false);
    OrgAmountsView->setColumnCount(2);
    OrgAmountsView->setHeaderLabels({QStringLiteral("Druh"), QString::fromUtf8("Počet")});
    OrgAmountsView->header()->setSectionsClickable(false);
    OrgAmountsView->header()->setSectionsMovable(false);
    OrgAmountsView->setColumnWidth(0, 79);
    OrgAmountsView->setColumnWidth(1, 50);
    OrgAmountsView->setIconSize(QSize(16, 16));
    OrgAmountsView->setMinimumWidth(ListWidth);
    OrgAmountsView->setSelectionMode(QAbstractItemView::SingleSelection);

    Splitter->addWidget(pane);
    Splitter->addWidget(OrgAmountsView);
    // Extra width goes to the plot; the list keeps its own.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    // 278 for the plot, 2 for the handle and 133 for the list make up the 413 pixels set below.
    Splitter->setSizes({413 - ListWidth - 2, ListWidth});
    setWidget(Splitter);
    resize(413, 261);

    UseFallbackFont(this);
    // The icon's index is the species' index; RefreshGraph relies on this order when it appends
    // and looks up icons.
    for (int32_t i = 0; i < env.SpeciesCount(); ++i)
        OrgAmountImages.append(QIcon(QPixmap::fromImage(SpeciesSwatch(env.GetSpeciesColor(i)))));
    LastMaxCount = -10;
    LastCycle = -10;
}

void TGraphForm::RefreshGraph() {
    // Nothing is drawn while the window is hidden; showEvent catches up.
    if (!isVisible()) return;
    if (WaitForWorld) WaitForWorld();

    const QSize size = PictureSize();
    // A new image is made only when the size changes. DrawPopulationGraph writes 32-bit pixels, so
    // the format must stay a 32-bit one.
    if (GraphImage->Picture.size() != size)
        GraphImage->Picture = QImage(size, QImage::Format_RGB32);
    DrawPopulationGraph(GraphImage->Picture, Env, Scale());
    GraphImage->PictureChanged();
    // The same height and scale as in the drawing put the labels on the grid.
    ValueAxis->SetTicks(GraphValueTicks(Env.MaxCount(), size.height(), Scale()));
    std::vector<TGraphCycleTick> ticks = GraphCycleTicks(Env.Cycle, CycleLabelEvery);
    // GraphCycleTicks gives columns 0 to 1023; the axis needs pixels. At width 512 column 1023
    // becomes pixel 511, and at full width nothing changes.
    for (TGraphCycleTick& tick : ticks)
        tick.X = GraphFittedX(tick.X, size.width());
    CycleAxis->SetTicks(std::move(ticks));
    // Read after PictureChanged, since a new picture size can change the scroll range and with it
    // the position. The squeezed plot does not scroll.
    CycleAxis->SetOffset(WholeHistory() ? 0 : GraphScroll->horizontalScrollBar()->value());
    LastMaxCount = Env.MaxCount();
    LastCycle = Env.Cycle + 1;

    // A species appended while the window runs gets its picture here.
    for (int32_t i = int32_t(OrgAmountImages.size()); i < Env.SpeciesCount(); ++i)
        OrgAmountImages.append(QIcon(QPixmap::fromImage(SpeciesSwatch(Env.GetSpeciesColor(i)))));
    // Holds back repaints while the list is emptied and refilled. Any early return added below
    // would have to switch them on again.
    OrgAmountsView->setUpdatesEnabled(false);
    OrgAmountsView->clear();
    for (int32_t i = 0; i < Env.SpeciesCount(); ++i) {
        const int32_t count = Env.GetHistory(0, i);
        // Species with no organism now are left out, so a row's number is not the species' index;
        // the icon is taken by i.
        if (count == 0) continue;
        auto* item = new QTreeWidgetItem(OrgAmountsView);
        item->setText(0, QString::fromStdString(Env.GetSpeciesName(i)));
        item->setText(1, QString::number(count));
        item->setIcon(0, OrgAmountImages[i]);
    }
    // Columns grow to their texts (the list then scrolls), never shrink.
    const QAbstractItemView* view = OrgAmountsView;
    for (int c = 0; c < OrgAmountsView->columnCount(); ++c) {
        // Called through the base class because QTreeView declares sizeHintForColumn protected.
        const int fit =
            std::max(view->sizeHintForColumn(c), OrgAmountsView->header()->sectionSizeHint(c));
        if (OrgAmountsView->columnWidth(c) < fit) OrgAmountsView->setColumnWidth(c, fit);
    }
    // The list widens to show its columns whole (a count of millions).
    int columns = 2 * OrgAmountsView->frameWidth();
    for (int c = 0; c < OrgAmountsView->columnCount(); ++c)
        columns += OrgAmountsView->columnWidth(c);
    if (OrgAmountsView->verticalScrollBar()->isVisible())
        columns += OrgAmountsView->verticalScrollBar()->width();
    // The minimum only grows, so the list does not jump back when the counts get shorter.
    if (OrgAmountsView->minimumWidth() < columns) {
        OrgAmountsView->setMinimumWidth(columns);
        if (OrgAmountsView->width() < columns) {
            const QList<int> sizes = Splitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            // Takes the missing width from the plot: of 411 pixels, a list needing 160 leaves 251.
            // The plot keeps at least 1.
            Splitter->setSizes({std::max(1, total - columns), columns});
        }
    }
    OrgAmountsView->setUpdatesEnabled(true);
}

QSize TGraphForm::PictureSize() const {
    // At least one row, because a QImage of height 0 is a null image that cannot be painted on.
    const int height = std::max(1, GraphScroll->viewport()->height());
    if (!WholeHistory()) return {GraphWidth, height};
    // A viewport wider than 1024 pixels does not stretch the plot.
    return {std::clamp(GraphScroll->viewport()->width(), 1, int(GraphWidth)), height};
}

bool TGraphForm::WholeHistory() const {
    return WholeHistoryItem->isChecked();
}

void TGraphForm::FitWholeHistory(bool on) {
    // The scroll bar goes before the redraw because hiding it can make the viewport higher, and
    // PictureSize measures the viewport.
    GraphScroll->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    RefreshGraph();
    // Comes after RefreshGraph, which has to widen the picture to 1024 before there is a range to
    // scroll.
    if (!on) ScrollToNewest();
}

QWidget& TGraphForm::Shown() const {
    return *Splitter;
}

// The newest step is the rightmost column, so the bar's maximum shows it: a viewport 300 pixels
// wide scrolls to 724.
void TGraphForm::ScrollToNewest() {
    QScrollBar* bar = GraphScroll->horizontalScrollBar();
    bar->setValue(bar->maximum());
}

void TGraphForm::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    RefreshGraph();
    // Only the first showing jumps to the newest step; later ones keep the position the user left.
    // The refresh above must come first to give the scroll range.
    if (!ShownBefore) ScrollToNewest();
    ShownBefore = true;
}

bool TGraphForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GraphImage && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (WaitForWorld) WaitForWorld();
        // The position is relative to the image, not the viewport, so the scroll offset is already
        // in it. GraphFittedColumn undoes the squeeze.
        const QString tip =
            GraphColumnTip(Env, GraphFittedColumn(help->pos().x(), GraphImage->Picture.width()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, GraphImage);
        return true;
    }
    // Redraws only when the picture would get another size: a change of width alone does nothing
    // while the plot is 1024 wide. The event still goes on to the base class.
    if (watched == GraphScroll->viewport() && event->type() == QEvent::Resize &&
        GraphImage->Picture.size() != PictureSize())
        RefreshGraph();
    return QDockWidget::eventFilter(watched, event);
}

TGraphForm::~TGraphForm() = default;

TGraphScale TGraphForm::Scale() const {
    return LogScaleItem->isChecked() ? TGraphScale::Log : TGraphScale::Linear;
}

void TGraphForm::ExportHistory() {
    // Does nothing without a way to ask for the file, or when no name comes back. ExportHistoryTo
    // reports its own failure, so its result is not needed here.
    if (!AskHistoryFile) return;
    if (const std::optional<QString> fileName = AskHistoryFile()) ExportHistoryTo(*fileName);
}

bool TGraphForm::ExportHistoryTo(const QString& fileName) {
    std::ostringstream text;
    if (WaitForWorld) WaitForWorld();
    // The whole text is built in memory first, so its length can be checked against what the file
    // took.
    WriteHistoryCsv(text, Env);
    const std::string bytes = text.str();
    QSaveFile file(fileName);
    // commit runs only after every byte was accepted. Until then QSaveFile keeps the data in a
    // temporary file, so a failed export leaves an existing file as it was.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.commit())
        return true;
    ShowPlainMessage(this, QMessageBox::Critical, QStringLiteral("Graf"),
                     QString::fromUtf8("Historii nelze zapsat do souboru \"%1\": %2")
                         .arg(fileName, file.errorString()));
    return false;
}

void TGraphForm::LoadSettings(TRegistryEx& reg, const TSettingsContext& context) {
    const QRect main = context.MainBounds;
    TPlace at;
    at.Visible = reg.ReadBoolDef("GraphForm.Visible", false);
    const QSize size = frameGeometry().size().expandedTo(minimumSizeHint());
    // Proposes a place 50 pixels in from the main window's right edge and 420 below its top: for a
    // main window at 100, 1200 wide, and a 413-pixel graph, left is 837. Stored keys override each
    // part separately.
    const QPoint place = DefaultPlace(
        context, QPoint(main.left() + main.width() - size.width() - 50, main.top() + 420), size);
    const int left = reg.ReadIntegerDef("GraphForm.Left", place.x());
    const int top = reg.ReadIntegerDef("GraphForm.Top", place.y());
    at.Bounds = QRect(left, top, reg.ReadIntegerDef("GraphForm.Width", width()),
                      reg.ReadIntegerDef("GraphForm.Height", height()));
    at.Sized = true;
    LoadPlace(reg, context, "GraphForm", this, at, true, QString());
    const int listWidth = reg.ReadIntegerDef("GraphForm.OrgAmountsView.Width", 133);
    // Measured after LoadPlace has been given the bounds, because the split depends on the
    // window's width. With a splitter of 413 and a list of 133 the plot gets 278; a list stored
    // too wide still leaves it 1.
    const int total = Splitter->width() - Splitter->handleWidth();
    Splitter->setSizes({std::max(1, total - listWidth), listWidth});
    LogScaleItem->setChecked(reg.ReadBoolDef("GraphForm.LogScale", false));
    WholeHistoryItem->setChecked(reg.ReadBoolDef("GraphForm.WholeHistory", false));
    // Last, because switching the whole history on or off changes the picture's width and so the
    // scroll range.
    ScrollToNewest();
}

void TGraphForm::StoreSettings(TRegistryEx& reg, const QMainWindow* main) const {
    StorePlace(reg, "GraphForm", this, true);
    StoreDocking(reg, "GraphForm", main, this);
    // The names of these three keys must match those in LoadSettings, which otherwise falls back
    // to its defaults.
    reg.WriteInteger("GraphForm.OrgAmountsView.Width", OrgAmountsView->width());
    reg.WriteBool("GraphForm.LogScale", LogScaleItem->isChecked());
    reg.WriteBool("GraphForm.WholeHistory", WholeHistoryItem->isChecked());
}
