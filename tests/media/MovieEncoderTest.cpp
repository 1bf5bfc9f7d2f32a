// Movies written by TMovieEncoder in both encodings, decoded back through
// FFmpeg's libraries: codec, frame size and count per encoding and file kind,
// and the compact encoding's pixels against the frames given to it.
#include "media/MovieEncoder.h"

#include "tests/support/DecodedMovie.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Frame `i` of a moving picture in the colours of the world's pictures: one
// pixel wide stripes of red and blue (colour changing at every pixel, which
// half-resolution colour cannot hold), crossed by a black band that moves a
// pixel a frame.
std::vector<uint32_t> Picture(int width, int height, int i) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = (x + i) % 7 < 2 ? 0xFF000000u
                                                            : (x + y) % 2   ? 0xFFF71433u
                                                                            : 0xFF1E62F2u;
    return pixels;
}

// PSNR in dB over the R, G and B values of two pictures of one size.
double RgbPsnr(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const double d = double((a[i] >> shift) & 0xFF) - double((b[i] >> shift) & 0xFF);
            squares += d * d;
        }
    const double mse = squares / double(3 * a.size());
    return mse == 0 ? 100.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct TEncodingCase {
    EMovieEncoding Encoding;
    const char* File;
    const char* Codec;
    int Width, Height; // of the decoded frames, for pictures of 21 x 15
};

TEST(MovieEncoderTest, EachEncodingWritesItsCodecAtItsSize) {
    const TEncodingCase cases[] = {
        // Half-resolution colour: odd sizes padded to even ones.
        {EMovieEncoding::Live, "zive.mp4", "h264", 22, 16},
        {EMovieEncoding::Live, "zive.webm", "vp9", 22, 16},
        // Full colour resolution: the picture's own size, in either file.
        {EMovieEncoding::Compact, "male.mp4", "av1", 21, 15},
        {EMovieEncoding::Compact, "MALE.WEBM", "av1", 21, 15},
    };
    TTempDir dir;
    for (const TEncodingCase& c : cases) {
        const std::string path = (dir / c.File).string();
        TMovieEncoder encoder(path, 21, 15, 25, c.Encoding);
        for (int i = 0; i < 6; ++i)
            encoder.AddFrame(Picture(21, 15, i).data(), 21 * 4);
        encoder.Finish();
        const TDecodedMovie movie = DecodeMovie(path);
        EXPECT_EQ(movie.Codec, c.Codec) << c.File;
        EXPECT_EQ(movie.Width, c.Width) << c.File;
        EXPECT_EQ(movie.Height, c.Height) << c.File;
        EXPECT_EQ(movie.Frames.size(), 6u) << c.File << ": every frame, none held back";
    }
}

TEST(MovieEncoderTest, CompactEncodingKeepsColourAtEveryPixel) {
    TTempDir dir;
    const std::string path = (dir / "barvy.mp4").string();
    constexpr int Width = 64, Height = 48, Frames = 10;
    TMovieEncoder encoder(path, Width, Height, 25, EMovieEncoding::Compact);
    for (int i = 0; i < Frames; ++i)
        encoder.AddFrame(Picture(Width, Height, i).data(), Width * 4);
    encoder.Finish();
    const TDecodedMovie movie = DecodeMovie(path);
    ASSERT_EQ(movie.Frames.size(), size_t(Frames));
    ASSERT_EQ(movie.Width, Width);
    // Channels in the wrong order, a YUV matrix read as RGB or colour at half
    // resolution all fall far below this.
    for (int i = 0; i < Frames; ++i)
        EXPECT_GE(RgbPsnr(movie.Frames[size_t(i)], Picture(Width, Height, i)), 35.0)
            << "frame " << i;
}

} // namespace
