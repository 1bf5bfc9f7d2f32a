/*
 * Renders a whole captured world into an image and writes images to disk as PNG. Composition
 * settles scale, size and ground before handing the full picture area to the composer; failures in
 * either function surface as EZymError.
 */
#include "render/WorldPicture.h"

#include "core/base/ZymError.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

void ComposeWorldPicture(const TWorldFrame& frame, int32_t scale, int32_t layers,
                         const QImage& background, TViewComposer& composer, QImage& target) {
    scale = TViewport::ClampScale(scale);
    // Uses the clamped scale, in 64 bits so the products cannot overflow before the limit check:
    // 300 cells at scale 64 make 19200 and are refused.
    const int64_t w = int64_t(frame.Width) * scale, h = int64_t(frame.Height) * scale;
    if (w > MaxPictureSide || h > MaxPictureSide)
        throw EZymError("Obrázek " + std::to_string(w) + " x " + std::to_string(h) +
                        " bodů je příliš velký (nejvýše " + std::to_string(MaxPictureSide) +
                        " bodů na stranu); zvolte menší zvětšení.");
    if (target.width() != w || target.height() != h || target.format() != QImage::Format_RGB32)
        target = QImage(int(w), int(h), QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, not by throwing; a zero-sized world also
    // ends here.
    if (target.isNull()) throw EZymError("Na obrázek není dost paměti.");
    static const QImage black = [] {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }();
    const QImage& ground = background.isNull() ? black : background;
    composer.Compose(frame, ground, scale, layers, nullptr, QRect(0, 0, int(w), int(h)), target);
}

void SavePngFile(const QImage& image, const std::string& path) {
    QSaveFile file(QString::fromStdString(path));
    QImageWriter writer(&file, "png");
    // Order matters: commit runs only after a complete write, and without it QSaveFile leaves an
    // existing file at the path untouched.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit())
        throw EZymError("Obrázek \"" + path +
                        "\" nelze zapsat: " + file.errorString().toStdString() + ".");
}
