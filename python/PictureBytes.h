// The world as a picture for Python: drawn like the runner's --png (the
// window's frame composer with the default layers, food and organisms), as
// RGB bytes or as a PNG file's bytes. The only part of the module that uses
// Qt (Gui, through render/); called on the world's own thread.
#pragma once

#include <cstdint>
#include <string>

class TEnv;

// Width and height of the picture of `env` at `scale` pixels per cell side.
// Raises EZymError when a side would pass the largest picture side.
void PictureSize(const TEnv& env, int32_t scale, int32_t& width, int32_t& height);

// Writes the picture into `rgb`, width * height * 3 bytes, row by row.
void ComposeRgb(const TEnv& env, int32_t scale, uint8_t* rgb);

// The picture as the bytes of a PNG file, encoded as the runner's --png.
std::string ComposePng(const TEnv& env, int32_t scale);
