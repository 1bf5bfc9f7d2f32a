// Damaged files: every one fails with a clear error and leaves the world
// exactly as it was; none makes the reader allocate from or write beyond
// what the file says.
#include "FileTestKit.h"

#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "tests/support/WorldCheck.h"
#include "tests/support/WorldOptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Feeds altered files to the loader and checks that a rejected one leaves the world untouched.
// LoadError returns the error text, empty when the file was accepted, and the dump kept in Before
// is compared with a new dump after a load. Whenever a load succeeds, Before has to be taken
// again, or the next comparison would fail for no reason. The damage comes from single fields
// changed in TFields, from cuts at many lengths, from inverted bytes in a compressed file and from
// stored regression inputs.
const std::string FormatMessage = "Soubor \"t.env\" má chybný formát.";

class EnvFileCorruption : public ::testing::Test {
protected:
    // Two organisms share cell (1, 2), one with memory and one without, and the size 5 x 4 differs
    // from the 2 x 2 of TFields, so a partial load has something to disturb.
    void SetUp() override {
        Env = MakeWorld("ab", 5, 4);
        Decorate(*Env);
        AddOrg(*Env, "A", 1, 2, 5, 6, 7, {1, 2, 3});
        AddOrg(*Env, "B", 1, 2);
        Before = DumpWorld(*Env);
    }

    // Loading fails and the world is as it was; returns the message.
    std::string ExpectRejected(const std::vector<uint8_t>& bytes, const std::string& what) {
        std::string message = LoadError(*Env, bytes);
        EXPECT_NE(message, "") << what << " was accepted";
        // Whatever the damage, the message has to name the file.
        EXPECT_NE(message.find("\"t.env\""), std::string::npos) << what << ": " << message;
        std::string diff = FirstDifference(Before, DumpWorld(*Env));
        EXPECT_EQ(diff, "") << what << " changed the world";
        // Once a difference was reported, the changed world becomes the new reference; otherwise
        // the same change would be reported again for each later input.
        if (!diff.empty()) Before = DumpWorld(*Env);
        return message;
    }

    std::unique_ptr<TEnv> Env;
    // What the world must still look like after a rejected load.
    std::string Before;
};

// A small valid file, each field open to change.
struct TFields {
    // The defaults describe a 2 x 2 world with one organism of species A on its last cell, (1, 1).
    uint32_t Version = EnvVersion5;
    uint8_t Flag = 0;
    int32_t Width = 2, Height = 2;
    int32_t Count = 1;
    int32_t X = 1, Y = 1, Age = 0, MemorySize = 2;
    int32_t NameLength = 1; // version 4
    int32_t SpeciesCount = 1;

    // Writes the numbers as they are set but does not fit the data to them: there are still four
    // cells, one organism, two memory values and one species. A raised count therefore promises
    // data that is not there, which is what the tests need.
    std::vector<uint8_t> Bytes() const {
        TBytes b;
        b.Str("ZYMO0C06").I32(int32_t(Version));
        bool v5 = Version == EnvVersion5;
        // Version 5 has four more header bytes, the compression flag first among them; in version
        // 4 the width follows the version at once.
        if (v5) b.U8(Flag).U8(0).U8(0).U8(5);
        b.I32(Width).I32(Height);
        const uint8_t cells[4] = {1, 2, 3, 4};
        b.Raw(cells, 4).Raw(cells, 4).I32(3).I32(Count);
        if (v5) {
            // The name field, then mass, vacuole, energy and a zero byte, then x, y, colour, age,
            // maximum age and generation.
            b.Field("A").U8(1).U8(2).U8(3).U8(0).I32(X).I32(Y).I32(0).I32(Age).I32(100).I32(0);
            b.I32(MemorySize).I32(7).I32(8);
            b.I32(SpeciesCount).Field("A");
            // An empty history: 1024 slots of four bytes for the one species.
            b.Data.resize(b.Data.size() + 4096, 0);
        } else {
            // Version 4 has no zero byte after the energy, and its name comes after the colour
            // with its length in front.
            b.U8(1).U8(2).U8(3).I32(X).I32(Y).I32(0).I32(NameLength).Str("A");
            b.I32(Age).I32(100).I32(0);
            // Memory has no size field in version 4; it is 256 values of four bytes, 1024 bytes in
            // all.
            b.Data.resize(b.Data.size() + 1024, 0);
        }
        return b.Data;
    }
};

// The control for the field tests: if the unchanged file were refused too, the rejections below
// would prove nothing.
TEST_F(EnvFileCorruption, TheFieldsFileIsValid) {
    for (uint32_t version : {EnvVersion5, EnvVersion4}) {
        TFields f;
        f.Version = version;
        auto env = MakeWorld("ab");
        EXPECT_EQ(LoadError(*env, f.Bytes()), "");
        EXPECT_EQ(env->Orgs().size(), 1u);
    }
}

TEST_F(EnvFileCorruption, ValuesTheFormatDoesNotGuardAreRejected) {
    struct TCase {
        const char* What;
        void (*Change)(TFields&);
    };
    // Limits are tried just outside their range: 0 and 257 for a side, -1 and 257 for the memory
    // size, 2 for a position in a world 2 wide. A count of 90 organisms needs at least 90 * 96 =
    // 8640 bytes, while 4268 follow the count.
    const TCase cases[] = {
        {"width 0", [](TFields& f) { f.Width = 0; }},
        {"width 257", [](TFields& f) { f.Width = 257; }},
        {"width -1", [](TFields& f) { f.Width = -1; }},
        {"height 0", [](TFields& f) { f.Height = 0; }},
        {"height 257", [](TFields& f) { f.Height = 257; }},
        {"height INT_MIN", [](TFields& f) { f.Height = INT32_MIN; }},
        {"organism count -1", [](TFields& f) { f.Count = -1; }},
        {"organism count INT_MAX", [](TFields& f) { f.Count = INT32_MAX; }},
        {"organism count beyond the data", [](TFields& f) { f.Count = 90; }},
        {"memory size -1", [](TFields& f) { f.MemorySize = -1; }},
        {"memory size 257", [](TFields& f) { f.MemorySize = 257; }},
        {"x -1", [](TFields& f) { f.X = -1; }},
        {"x = width", [](TFields& f) { f.X = 2; }},
        {"y -1", [](TFields& f) { f.Y = -1; }},
        {"y = height", [](TFields& f) { f.Y = 2; }},
        {"x INT_MAX", [](TFields& f) { f.X = INT32_MAX; }},
        {"age 2147483647", [](TFields& f) { f.Age = INT32_MAX; }},
        {"species count -1", [](TFields& f) { f.SpeciesCount = -1; }},
        {"species count beyond the data", [](TFields& f) { f.SpeciesCount = 2; }},
        {"species count 2^30", [](TFields& f) { f.SpeciesCount = 1 << 30; }},
        {"compression flag 2", [](TFields& f) { f.Flag = 2; }},
        {"compression flag 255", [](TFields& f) { f.Flag = 255; }},
        {"v4 name length -1", [](TFields& f) { f.Version = EnvVersion4, f.NameLength = -1; }},
        {"v4 name length 64", [](TFields& f) { f.Version = EnvVersion4, f.NameLength = 64; }},
        {"v4 name length beyond the data",
         [](TFields& f) { f.Version = EnvVersion4, f.NameLength = 63; }},
        {"v4 x = width", [](TFields& f) { f.Version = EnvVersion4, f.X = 2; }},
        {"v4 organism count beyond the data",
         [](TFields& f) { f.Version = EnvVersion4, f.Count = 2; }},
    };
    for (const TCase& c : cases) {
        TFields f;
        c.Change(f);
        std::vector<uint8_t> bytes = f.Bytes();
        // 1037 bytes follow the name length, so a name of 63 would be filled from the data behind
        // it and the file would run out only later, in the memory. The cut leaves 10 bytes, and
        // the name itself is too long.
        if (c.What == std::string("v4 name length beyond the data"))
            bytes.resize(bytes.size() - 1027);
        EXPECT_EQ(ExpectRejected(bytes, c.What), FormatMessage) << c.What;
    }
}

TEST_F(EnvFileCorruption, TruncationAnywhereFails) {
    auto source = MakeWorld("ab", 3, 2);
    AddOrg(*source, "A", 0, 1, 1, 2, 3, {4, 5});
    AddOrg(*source, "B", 2, 0);
    // The same world is saved both ways, so the option is switched on for the second save only.
    std::vector<uint8_t> plain = SaveToBytes(*source);
    SetOption(*source, &TSimOptions::CompressENVFiles, true);
    std::vector<uint8_t> packed = SaveToBytes(*source);
    SetOption(*source, &TSimOptions::CompressENVFiles, false);
    TFields v4;
    v4.Version = EnvVersion4;
    std::vector<uint8_t> old = v4.Bytes();

    // Every length up to the history, then a few inside it; every length of
    // the compressed file; every length of the version 4 file up to its
    // memory, then a few inside it.
    const size_t historyAt = plain.size() - 2 * 4096;
    // Each pair is a file and the lengths to cut it to. The pointers refer to the vectors above,
    // which must not be changed from here on.
    std::vector<std::pair<const std::vector<uint8_t>*, std::vector<size_t>>> cuts(3);
    cuts[0].first = &plain;
    cuts[1].first = &packed;
    cuts[2].first = &old;
    for (size_t n = 0; n <= historyAt + 4; ++n)
        cuts[0].second.push_back(n);
    for (size_t n : {historyAt + 4096, plain.size() - 4, plain.size() - 1})
        cuts[0].second.push_back(n);
    // The full length is left out, since the uncut file is valid.
    for (size_t n = 0; n < packed.size(); ++n)
        cuts[1].second.push_back(n);
    // The memory is the last 1024 bytes, so size - 1020 is one value into it.
    for (size_t n = 0; n <= old.size() - 1020; ++n)
        cuts[2].second.push_back(n);
    for (size_t n : {old.size() - 512, old.size() - 1})
        cuts[2].second.push_back(n);

    for (const auto& [file, lengths] : cuts)
        for (size_t n : lengths) {
            std::string message = ExpectRejected({file->begin(), file->begin() + std::ptrdiff_t(n)},
                                                 "a cut at " + std::to_string(n));
            // Below 8 bytes not even the signature is complete, which has to give the format
            // message. For longer cuts it is enough that the message names the file.
            if (n < 8) {
                EXPECT_EQ(message, FormatMessage);
            }
            // Neighbouring cuts tend to fail alike, so the first failure ends the test.
            if (::testing::Test::HasFailure()) return;
        }
}

TEST_F(EnvFileCorruption, DamagedZlibDataIsCaught) {
    auto source = MakeWorld("ab", 6, 6);
    Decorate(*source);
    AddOrg(*source, "A", 0, 1, 1, 2, 3, {4, 5});
    SetOption(*source, &TSimOptions::CompressENVFiles, true);
    std::vector<uint8_t> packed = SaveToBytes(*source);
    // What the undamaged file gives when loaded, as the measure for damaged files that are
    // accepted.
    auto clean = MakeWorld("ab");
    LoadBytes(*clean, packed);
    const std::string cleanDump = DumpWorld(*clean);

    // Every byte of the stream inverted in turn: either the damage is caught,
    // or (where only ignored bits changed) the world read is the right one.
    for (size_t i = 16; i < packed.size(); ++i) {
        std::vector<uint8_t> bytes = packed;
        bytes[i] ^= 0xFF;
        std::string message = LoadError(*Env, bytes);
        if (message.empty()) {
            ASSERT_EQ(FirstDifference(cleanDump, DumpWorld(*Env)), "") << "byte " << i;
            // After an accepted load the world equals the expected one, and a later rejected load
            // that had written part of the same data would go unnoticed. Loading a different world
            // makes such traces visible again.
            LoadBytes(*Env, SaveToBytes(*MakeWorld("ab", 5, 4))); // any valid world
            Before = DumpWorld(*Env);
        } else {
            ASSERT_EQ(FirstDifference(Before, DumpWorld(*Env)), "") << "byte " << i;
        }
    }

    // A stream holding more than the body.
    TFields f;
    const std::vector<uint8_t> valid = f.Bytes();
    std::vector<uint8_t> body(valid.begin() + 16, valid.end());
    // The stream is compressed from the longer body, so its checksum is right and only the surplus
    // byte gives it away.
    body.push_back(0);
    TBytes longer = Header5(1);
    std::vector<uint8_t> stream = Deflate9(body);
    longer.Raw(stream.data(), stream.size());
    // The text for damaged compressed data, not the general format message.
    EXPECT_EQ(ExpectRejected(longer.Data, "extra compressed data"),
              "Komprimovaná data souboru \"t.env\" jsou poškozená.");
    // Data that is no zlib stream at all.
    TBytes garbage = Header5(1);
    garbage.Str("this is not zlib data at all");
    ExpectRejected(garbage.Data, "plain data flagged as compressed");
}

// Inputs that once broke the reader (found by the fuzzer) must stay harmless.
TEST_F(EnvFileCorruption, FuzzRegressionsStayHarmless) {
    namespace fs = std::filesystem;
    const fs::path folder = ZYM_FUZZ_REGRESSIONS;
    if (!fs::exists(folder)) GTEST_SKIP() << "no regression inputs";
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::string message = LoadError(*Env, bytes);
        // An input may also load, as long as the resulting world is consistent; it then becomes
        // the reference for the next file.
        if (message.empty()) {
            EXPECT_EQ(CheckWorld(*Env), "") << entry.path();
            Before = DumpWorld(*Env);
        } else {
            EXPECT_EQ(FirstDifference(Before, DumpWorld(*Env)), "") << entry.path();
        }
    }
}

} // namespace
