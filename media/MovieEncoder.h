// Writes a movie of RGB32 frames through FFmpeg's libraries, in an MP4 or a
// WebM file chosen by the file name's extension (.mp4, .webm; any case), with
// one of two encodings (EMovieEncoding). Frames are pixels of 32 bits,
// 0xFFRRGGBB in memory order of a little-endian machine (QImage's RGB32), all
// of one size. Qt-free.
//
// Not thread-safe: one thread at a time feeds it (TMovieRecorder's encoder
// thread, or the caller directly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// How the frames are encoded.
enum class EMovieEncoding {
    // Keeps up with a running simulation (the window's recording): H.264 in
    // MP4 or VP9 in WebM at their fastest settings, colour at half resolution
    // (4:2:0; an odd width or height is padded with a black column or row),
    // no frame held back in the encoder. Played nearly everywhere.
    Live,
    // For a movie that nobody watches being made (the runner's --movie): AV1
    // in either file, the RGB pixels coded as they are (4:4:4 in AV1's High
    // profile, no colour conversion, any size) with the encoder's tools for
    // screen pictures (palettes, copies within the picture). For the README's
    // example a third of Live's bytes with far truer colour, for about 140
    // times Live's processor time (bench/media/movie_quality.sh); frames are
    // held back in the encoder until Finish. FFmpeg's AV1 decoders (dav1d,
    // libaom) play it; hardware decoders and some browsers do not.
    Compact,
};

class TMovieEncoder {
public:
    // Opens `path` for frames of width x height pixels (1..8192 each) shown
    // at `fps` frames per second. Raises EZymError with a Czech message when
    // the extension is neither .mp4 nor .webm, the encoder is missing or the
    // file cannot be written; no file is left behind then.
    TMovieEncoder(const std::string& path, int32_t width, int32_t height, int32_t fps,
                  EMovieEncoding encoding = EMovieEncoding::Live);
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
