// Compressed saves: one zlib stream that plain zlib inflates to exactly the
// body an uncompressed save writes, and no larger than zlib's level 9 makes it
// give or take five percent.
#include "FileTestKit.h"

#include "core/file/EnvFile.h"
#include "tests/support/WorldCheck.h"
#include "tests/support/WorldOptions.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

struct TWorldCase {
    const char* Name;
    std::function<std::unique_ptr<TEnv>()> Make;
};

// AddOrg recounts the food for every organism; a crowd is counted once.
std::unique_ptr<TEnv> Crowded(int32_t organisms) {
    auto env = MakeWorld("ab", 256, 256);
    Decorate(*env);
    for (int32_t i = 0; i < organisms; ++i) {
        TOrg* org = env->AddUserOrg(i % 3 ? "A" : "B", i % 256, (i / 256 * 7) % 256);
        org->Mass = uint8_t(1 + i % 200);
        org->Vacuole = uint8_t(i % 50);
        org->Energy = uint8_t(i % 90);
        org->Age = i % 1000;
        org->SetMemorySize(3);
        org->Memory[0] = i;
        org->Memory[1] = i * 31;
        org->Memory[2] = i % 5;
    }
    env->RecountFood();
    return env;
}

const TWorldCase Worlds[] = {
    {"EmptyWorldWithoutSpecies", [] { return MakeWorld("none", 1, 1); }},
    {"SmallWorld",
     [] {
         auto env = MakeWorld("ab", 5, 4);
         Decorate(*env);
         AddOrg(*env, "A", 1, 2, 3, 4, 5, {6, 7});
         AddOrg(*env, "B", 4, 3);
         return env;
     }},
    // Several megabytes: compressed on the second thread, in many blocks.
    {"CrowdedWorld", [] { return Crowded(40000); }},
};

class CompressedSave : public ::testing::TestWithParam<TWorldCase> {};

TEST_P(CompressedSave, InflatesToThePlainBodyAtLevelNineSize) {
    auto env = GetParam().Make();
    const std::vector<uint8_t> plain = SaveToBytes(*env);
    SetOption(*env, &TSimOptions::CompressENVFiles, true);
    const std::vector<uint8_t> packed = SaveToBytes(*env);
    ASSERT_GT(packed.size(), 16u);
    ASSERT_EQ(packed[12], 1);
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 12, packed.begin()));

    const std::vector<uint8_t> body(plain.begin() + 16, plain.end());
    std::vector<uint8_t> inflated(body.size() + 1);
    uLongf size = uLongf(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &size, packed.data() + 16, uLong(packed.size() - 16)),
              Z_OK);
    inflated.resize(size);
    EXPECT_TRUE(inflated == body) << "inflated " << size << " bytes of " << body.size();

    const size_t level9 = Deflate9(body).size();
    EXPECT_LE(double(packed.size() - 16), 1.05 * double(level9)) << "level 9: " << level9;
    EXPECT_EQ(CheckWorld(*env), "");
}

INSTANTIATE_TEST_SUITE_P(Worlds, CompressedSave, ::testing::ValuesIn(Worlds),
                         [](const auto& info) { return std::string(info.param.Name); });

// The compression of a large body is the second half of the save's progress,
// moving on while it lasts, and a stop during it ends the save at once.
TEST(CompressedSaveProgress, CompressionIsTheSecondHalfAndStopsAtOnce) {
    auto env = Crowded(150000);
    SetOption(*env, &TSimOptions::CompressENVFiles, true);
    std::vector<std::pair<int32_t, int32_t>> calls;
    env->OnProgress = [&](TEnv*, int32_t p, int32_t t) { calls.emplace_back(p, t); };
    const auto start = std::chrono::steady_clock::now();
    SaveToBytes(*env);
    const double whole =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int32_t total = 2 * (150000 + 6);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 2], std::make_pair(total, total));
    EXPECT_EQ(calls.back(), std::make_pair(0, 0));
    std::vector<int32_t> compressing;
    for (const auto& [position, of] : calls)
        if (of == total && position > total / 2 && position < total)
            compressing.push_back(position);
    EXPECT_GE(compressing.size(), 2u) << "the bar moves while the body is compressed";
    EXPECT_TRUE(std::is_sorted(compressing.begin(), compressing.end()));

    // Stopped at the first report of the compression: raised well before the
    // compression would have ended, with nothing written.
    struct TStop {};
    std::chrono::steady_clock::time_point stopped;
    env->OnProgress = [&](TEnv*, int32_t p, int32_t t) {
        if (t == total && p > total / 2 && p < total) {
            stopped = std::chrono::steady_clock::now();
            throw TStop{};
        }
    };
    TMemoryStream stream;
    const auto again = std::chrono::steady_clock::now();
    EXPECT_THROW(env->SaveToStream(stream, "t.env"), TStop);
    const double untilStop = std::chrono::duration<double>(stopped - again).count();
    const double afterStop =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    EXPECT_LT(afterStop, 0.5 * (whole - untilStop)) << "whole save " << whole << " s";
    env->OnProgress = nullptr;
    EXPECT_EQ(CheckWorld(*env), "");
}

} // namespace
