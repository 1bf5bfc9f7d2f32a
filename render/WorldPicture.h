// The whole world as one picture: every cell at `scale` pixels a side
// (Width * scale by Height * scale pixels, RGB32), drawn from a frame of the
// world by the view's composer with the given layers and no selection marker. Used for picture
// files and movie frames, in the window and the headless runner.
#pragma once

#include "render/ViewComposer.h"

#include <QImage>

#include <cstdint>
#include <string>

// The default layers of a new window's view: food and organisms.
inline constexpr int32_t DefaultPictureLayers = LayerFood | LayerOrgs;

// The largest picture side in pixels that a world picture may have.
inline constexpr int32_t MaxPictureSide = 16384;

// Composes the world into `target`, resizing it to the world's picture size
// when it differs (no allocation otherwise). `background` is the ground shown
// where the food layer is off (at least 256 x 256 pixels, RGB32); a null image
// stands for black. Raises EZymError when the picture would pass
// MaxPictureSide.
void ComposeWorldPicture(const TWorldFrame& frame, int32_t scale, int32_t layers,
                         const QImage& background, TViewComposer& composer, QImage& target);

// Writes `image` as a PNG file; raises EZymError with a Czech message when the
// file cannot be written (no partial file is left behind).
void SavePngFile(const QImage& image, const std::string& path);
