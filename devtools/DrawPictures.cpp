// Draws the program's own pictures into the folder given as the only
// argument: the background shown where the food layer is hidden, the splash
// picture, the program icon, the tool bar icons and the five mouse cursors.
// The results are committed beside this file; rebuild them with
//   cmake --build <build> --target zym_draw_pictures
//   QT_QPA_PLATFORM=offscreen <build>/zym_draw_pictures ui/resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Save puts this in front of every name, so main sets it before drawing the first picture.
QString OutDir;

// Writes PNG whatever the name says. QImage::save creates no folders, so the target folder must
// exist already. A failed write ends the whole program with status 1, leaving the pictures saved
// before it in place.
void Save(const QImage& image, const QString& name) {
    QString path = OutDir + "/" + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// 256 x 256, one pixel a cell: a dim culture dish, darker towards the rim,
// with a faint grain so that an empty world still reads as ground.
QImage Background() {
    QImage image(256, 256, QImage::Format_RGB32);
    // A fixed seed, so running the tool again gives the same grain and the committed picture does
    // not change for nothing.
    QRandomGenerator random(0x5A4D);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // 127.5 lies between the two middle pixels, which keeps the dish symmetric. At a
            // corner dx and dy are about 0.996, their squares add up to 1.98, min caps that at 1,
            // and shade is 0.65.
            double dx = (x - 127.5) / 128.0, dy = (y - 127.5) / 128.0;
            double shade = 1.0 - 0.35 * std::min(1.0, dx * dx + dy * dy);
            // bounded(9) gives 0..8, so the grain is -4..4. One value serves all three channels
            // and changes the brightness by the same step in each; separate values would give
            // coloured noise.
            int grain = int(random.bounded(9)) - 4;
            int r = int(28 * shade) + grain;
            int g = int(46 * shade) + grain;
            int b = int(58 * shade) + grain;
            // With these colours the channels stay between 14 (red at a corner, 18 - 4) and 62
            // (blue in the middle, 58 + 4). The clamp matters only if the colours or the grain are
            // changed.
            image.setPixel(
                x, y, qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
        }
    return image;
}

// Draws a shaded disc whose light spot sits a third of the radius up and to the left, as if lit
// from there. The farthest rim point is about 1.47 radii from that spot, beyond the gradient's
// 1.3, and simply keeps the darkest colour. The painter is left with this brush and pen, so
// callers set their own afterwards.
void Cell(QPainter& p, QPointF centre, double radius, QColor colour) {
    QRadialGradient gradient(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    gradient.setColorAt(0, colour.lighter(160));
    gradient.setColorAt(1, colour.darker(140));
    p.setBrush(gradient);
    p.setPen(QPen(QColor(0, 0, 0, 160), 1.2));
    p.drawEllipse(centre, radius, radius);
}

// 400 x 240: dark ground with food glowing yellow, a few cells, the name.
// The bottom strip stays dark for the white progress text.
QImage Splash() {
    QImage image(400, 240, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, 240);
    ground.setColorAt(0, QColor(18, 34, 44));
    ground.setColorAt(1, QColor(6, 10, 14));
    p.fillRect(image.rect(), ground);

    QRandomGenerator random(0x2B1);
    for (int i = 0; i < 70; ++i) {
        QPointF c(random.bounded(400), random.bounded(190));
        double r = 6 + random.bounded(22);
        // Both stops have the same colour and differ only in alpha, 70 to 0, so each glow fades
        // out without an edge and overlapping ones add up to brighter patches.
        QRadialGradient food(c, r);
        food.setColorAt(0, QColor(200, 190, 40, 70));
        food.setColorAt(1, QColor(200, 190, 40, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(food);
        p.drawEllipse(c, r, r);
    }
    const QColor colours[] = {QColor(0, 160, 0), QColor(230, 70, 60), QColor(60, 120, 230),
                              QColor(220, 200, 40)};
    for (int i = 0; i < 26; ++i) {
        // Centres reach y 189 and radii 10, so a cell ends near y 199, above the line at 204.
        QPointF c(random.bounded(400), 20 + random.bounded(170));
        // Keeps the area of the name free. A skipped cell is not replaced, so fewer than 26 may
        // appear, and it draws no radius from the generator, which shifts the values all later
        // cells get.
        if (c.x() > 70 && c.x() < 330 && c.y() > 60 && c.y() < 150) continue;
        Cell(p, c, 3 + random.bounded(8), colours[i % 4]);
    }
    // A cell in the middle of dividing, left of the name.
    Cell(p, QPointF(70, 104), 16, QColor(0, 170, 0));
    // The centres are about 23.4 apart and the radii add up to 27, so the two discs overlap and
    // look like one cell pinching off another.
    Cell(p, QPointF(92, 96), 11, QColor(0, 170, 0));

    QFont title("DejaVu Sans", 40, QFont::Bold);
    p.setFont(title);
    // The name is drawn twice: first a translucent black shadow, then the light text two pixels up
    // and to the left. The other order would put the shadow on top.
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(QRect(112, 66, 280, 64), Qt::AlignLeft | Qt::AlignVCenter, "Zymora");
    p.setPen(QColor(236, 240, 200));
    p.drawText(QRect(110, 64, 280, 64), Qt::AlignLeft | Qt::AlignVCenter, "Zymora");
    QFont sub("DejaVu Sans", 10);
    p.setFont(sub);
    p.setPen(QColor(170, 200, 190));
    p.drawText(QRect(112, 122, 280, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("simulátor umělého života"));
    p.setPen(QColor(60, 80, 90));
    p.drawLine(20, 204, 380, 204);
    return image;
}

// The program icon: a green cell dividing, on a dark rounded square.
QImage Icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is given on a 64 x 64 grid and scaled to the wanted size. For size 16 the
    // factor is 0.25, so the large cell's radius of 16 becomes 4 pixels.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 38, 50));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(120, 110, 20));
    p.drawEllipse(QPointF(44, 46), 10, 8);
    Cell(p, QPointF(26, 30), 16, QColor(0, 170, 0));
    Cell(p, QPointF(44, 22), 10, QColor(0, 170, 0));
    return image;
}

// --- 16 x 16 tool bar icons -------------------------------------------------

QImage Canvas16(QPainter& p, QImage& image) {
    // The painter must not be active here, because the image it paints on is replaced. Callers
    // therefore end it after each icon. begin also resets pen, brush and transform, so nothing
    // carries over from the icon before.
    image = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    return image;
}

void Page(QPainter& p) {
    QPainterPath page;
    // Half coordinates keep thin lines sharp under antialiasing: a pen 1 wide centred on x = 3.5
    // covers exactly column 3, while one centred on 3 would smear over two columns.
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // These two lines draw the folded corner inside the slanted edge.
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void Magnifier(QPainter& p, bool plus) {
    p.setPen(QPen(QColor(60, 60, 60), 1.6));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(QColor(90, 60, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
    // The lens reaches about (9.7, 9.7) on the diagonal, so the thick handle starting at (10, 10)
    // touches its rim.
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(QColor(30, 30, 30), 1.4));
    // The horizontal bar alone is the minus sign; plus only adds the upright one.
    p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (plus) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// Each icon goes through the same round: Canvas16, drawing, end, Save. The painter is ended before
// Save so that the picture is complete and the shared image is free for the next round.
void ToolbarIcons() {
    QImage image;
    QPainter p;

    Canvas16(p, image);
    Page(p);
    p.setPen(QPen(QColor(230, 170, 0), 1.4));
    p.drawLine(QPointF(12, 9), QPointF(12, 15));
    p.drawLine(QPointF(9, 12), QPointF(15, 12));
    p.end();
    Save(image, "icons/new.png");

    Canvas16(p, image);
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1.5, 4.5, 12, 9));
    p.setBrush(QColor(250, 220, 120));
    QPolygonF lid({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
    // Drawn over the folder's back and leaning two pixels past its right edge, so the folder looks
    // open.
    p.drawPolygon(lid);
    p.end();
    Save(image, "icons/open.png");

    Canvas16(p, image);
    p.setPen(QPen(QColor(30, 40, 90), 1));
    p.setBrush(QColor(70, 100, 190));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.end();
    Save(image, "icons/save.png");

    Canvas16(p, image);
    Magnifier(p, true);
    p.end();
    Save(image, "icons/zoom-in.png");

    Canvas16(p, image);
    Magnifier(p, false);
    p.end();
    Save(image, "icons/zoom-out.png");

    // Layers: food (yellow ground), chemicals (pale blots), organisms (discs).
    Canvas16(p, image);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Gives 90, 130, 170 or 210, the same along each diagonal. Square (3, 2) has (3 + 2) %
            // 4 = 1 and so 130.
            int v = 90 + 40 * ((x + y) % 4);
            p.fillRect(QRectF(1 + 3.5 * x, 1 + 3.5 * y, 3.5, 3.5), QColor(v, v, 0));
        }
    p.end();
    Save(image, "icons/food.png");

    Canvas16(p, image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 160, 235));
    p.drawEllipse(QPointF(5.5, 6), 4.5, 4.5);
    p.setBrush(QColor(200, 150, 190));
    p.drawEllipse(QPointF(11, 10.5), 4, 4);
    p.end();
    Save(image, "icons/chem.png");

    Canvas16(p, image);
    // The same two centres as in the chemicals icon; the second disc slightly covers the first.
    Cell(p, QPointF(5.5, 6), 4, QColor(0, 160, 0));
    Cell(p, QPointF(11, 10.5), 3.5, QColor(220, 60, 50));
    p.end();
    Save(image, "icons/orgs.png");

    // Windows: tools (a brush), map (a framed grid), graph, information.
    Canvas16(p, image);
    p.setPen(QPen(QColor(110, 70, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.5, 2.5), QPointF(7.5, 8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 180, 0));
    p.drawEllipse(QPointF(5, 11), 3.4, 3.4);
    p.end();
    Save(image, "icons/tools.png");

    Canvas16(p, image);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(10, 20, 10));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 200, 0));
    p.drawRect(QRectF(4, 5, 1.5, 1.5));
    p.drawRect(QRectF(10, 4, 1.5, 1.5));
    p.drawRect(QRectF(7, 10, 1.5, 1.5));
    p.setPen(QPen(Qt::white, 1));
    // Without this the frame would be filled with the green brush and hide the dot inside it.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 3.5, 6, 5));
    p.end();
    Save(image, "icons/map.png");

    Canvas16(p, image);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
    p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
    p.setPen(QPen(QColor(0, 150, 0), 1.5));
    // y grows downwards, so going from 12 to 3 is a rising curve.
    p.drawPolyline(QPolygonF({{2, 12}, {5, 9}, {8, 10}, {11, 5}, {14, 3}}));
    p.setPen(QPen(QColor(210, 60, 50), 1.5));
    p.drawPolyline(QPolygonF({{2, 13}, {5, 12}, {8, 13}, {11, 11}, {14, 12}}));
    p.end();
    Save(image, "icons/graph.png");

    Canvas16(p, image);
    p.setPen(QPen(QColor(30, 60, 140), 1));
    p.setBrush(QColor(70, 120, 210));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.8), 1.2, 1.2);
    p.drawRect(QRectF(7, 7, 2, 5.5));
    p.end();
    Save(image, "icons/info.png");

    // Simulation: start (a triangle), one step (a triangle and a bar).
    Canvas16(p, image);
    p.setPen(QPen(QColor(0, 90, 0), 1));
    p.setBrush(QColor(40, 170, 40));
    p.drawPolygon(QPolygonF({{4, 2}, {14, 8}, {4, 14}}));
    p.end();
    Save(image, "icons/start.png");

    Canvas16(p, image);
    p.setPen(QPen(QColor(0, 60, 120), 1));
    p.setBrush(QColor(50, 120, 200));
    p.drawPolygon(QPolygonF({{2, 2}, {11, 8}, {2, 14}}));
    // The bar starts half a pixel right of the triangle's tip and keeps its pen and brush.
    p.drawRect(QRectF(11.5, 2.5, 2.5, 11));
    p.end();
    Save(image, "icons/step.png");
}

// --- cursors: 32 x 32, black and white with transparency, no smoothing -----

QImage CursorCanvas(QPainter& p, QImage& image) {
    // Antialiasing stays off, so edge pixels are either fully painted or fully transparent, with
    // no grey fringe. As with Canvas16, the painter must have been ended before the image is
    // replaced.
    image = QImage(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    p.begin(&image);
    return image;
}

// The standard arrow with its tip at (0, 0).
void Arrow(QPainter& p) {
    // The tip is at the painter's origin, so a caller moves the arrow by translating first.
    QPolygon arrow({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

void Cursors() {
    QImage image;
    QPainter p;

    // An open hand, palm centred on the hot spot (16, 15).
    CursorCanvas(p, image);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(9, 12, 14, 13), 4, 4);
    // The outer fingers start two pixels lower and are two shorter, so all four end at the same
    // height: 5 + 11 and 3 + 13 are both 16. From the third finger on, x shifts by one more pixel,
    // giving 9, 12, 16 and 19, which parts the middle two.
    for (int f = 0; f < 4; ++f)
        p.drawRoundedRect(QRect(9 + 3 * f + (f > 1 ? 1 : 0), 3 + (f == 0 || f == 3 ? 2 : 0), 3,
                                13 - (f == 0 || f == 3 ? 2 : 0)),
                          1, 1);
    p.drawRoundedRect(QRect(4, 14, 7, 3), 1, 1);
    p.setPen(Qt::white);
    p.drawLine(10, 13, 21, 13);
    p.end();
    Save(image, "cursors/draghand.png");

    // An eyedropper lying from the upper right down to its tip at (9, 21).
    CursorCanvas(p, image);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({{9, 21}, {10, 18}, {19, 9}, {21, 11}, {12, 20}}));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({{18, 6}, {21, 3}, {25, 4}, {26, 8}, {23, 11}}));
    // A collar across the joint, at right angles to the tube.
    p.drawLine(17, 8, 22, 13);
    p.end();
    Save(image, "cursors/dropper.png");

    // Arrow (tip one pixel in, at (1, 1)) with a paint brush below right.
    CursorCanvas(p, image);
    p.translate(1, 1);
    Arrow(p);
    // Only the arrow is shifted; the brush below is given in plain canvas coordinates.
    p.resetTransform();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({{27, 12}, {29, 14}, {20, 23}, {18, 21}}));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({{17, 22}, {19, 24}, {16, 29}, {12, 30}, {13, 26}}));
    p.end();
    Save(image, "cursors/editmap.png");

    // Arrow with three cells and a plus sign.
    CursorCanvas(p, image);
    Arrow(p);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(14, 17, 7, 7));
    p.drawEllipse(QRect(20, 20, 6, 6));
    p.drawEllipse(QRect(15, 23, 6, 6));
    p.setBrush(Qt::black);
    // A pen of one pixel widens each rectangle by one, so both bars come out 8 long and 2 thick,
    // crossing in their middles.
    p.drawRect(QRect(26, 12, 1, 7));
    p.drawRect(QRect(23, 15, 7, 1));
    p.end();
    Save(image, "cursors/addorg.png");

    // Arrow with a skull above crossed bones.
    CursorCanvas(p, image);
    Arrow(p);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(16, 12, 11, 10));
    p.drawRect(QRect(18, 21, 7, 3));
    p.setBrush(Qt::black);
    p.drawRect(QRect(18, 16, 2, 2));
    p.drawRect(QRect(23, 16, 2, 2));
    p.drawPoint(21, 19);
    // The thicker pen makes the bones; they cross at (21.5, 27.5), just below the jaw.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(14, 25, 29, 30);
    p.drawLine(14, 30, 29, 25);
    p.end();
    Save(image, "cursors/masskill.png");
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before any text is drawn, since Qt's fonts need it. It also takes Qt's own
    // options out of argc and argv, so the check below counts only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zym_draw_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder is already there. A folder that could not be made shows
    // up when Save fails to write into it.
    QDir().mkpath(OutDir + "/icons");
    QDir().mkpath(OutDir + "/cursors");
    Save(Background(), "bgbitmap.png");
    Save(Splash(), "splash.png");
    // Each size is drawn afresh from the shapes, which keeps edges cleaner than shrinking the
    // largest picture.
    Save(Icon(64), "zymora-64.png");
    Save(Icon(32), "zymora-32.png");
    Save(Icon(16), "zymora-16.png");
    ToolbarIcons();
    Cursors();
    return 0;
}
