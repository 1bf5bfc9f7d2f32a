/*
 * Turns a world into pixels in memory: a frame is captured from the environment, composed into a
 * QImage, then either copied out as packed RGB or encoded as PNG. The caller of ComposeRgb owns
 * the buffer and must size it beforehand from PictureSize at the same scale.
 */
#include "python/PictureBytes.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "render/WorldFrame.h"
#include "render/WorldPicture.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

QImage Compose(const TEnv& env, int32_t scale) {
    TWorldFrame frame;
    frame.Capture(env);
    TViewComposer composer;
    QImage picture;
    ComposeWorldPicture(frame, scale, DefaultPictureLayers, QImage(), composer, picture);
    return picture;
}

} // namespace

void PictureSize(const TEnv& env, int32_t scale, int32_t& width, int32_t& height) {
    // The product is formed in 64 bits, so a large scale cannot wrap round and pass the limit.
    if (int64_t(env.Width) * scale > MaxPictureSide || int64_t(env.Height) * scale > MaxPictureSide)
        throw EZymError("Obrázek by měl stranu větší než " + std::to_string(MaxPictureSide) +
                        " bodů.");
    width = env.Width * scale;
    height = env.Height * scale;
}

void ComposeRgb(const TEnv& env, int32_t scale, uint8_t* rgb) {
    const QImage picture = Compose(env, scale).convertToFormat(QImage::Format_RGB888);
    // QImage pads scan lines to a multiple of four bytes, so rows are copied one by one: 5 pixels
    // fill 15 bytes of a 16-byte line.
    const size_t row = size_t(picture.width()) * 3;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(rgb + row * size_t(y), picture.constScanLine(y), row);
}

std::string ComposePng(const TEnv& env, int32_t scale) {
    const QImage picture = Compose(env, scale);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        throw EZymError("Obrázek nelze zakódovat: " + writer.errorString().toStdString() + ".");
    return buffer.data().toStdString();
}
