// The bytes of environment files: an image built from the format's tables,
// compression, version 4, and round trips.
#include "FileTestKit.h"

#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "tests/support/WorldCheck.h"
#include "tests/support/WorldOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

namespace {

// Pins down the bytes of environment files in both directions: saved worlds are compared with
// images put together field by field, and a hand-made version 4 file is read back. A version 5
// file is a 16-byte header and a body of size, food, chemicals, cycle, organisms, species names
// and history; the flag at offset 12 tells whether the body is stored plain or as a zlib stream.
// TSmallWorld holds one world together with its expected body, so the plain and the compressed
// test check against the same bytes. The round trips then save, load and save again, and expect
// the same file.
class EnvFileFormat : public ::testing::Test {};

// Describes the first differing byte, or returns an empty string for equal input. The common
// length is compared first, so a file that is merely cut short is reported by its sizes.
std::string FirstByteDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " +
                   std::to_string(b[i]);
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    return "";
}

// A 3 x 2 world with species A and B, an organism of each (B's with memory)
// and some history; the expected body is spelled out field by field.
struct TSmallWorld {
    std::unique_ptr<TEnv> Env = MakeWorld("ab", 3, 2);
    TBytes Body;

    // The world and the expected bytes are filled separately from the same values; a change to one
    // side needs the same change on the other.
    TSmallWorld() {
        const uint8_t food[6] = {0, 1, 2, 250, 255, 128};
        const uint8_t chem[6] = {0, 5, 0, 7, 0, 255};
        // Cells are stored row by row: i = 3 is cell (0, 1), with food 250.
        for (int32_t i = 0; i < 6; ++i) {
            Env->SetFood(i % 3, i / 3, food[i]);
            Env->SetChem(i % 3, i / 3, chem[i]);
        }
        Env->Cycle = 12345;
        // AddOrg takes the position first and then mass, vacuole and energy; Record5 below takes
        // the position last. (2, 1, 10, 20, 30) here is (10, 20, 30, 2, 1) there.
        TOrg* a = AddOrg(*Env, "A", 2, 1, 10, 20, 30);
        a->Color = 0x00C0FFEE;
        a->Age = 5;
        a->MaxAge = 2147483647;
        a->Generation = 0;
        // Memory values are signed and use the full 32 bits, hence -1 and 2147483647.
        TOrg* b = AddOrg(*Env, "B", 0, 0, 1, 2, 255, {7, -1, 2147483647});
        b->Color = 0x8000;
        b->Age = 0;
        b->MaxAge = 900;
        b->Generation = 41;
        // History: slot 0 holds the live counts (1, 1); two older slots.
        Env->SetHistory(1, 0, 4);
        Env->SetHistory(1, 1, 9);
        // The last slot, with a negative entry in it, shows that the history is written to its end
        // and keeps its sign.
        Env->SetHistory(1023, 0, 1);
        Env->SetHistory(1023, 1, -2);

        // Width, height, both maps, the cycle and the number of organisms.
        Body.I32(3).I32(2).Raw(food, 6).Raw(chem, 6).I32(12345).I32(2);
        Body.Append(Record5("A", 10, 20, 30, 2, 1, 0x00C0FFEE, 5, 2147483647, 0, {}));
        Body.Append(Record5("B", 1, 2, 255, 0, 0, 0x8000, 0, 900, 41, {7, -1, 2147483647}));
        Body.I32(2).Field("A").Field("B");
        // The history goes slot by slot, the species side by side within a slot: slot 1 is written
        // as 4, 9.
        for (int32_t slot = 0; slot < 1024; ++slot) {
            int32_t a0 = slot == 0 ? 1 : slot == 1 ? 4 : slot == 1023 ? 1 : 0;
            int32_t b0 = slot == 0 ? 1 : slot == 1 ? 9 : slot == 1023 ? -2 : 0;
            Body.I32(a0).I32(b0);
        }
    }
};

TEST_F(EnvFileFormat, UncompressedFileMatchesTheLayoutByteForByte) {
    TSmallWorld world;
    TBytes expected = Header5(0);
    expected.Append(world.Body);
    std::string before = DumpWorld(*world.Env);
    EXPECT_EQ(FirstByteDifference(SaveToBytes(*world.Env), expected.Data), "");
    EXPECT_EQ(FirstDifference(before, DumpWorld(*world.Env)), "") << "saving changed the world";
}

TEST_F(EnvFileFormat, CompressedFileIsTheHeaderAndOneZlibStreamOfTheSameBody) {
    TSmallWorld world;
    SetOption(*world.Env, &TSimOptions::CompressENVFiles, true);
    std::vector<uint8_t> file = SaveToBytes(*world.Env);
    ASSERT_GT(file.size(), 16u);
    // The header differs from that of a plain save only in the flag.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16), Header5(1).Data);
    // The header bytes once more as literals, so that a mistake shared by Header5 and the writer
    // would still show.
    EXPECT_EQ(file[12], 1);
    EXPECT_EQ(file[13], 0);
    EXPECT_EQ(file[14], 0);
    EXPECT_EQ(file[15], 5);
    std::vector<uint8_t> stream(file.begin() + 16, file.end());
    EXPECT_EQ(FirstByteDifference(Inflate(stream.data(), stream.size()), world.Body.Data), "");
}

TEST_F(EnvFileFormat, EmptyWorldWithoutSpeciesEndsWithTwoZeroCounts) {
    auto env = MakeWorld("none", 2, 1);
    ASSERT_EQ(env->SpeciesCount(), 0);
    std::vector<uint8_t> file = SaveToBytes(*env);
    // Header, width and height, two food bytes, two chemical bytes, cycle, organism count, species
    // count: 40 bytes. Without species there is no history.
    ASSERT_EQ(file.size(), 16u + 8 + 2 + 2 + 4 + 4 + 4);
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 8, file.end()), std::vector<uint8_t>(8, 0));
    // Loading sets FileVersion from the file, so the saved world is given the same value before
    // the two are compared.
    env->FileVersion = EnvVersion5;
    std::string before = DumpWorld(*env);
    // A much larger world, which the load has to bring down to 2 x 1.
    auto other = MakeWorld("none", 200, 100);
    LoadBytes(*other, file);
    EXPECT_EQ(FirstDifference(before, DumpWorld(*other)), "");
}

TEST_F(EnvFileFormat, VersionFourFileIsRead) {
    // Size, maps and the organism of species C all have to give way to what the file holds.
    auto env = MakeWorld("abc", 5, 5);
    Decorate(*env);
    AddOrg(*env, "C", 1, 1);
    const uint8_t food[4] = {9, 8, 7, 6}, chem[4] = {0, 1, 0, 2};
    std::vector<int32_t> memory(256);
    for (int32_t i = 0; i < 256; ++i)
        memory[size_t(i)] = i * i - 1000;
    TBytes file = Header4();
    file.I32(2).I32(2).Raw(food, 4).Raw(chem, 4).I32(99).I32(2);
    for (const char* name : {"b", "A"}) { // names compared with a..z folded
        // Mass, vacuole and energy, then x, y and colour, with no zero byte as in version 5.
        file.U8(11).U8(12).U8(13).I32(1).I32(0).I32(0x0000FF);
        // The name is stored with its length and without a terminating zero.
        file.I32(int32_t(std::strlen(name))).Str(name).I32(4).I32(50).I32(6);
        for (int32_t m : memory)
            file.I32(m);
    }
    TEnvFileFacts facts = LoadBytes(*env, file.Data);

    EXPECT_EQ(facts.Version, EnvVersion4);
    EXPECT_FALSE(facts.Compressed);
    EXPECT_TRUE(facts.UnknownSpecies.empty());
    EXPECT_EQ(env->FileVersion, EnvVersion4);
    EXPECT_EQ(env->Width, 2);
    EXPECT_EQ(env->Cycle, 99);
    ASSERT_EQ(env->Orgs().size(), 2u);
    for (const TOrg* org : env->Orgs()) {
        ASSERT_EQ(org->MemorySize, 256);
        EXPECT_EQ(std::vector<int32_t>(org->Memory, org->Memory + 256), memory);
        EXPECT_EQ(org->X, 1);
        EXPECT_EQ(org->Energy, 13);
        EXPECT_EQ(org->MaxAge, 50);
    }
    // The organism keeps the spelling of the file, while its species record has the name of the
    // loaded species.
    EXPECT_STREQ(env->Orgs()[0]->Species, "b");
    EXPECT_EQ(env->Orgs()[0]->SpeciesRec->Name, "B");
    // No history in version 4: slot 0 counts the organisms read, the rest is 0.
    std::vector<int32_t> history(3 * 1024, 0);
    history[0] = 1;
    history[1] = 1;
    EXPECT_EQ(env->History(), history);
    EXPECT_EQ(CheckWorld(*env), "");
}

// Compressed or not, and a world small enough for the reader's buffer or one
// whose records straddle the buffer's refills.
class EnvFileRoundTrip : public EnvFileFormat,
                         public ::testing::WithParamInterface<std::tuple<bool, int32_t>> {};

TEST_P(EnvFileRoundTrip, WorldReadsBackExactly) {
    const auto [compressed, organisms] = GetParam();
    auto env = MakeWorld("abc", 16, 12);
    SetOption(*env, &TSimOptions::CompressENVFiles, compressed);
    Decorate(*env, 4242);
    const char* names[] = {"A", "B", "C"};
    for (int32_t i = 0; i < organisms; ++i) {
        // Several organisms share cells, so the order of the cell lists shows;
        // memories of many sizes lie side by side.
        std::vector<int32_t> memory(size_t(i % 5 == 0 ? 256 : (i * 7) % 40), i);
        // Both coordinates repeat after 16 organisms: i = 0, 16 and 32 all stand on (0, 0). The
        // byte values wrap, so i = 300 has mass 44.
        AddOrg(*env, names[i % 3], (i * 5) % 16, (i * 3) % 4, uint8_t(i), uint8_t(255 - i),
               uint8_t(i * 3), memory);
    }
    std::vector<uint8_t> file = SaveToBytes(*env);
    EXPECT_EQ(file[12], compressed ? 1 : 0);
    env->FileVersion = EnvVersion5;

    auto other = MakeWorld("abc");
    // Needed for the last check: the option belongs to the world and not to the file, and the
    // second save must be stored in the same way as the first.
    SetOption(*other, &TSimOptions::CompressENVFiles, compressed);
    AddOrg(*other, "B", 3, 3);
    TEnvFileFacts facts = LoadBytes(*other, file);
    EXPECT_EQ(facts.Compressed, compressed);
    EXPECT_EQ(facts.OrgsInFile, organisms);
    EXPECT_EQ(facts.FileSpecies, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(FirstDifference(DumpWorld(*env), DumpWorld(*other)), "");
    EXPECT_EQ(CheckWorld(*other), "");
    // Saving what was read gives the same file, so nothing was lost or reordered on the way.
    EXPECT_EQ(SaveToBytes(*other), file);
}

INSTANTIATE_TEST_SUITE_P(Worlds, EnvFileRoundTrip,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(60, 3000)),
                         [](const auto& info) {
                             // Gives the names plain60, plain3000, zlib60 and zlib3000.
                             return std::string(std::get<0>(info.param) ? "zlib" : "plain") +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
