#include "ui/windows/GraphPicture.h"

#include "core/base/ZymError.h"
#include "render/WorldPicture.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

void SaveGraphPicture(QWidget& plot, const QString& path, QWidget* pixels) {
    if (path.endsWith(".png", Qt::CaseInsensitive)) {
        SavePngFile(plot.grab().toImage(), path.toStdString());
        return;
    }
    if (!path.endsWith(".svg", Qt::CaseInsensitive))
        throw EZymError("Obrázek grafu \"" + path.toStdString() +
                        "\" musí mít příponu .png nebo .svg.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EZymError("Obrázek grafu \"" + path.toStdString() +
                        "\" nelze zapsat: " + file.errorString().toStdString() + ".");
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(plot.size());
        svg.setViewBox(QRect(QPoint(0, 0), plot.size()));
        svg.setTitle(QString::fromUtf8("Graf"));
        QPainter painter(&svg);
        plot.render(&painter);
        // A scrolled image does not come through the SVG engine as shown (it
        // is drawn whole, not cut to the scroll position): its pixels as on
        // the screen go over it.
        if (pixels) painter.drawPixmap(pixels->mapTo(&plot, QPoint(0, 0)), pixels->grab());
    }
    if (!file.commit())
        throw EZymError("Obrázek grafu \"" + path.toStdString() +
                        "\" nelze zapsat: " + file.errorString().toStdString() + ".");
}
