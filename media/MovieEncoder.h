// Writes a movie of RGB32 frames through FFmpeg's libraries: H.264 in an MP4
// file or VP9 in a WebM file, chosen by the file name's extension (.mp4,
// .webm; any case). Frames are pixels of 32 bits, 0xFFRRGGBB in memory order
// of a little-endian machine (QImage's RGB32), all of one size. An odd width
// or height is padded with a black column or row, as 4:2:0 video needs even
// sizes. Qt-free.
//
// Not thread-safe: one thread at a time feeds it (TMovieRecorder's encoder
// thread, or the caller directly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TMovieEncoder {
public:
    // Opens `path` for frames of width x height pixels (1..8192 each) shown
    // at `fps` frames per second. Raises EZymError with a Czech message when
    // the extension is neither .mp4 nor .webm, the encoder is missing or the
    // file cannot be written; no file is left behind then.
    TMovieEncoder(const std::string& path, int32_t width, int32_t height, int32_t fps);
    // Without Finish the unfinished file is closed and removed.
    ~TMovieEncoder();
    TMovieEncoder(const TMovieEncoder&) = delete;
    TMovieEncoder& operator=(const TMovieEncoder&) = delete;

    // Encodes one frame: `height` rows of `width` pixels, row y at
    // pixels + y * strideBytes bytes. Raises EZymError on an encoder or write
    // error.
    void AddFrame(const uint32_t* pixels, ptrdiff_t strideBytes);
    // Drains the encoder and completes the file; raises EZymError when it
    // cannot be written (the file is then removed). Once only.
    void Finish();

    int64_t Frames() const { return FrameCount; }
    int32_t Width() const { return FrameWidth; }
    int32_t Height() const { return FrameHeight; }

    // True when `path` ends in an extension this encoder writes (header-only,
    // so that option parsers need not link FFmpeg).
    static bool KnownExtension(const std::string& path) {
        auto ends = [&](const char* tail) {
            const size_t n = std::char_traits<char>::length(tail);
            if (path.size() <= n) return false;
            for (size_t i = 0; i < n; ++i) {
                const char c = path[path.size() - n + i];
                if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != tail[i]) return false;
            }
            return true;
        };
        return ends(".mp4") || ends(".webm");
    }

private:
    struct TState;
    void Drain(); // writes the packets the encoder has ready
    void Abandon();

    std::unique_ptr<TState> State;
    std::string Path;
    int32_t FrameWidth = 0;
    int32_t FrameHeight = 0;
    int64_t FrameCount = 0;
    bool Finished = false;
};
