// The runner's pictures as a user gets them: the PNG of the world after the
// last step read back as an image, and movies decoded back through FFmpeg's
// libraries (codec, frame size, every frame).
#include "tests/support/DecodedMovie.h"
#include "tests/support/RunCli.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Has the program write pictures and movies into a temporary folder, then decodes them and
// compares sizes, pixels and frame counts with values worked out from the world size, scale and
// steps. Still pictures are checked by comparing two worlds of the same seed, one empty and one
// with an organism. Movies go through a table of cases. The last test checks that refused requests
// give the right status and leave the folder empty.
const std::string OrgDir = ZYM_CLI_ORG_DIR; // the example species

TEST(RunPicturesTest, PngShowsTheWorldAfterTheLastStepAtItsScale) {
    TTempDir dir;
    // Runs the program with fixed arguments plus the given ones and loads the result. A failed run
    // is noted with EXPECT, since ASSERT cannot be used in a function that returns a value.
    auto picture = [&](const std::string& name, std::vector<std::string> adds) {
        const std::string png = (dir / name).string();
        std::vector<std::string> args = {"run",  "--org-dir",   OrgDir, "--size",
                                         "12x7", "--seed",      "3",    "--png",
                                         png,    "--png-scale", "6"};
        args.insert(args.end(), adds.begin(), adds.end());
        TProgramRun run = RunCli(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return QImage(QString::fromStdString(png));
    };
    const QImage empty = picture("prazdny.png", {});
    const QImage one = picture("lovec.png", {"--add", "Lovec:9,5"});
    // 12 cells by 6 pixels is 72 and 7 by 6 is 42. An image that failed to load has size 0x0, so
    // the test stops here before it reads pixels.
    ASSERT_EQ(one.size(), QSize(72, 42));
    // The organism's disc at the centre of its cell; the ground elsewhere, one
    // colour block per cell.
    EXPECT_NE(one.pixel(9 * 6 + 3, 5 * 6 + 3), empty.pixel(9 * 6 + 3, 5 * 6 + 3));
    EXPECT_EQ(one.pixel(0, 0), empty.pixel(0, 0));
    // Pixels 0 to 5 belong to the first cell, so these are its opposite corners.
    EXPECT_EQ(one.pixel(0, 0), one.pixel(5, 5));
}

// The numbers are kept as text because they go straight onto the command line. An empty Every or
// Scale leaves that option out and so tests the program's default.
struct TMovieCase {
    const char* File;
    const char* Codec;
    const char* Size;
    const char* Steps;
    const char* Every;
    const char* Scale;
    int Width, Height, Frames;
};

class RunMovieTest : public testing::TestWithParam<TMovieCase> {};

TEST_P(RunMovieTest, DecodesBackFrameByFrame) {
    const TMovieCase& c = GetParam();
    TTempDir dir;
    const std::string movie = (dir / c.File).string();
    std::vector<std::string> args = {"run",    "--org-dir", OrgDir,  "--size",        c.Size,
                                     "--seed", "5",         "--add", "Vornik:1,1:20", "--steps",
                                     c.Steps,  "--movie",   movie};
    if (*c.Every) args.insert(args.end(), {"--every", c.Every});
    if (*c.Scale) args.insert(args.end(), {"--movie-scale", c.Scale});
    TProgramRun run = RunCli(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    TDecodedMovie decoded = DecodeMovie(movie);
    EXPECT_EQ(decoded.Codec, c.Codec);
    EXPECT_EQ(decoded.Width, c.Width);
    EXPECT_EQ(decoded.Height, c.Height);
    // The count is 1 + Steps / Every, rounded down: 10 steps with every third gives the start and
    // steps 3, 6 and 9, so 4 frames.
    EXPECT_EQ(int(decoded.Frames.size()), c.Frames) << "the start and every N-th step";
}

// The frame size is the world size times the scale, such as 16x12 at 4 giving 64x48. The last row
// also shows that the extension may be in upper case.
INSTANTIATE_TEST_SUITE_P(Movies, RunMovieTest,
                         testing::Values(
                             // Default scale 4; every step.
                             TMovieCase{"beh.mp4", "av1", "16x12", "9", "", "", 64, 48, 10},
                             // Odd picture sizes stay as they are (full colour
                             // resolution); every third step.
                             TMovieCase{"beh.webm", "av1", "7x5", "10", "3", "3", 21, 15, 4},
                             TMovieCase{"BEH.MP4", "av1", "9x9", "4", "2", "1", 9, 9, 3}));

TEST(RunPicturesTest, BadRequestsEndWithACzechMessageAndLeaveNoFile) {
    TTempDir dir;
    const std::string inMissing = (dir / "chybi" / "beh.mp4").string();
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        const char* Message;
    };
    // Status 2 goes with options that are wrong in themselves, status 1 with files that cannot be
    // written.
    const std::vector<TCase> cases = {
        {{"--movie", (dir / "beh.avi").string()}, 2, "SOUBOR.mp4 nebo SOUBOR.webm"},
        {{"--every", "2"}, 2, "jen spolu s --movie"},
        {{"--png-scale", "2"}, 2, "jen spolu s --png"},
        {{"--png", (dir / "a.png").string(), "--png-scale", "65"}, 2, "zvětšení obrázku"},
        {{"--movie", inMissing}, 1, "nelze zapsat"},
        {{"--png", (dir / "chybi" / "a.png").string()}, 1, "nelze zapsat"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"run", "--org-dir", OrgDir, "--size",
                                         "8x8", "--steps",   "2"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        TProgramRun run = RunCli(args);
        EXPECT_EQ(run.Status, c.Status) << c.Args[0];
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    // The cases share one folder, so a file left by any of them fails this check.
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "nothing half-written";
}

} // namespace
