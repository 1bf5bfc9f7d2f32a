// A movie file read back through FFmpeg's libraries, as a player would:
// the video stream's codec, frame size and every frame's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TDecodedMovie {
    std::string Codec; // FFmpeg's short name ("h264", "vp9", "av1"); empty: not opened
    int Width = 0;
    int Height = 0;
    // Every frame as 0xFFRRGGBB pixels, rows without padding, converted
    // point by point (no filtering) from the decoder's format.
    std::vector<std::vector<uint32_t>> Frames;
};

// Decodes the first video stream of `path` to its end, flushing the decoder,
// so frames an encoder held back count too.
TDecodedMovie DecodeMovie(const std::string& path);
