// The sweep plot drawn with Qt's painter: to an SVG through Qt SVG's
// generator or to a PNG through an image. Needs a QGuiApplication for fonts;
// one is made on the offscreen platform when the program has none.
#include "cli/sweep/SweepPlotData.h"

#include "core/base/ZymError.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int PanelWidth = 460, PanelHeight = 340, Margin = 16, TitleHeight = 34, LegendHeight = 30;
const char PlotTitle[] = "Průměrný počet organismů podle kroku (pás: nejmenší až největší počet)";

// Sized in pixels, so the width DrawSweepPlot measures for the title is the width DrawAll draws,
// with no dependence on a device's resolution.
QFont TitleFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

constexpr int MaxColumns = 6;

// Panels in rows of up to four side by side; more wrap into a grid about as
// many columns wide as it has rows, at most MaxColumns.
int Columns(const TSweepPlotData& data) {
    // No panels count as one, so the width stays positive and Rows never divides by zero. Five
    // panels give ceil(2.24) = 3 columns; 40 would give 7 and are held at 6.
    const int n = std::max(1, int(data.Panels.size()));
    if (n <= 4) return n;
    return std::min(MaxColumns, int(std::ceil(std::sqrt(double(n)))));
}

// Rounds up so that a partly filled last row still gets its height: 5 panels in 3 columns give (5
// + 2) / 3 = 2 rows.
int Rows(const TSweepPlotData& data) {
    const int n = std::max(1, int(data.Panels.size()));
    return (n + Columns(data) - 1) / Columns(data);
}

// The picture is wider when the title needs it.
int PanelsWidth(const TSweepPlotData& data) {
    // One margin before the first panel and one after each: four columns take 16 + 4 * 476 = 1920
    // pixels.
    return Margin + Columns(data) * (PanelWidth + Margin);
}

// Red sits in the lowest byte, the reverse of QRgb, so the value can't be passed to QColor as it
// is: 0x00FF8000 is red 0, green 128, blue 255.
QColor ColorOf(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A round step for about `ticks` divisions of 0..max.
double NiceStep(double max, int ticks) {
    // `max` must be above zero, or the logarithm has no finite value. For 237 and 5 ticks raw is
    // 47.4 and power 10, so 1 and 2 are too small and the step is 50.
    double raw = max / ticks;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * power) return f * power;
    // Reached only if rounding in log10 or pow leaves raw just above ten times the power.
    return 10 * power;
}

// Draws one panel inside `box`: title, grid, axis texts, frame, then the curves. The caller passes
// the same maxCount and maxStep for every panel, so heights and lengths can be compared between
// panels; both must be above zero, as the mappings divide by them.
void DrawPanel(QPainter& p, const TPlotPanel& panel, const QRectF& box, double maxCount,
               int64_t maxStep) {
    const QFontMetrics fm(p.font());
    // Left: the value axis' label (turned) and its numbers; below: the step numbers and label.
    const QRectF plot = box.adjusted(fm.height() + fm.horizontalAdvance("00000") + 14,
                                     fm.height() + 8, -8, -(2 * fm.height() + 10));
    // These two map data to picture coordinates. Qt's y grows downwards, so counts are subtracted
    // from the bottom edge: 0 lies on it and maxCount on the top edge.
    auto x = [&](double step) { return plot.left() + step / double(maxStep) * plot.width(); };
    auto y = [&](double count) { return plot.bottom() - count / maxCount * plot.height(); };

    p.setPen(Qt::black);
    QString title = QString::fromStdString(panel.Title);
    if (!title.isEmpty()) title += "  ";
    title += QString("(běhů: %1)").arg(panel.Runs);
    p.drawText(QRectF(plot.left(), box.top(), plot.width(), fm.height() + 4), Qt::AlignCenter,
               title);

    const double countStep = NiceStep(maxCount, 5), stepStep = NiceStep(double(maxStep), 4);
    p.setPen(QColor(225, 225, 225));
    // The small allowance keeps the line at maxCount when repeated addition of a fractional step
    // ends slightly above it.
    for (double c = 0; c <= maxCount + 1e-9; c += countStep)
        p.drawLine(QPointF(plot.left(), y(c)), QPointF(plot.right(), y(c)));
    p.setPen(Qt::black);
    for (double c = 0; c <= maxCount + 1e-9; c += countStep)
        p.drawText(
            QRectF(box.left(), y(c) - fm.height() / 2.0, plot.left() - box.left() - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(c));
    for (double s = 0; s <= double(maxStep) + 1e-9; s += stepStep)
        p.drawText(QRectF(x(s) - 40, plot.bottom() + 4, 80, fm.height()), Qt::AlignCenter,
                   QString::number(s));
    p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 6, plot.width(), fm.height()),
               Qt::AlignCenter, "krok");
    // Moves the origin to the left edge at mid-height and turns it, so the text runs upwards and
    // the rectangle's width is the plot's height. Without the restore everything drawn later would
    // be turned too.
    p.save();
    p.translate(box.left() + 2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter,
               "počet organismů");
    p.restore();
    p.drawRect(plot);

    // Clips the curves to the frame, with one pixel to spare for lines that run along the edge.
    // The restore lifts the clip, which would otherwise hide the next panels and the legend.
    p.save();
    p.setClipRect(plot.adjusted(-1, -1, 1, 1));
    for (const auto& s : panel.Series) {
        QColor colour = ColorOf(s.Color);
        // The band is one closed outline: along the highest counts from left to right, then back
        // along the lowest. High, Low and Mean are indexed by the positions of Steps, so each
        // needs at least as many entries.
        QPolygonF band;
        for (size_t i = 0; i < s.Steps.size(); ++i)
            band << QPointF(x(double(s.Steps[i])), y(s.High[i]));
        // The test decrements an unsigned index, so the body sees size - 1 down to 0 and an empty
        // series runs no pass.
        for (size_t i = s.Steps.size(); i-- > 0;)
            band << QPointF(x(double(s.Steps[i])), y(s.Low[i]));
        QColor fill = colour;
        // Mostly transparent (60 of 255), so grid lines and the bands of other species show
        // through.
        fill.setAlpha(60);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(band);
        QPolygonF mean;
        for (size_t i = 0; i < s.Steps.size(); ++i)
            mean << QPointF(x(double(s.Steps[i])), y(s.Mean[i]));
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(mean);
    }
    p.restore();
}

// Draws the whole picture on either device. The scales and the legend are gathered over all panels
// first, because every panel needs the common maxima.
void DrawAll(QPainter& p, const TSweepPlotData& data, int width, int height) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, width, height), Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    p.setFont(font);

    // Starting from 1 keeps the scales above zero when there are no panels, no steps or only zero
    // counts.
    double maxCount = 1;
    int64_t maxStep = 1;
    std::vector<std::pair<std::string, uint32_t>> legend;
    for (const auto& panel : data.Panels)
        for (const auto& s : panel.Series) {
            for (double h : s.High)
                maxCount = std::max(maxCount, h);
            // Takes the last step as the largest, so Steps must be in ascending order.
            if (!s.Steps.empty()) maxStep = std::max(maxStep, s.Steps.back());
            // A species found in several panels gets one legend entry, with the colour of its
            // first series.
            if (std::none_of(legend.begin(), legend.end(),
                             [&](const auto& l) { return l.first == s.Species; }))
                legend.emplace_back(s.Species, s.Color);
        }
    // Rounds the top of the axis up to a whole number of steps: 37 has step 10 and becomes 40, so
    // the highest grid line meets the frame.
    maxCount = std::ceil(maxCount / NiceStep(maxCount, 5)) * NiceStep(maxCount, 5);

    p.setFont(TitleFont());
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, width, TitleHeight), Qt::AlignCenter, PlotTitle);
    p.setFont(font);
    // Centres the panels when the title has made the picture wider than they are.
    const double left = (width - PanelsWidth(data)) / 2;
    const int columns = Columns(data);
    for (size_t i = 0; i < data.Panels.size(); ++i)
        DrawPanel(p, data.Panels[i],
                  QRectF(left + Margin + double(int(i) % columns) * (PanelWidth + Margin),
                         TitleHeight + double(int(i) / columns) * PanelHeight, PanelWidth,
                         PanelHeight),
                  maxCount, maxStep);

    double lx = left + Margin + 60;
    const double ly = TitleHeight + Rows(data) * PanelHeight + 8;
    const QFontMetrics fm(font);
    for (const auto& [name, colour] : legend) {
        p.fillRect(QRectF(lx, ly + 4, 18, 10), ColorOf(colour));
        QString text = QString::fromStdString(name);
        // Text drawn at a point is placed by its baseline, hence the ascent added to the top of
        // the swatch.
        p.drawText(QPointF(lx + 24, ly + 4 + fm.ascent() - 1), text);
        lx += 24 + fm.horizontalAdvance(text) + 24;
    }
}

} // namespace

// Checks the extension, which is case-sensitive, before it touches Qt. It then makes sure an
// application exists, measures the picture and draws it through DrawAll.
void DrawSweepPlot(const TSweepPlotData& data, const std::string& file) {
    const bool svg = file.ends_with(".svg"), png = file.ends_with(".png");
    if (!svg && !png) throw EZymError("Obrázek \"" + file + "\" musí mít příponu .svg nebo .png.");
    // Declared before the painters and the image so that it is destroyed after them. It stays
    // empty when the program already has an application.
    std::unique_ptr<QGuiApplication> app;
    // QGuiApplication keeps references to argc and argv, which must stay valid as long as it
    // lives, so they are static.
    static int argc = 1;
    static char name[] = "zymora-cli";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The offscreen platform's notes (no runtime folder and the like)
        // mean nothing to a user who asked for a picture file.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // A platform chosen by the user in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Font metrics need the application, so this can't move above its creation.
    const int width = std::max(PanelsWidth(data),
                               QFontMetrics(TitleFont()).horizontalAdvance(PlotTitle) + 2 * Margin);
    const int height = TitleHeight + Rows(data) * PanelHeight + LegendHeight;
    const QString path = QString::fromStdString(file);
    bool written = false;
    if (svg) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(QSize(width, height));
        generator.setViewBox(QRect(0, 0, width, height));
        generator.setTitle("Zymora");
        QPainter painter;
        if (painter.begin(&generator)) {
            DrawAll(painter, data, width, height);
            written = painter.end();
        }
    } else {
        // The new image's pixels are uninitialised; the white fill at the start of DrawAll sets
        // them all.
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        DrawAll(painter, data, width, height);
        // Finishes painting before the image is read for saving.
        painter.end();
        written = image.save(path, "PNG");
    }
    if (!written) throw EZymError("Obrázek \"" + file + "\" nelze zapsat.");
}
