// Reading environment files: species matched by name, unknown species,
// sizes, progress, and the errors that come before anything is read.
#include "FileTestKit.h"

#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using TCalls = std::vector<std::pair<int32_t, int32_t>>;

// Checks what loading does to a world that already exists: its species stay, and organisms and
// history columns from the file are matched to them by name, while its size and contents are
// replaced. Organisms of species the world lacks are dropped and their names returned in
// TEnvFileFacts for the warning text. OnProgress is called during saving and loading, and the
// tests fix the exact sequence of positions and totals, including the closing (0, 0). Files with a
// wrong signature or version are refused with the world left as it was.
class EnvFileLoad : public ::testing::Test {};

TEST_F(EnvFileLoad, HistoryFollowsTheSpeciesByName) {
    // Written with A, B, C; read with C, A: the columns of A and C move to
    // their new places, B's history and organisms are dropped.
    auto writer = MakeWorld("abc");
    AddOrg(*writer, "A", 0, 0);
    AddOrg(*writer, "B", 1, 0);
    AddOrg(*writer, "B", 1, 0);
    AddOrg(*writer, "C", 2, 0);
    // Each value tells its slot and column: slot 5 holds 50, 51 and 52, and the reader must end up
    // with 50 and 52. Slot 0 is left out because it holds the live counts.
    for (int32_t slot = 1; slot < 1024; ++slot)
        for (int32_t s = 0; s < 3; ++s)
            writer->SetHistory(slot, s, slot * 10 + s);
    std::vector<uint8_t> file = SaveToBytes(*writer);

    auto reader = MakeWorld("ca");
    ASSERT_EQ(reader->GetSpeciesName(0), "A"); // A and C, in sorted order
    ASSERT_EQ(reader->GetSpeciesName(1), "C");
    TEnvFileFacts facts = LoadBytes(*reader, file);
    EXPECT_EQ(facts.UnknownSpecies, std::vector<std::string>{"B"});
    for (int32_t slot = 1; slot < 1024; ++slot) {
        ASSERT_EQ(reader->GetHistory(slot, 0), slot * 10 + 0) << "A, slot " << slot;
        ASSERT_EQ(reader->GetHistory(slot, 1), slot * 10 + 2) << "C, slot " << slot;
    }
    // Slot 0 counts the organisms that were kept, one of each species.
    EXPECT_EQ(reader->GetHistory(0, 0), 1);
    EXPECT_EQ(reader->GetHistory(0, 1), 1);
    EXPECT_EQ(reader->Orgs().size(), 2u);
    EXPECT_EQ(CheckWorld(*reader), "");
}

TEST_F(EnvFileLoad, UnknownSpeciesAreListedOnceAndLeaveNoTrace) {
    auto env = MakeWorld("ab", 4, 1);
    TBytes file = Header5();
    const uint8_t food[4] = {10, 20, 30, 40}, chem[4] = {};
    // The same food bytes are compared with the map after loading; cycle 0 and six organisms
    // follow the maps.
    file.I32(4).I32(1).Raw(food, 4).Raw(chem, 4).I32(0).I32(6);
    // Case does not matter, so Xeno, XENO and xeno are one unknown species, listed in the spelling
    // met first, and "a" is the known species A. The empty name counts as an unknown species of
    // its own.
    const char* names[] = {"Xeno", "a", "XENO", "Yeti", "xeno", ""};
    for (int32_t i = 0; i < 6; ++i)
        file.Append(Record5(names[i], 200, 200, 200, i % 4, 0, 0, 0, 10, 0, {1, 2}));
    // No species list and so no history either; the organisms are still matched by the names in
    // their records.
    file.I32(0);
    TEnvFileFacts facts = LoadBytes(*env, file.Data);

    EXPECT_EQ(facts.UnknownSpecies, (std::vector<std::string>{"Xeno", "Yeti", ""}));
    // Counts the records in the file, the dropped ones included.
    EXPECT_EQ(facts.OrgsInFile, 6);
    ASSERT_EQ(env->Orgs().size(), 1u);
    EXPECT_STREQ(env->Orgs()[0]->Species, "a");
    EXPECT_EQ(env->GetHistory(0, 0), 1);
    EXPECT_EQ(env->GetHistory(0, 1), 0);
    // Nothing of the left-out organisms reaches the food map or the cells.
    EXPECT_EQ(env->FoodMap(), std::vector<uint8_t>(food, food + 4));
    // 10 + 20 + 30 + 40 from the map, and below it 200 + 200 + 200 from the one organism kept.
    EXPECT_EQ(env->TotalFood(), 100);
    EXPECT_EQ(env->OrgFood(), 600);
    // "a" has index 1 and therefore stands on x = 1.
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(env->CellCount()[size_t(TEnv::CellIndex(x, 0))], x == 1 ? 1 : 0);
    EXPECT_EQ(CheckWorld(*env), "");

    // The empty name leaves a bullet with nothing behind it.
    EXPECT_EQ(UnknownSpeciesText("t.env", facts.UnknownSpecies),
              "Při otevírání souboru \"t.env\" byly nalezeny následující neznámé druhy "
              "organismů:\r\n\r\n• Xeno\r\n• Yeti\r\n• \r\n\r\nOrganismy těchto druhů byly z "
              "prostředí vymazány.");
    EXPECT_STREQ(UnknownSpeciesTitle, "Neznámé druhy organismů");
}

TEST_F(EnvFileLoad, SmallFileReplacesALargeWorld) {
    auto small = MakeWorld("ab", 100, 50);
    Decorate(*small);
    AddOrg(*small, "B", 99, 49);
    std::vector<uint8_t> file = SaveToBytes(*small);

    // The organism stands on (255, 255), a cell that the 100 x 50 world from the file no longer
    // has.
    auto env = MakeWorld("ab", 256, 256);
    AddOrg(*env, "A", 255, 255);
    LoadBytes(*env, file);
    EXPECT_EQ(env->Width, 100);
    EXPECT_EQ(env->Height, 50);
    // 100 * 50 cells; the map and both images must shrink with the world.
    EXPECT_EQ(env->FoodMap().size(), 5000u);
    EXPECT_EQ(env->FoodImage().size(), 5000u);
    EXPECT_EQ(env->ChemImage().size(), 5000u);
    EXPECT_EQ(env->FoodImage(), small->FoodImage());
    EXPECT_EQ(env->ChemImage(), small->ChemImage());
    EXPECT_EQ(CheckWorld(*env), "");
}

TEST_F(EnvFileLoad, MaxCountIsKeptUnlessTheHistoryReadExceedsIt) {
    auto writer = MakeWorld("ab");
    for (int32_t i = 0; i < 3; ++i)
        AddOrg(*writer, "A", i, 0);
    std::vector<uint8_t> few = SaveToBytes(*writer);
    writer->SetHistory(2, 0, 500); // an old slot above everything
    std::vector<uint8_t> peak = SaveToBytes(*writer);

    auto env = MakeWorld("ab");
    // Below the 3 organisms in the file, so the load has to raise it; the 40 set later is above
    // them and has to stay.
    env->SetMaxCount(2);
    LoadBytes(*env, few);
    EXPECT_EQ(env->MaxCount(), 3); // raised by the organisms counted in
    env->SetMaxCount(40);
    LoadBytes(*env, few);
    EXPECT_EQ(env->MaxCount(), 40); // kept
    LoadBytes(*env, peak);
    EXPECT_EQ(env->MaxCount(), 500); // the graph's scale holds every entry
    EXPECT_EQ(CheckWorld(*env), "");
}

TEST_F(EnvFileLoad, ProgressPositionsAndTotals) {
    auto env = MakeWorld("ab", 10, 10);
    // 250 organisms in each row, 2500 in all, enough for the progress to be reported between
    // organisms too.
    for (int32_t i = 0; i < 2500; ++i)
        AddOrg(*env, "A", i % 10, i / 250);
    TCalls save;
    env->OnProgress = [&](TEnv*, int32_t p, int32_t t) { save.emplace_back(p, t); };
    std::vector<uint8_t> file = SaveToBytes(*env);
    // 2500 organisms and 6 further steps. After position 5 there is a call for each full 1000
    // organisms, then the last two positions, then (0, 0).
    const int32_t ts = 2506;
    EXPECT_EQ(save, (TCalls{{0, ts},
                            {1, ts},
                            {2, ts},
                            {3, ts},
                            {4, ts},
                            {5, ts},
                            {1005, ts},
                            {2005, ts},
                            {ts - 1, ts},
                            {ts, ts},
                            {0, 0}}));

    TCalls load;
    // A new callback, so that the calls made while loading are collected apart from those of the
    // save.
    env->OnProgress = [&](TEnv*, int32_t p, int32_t t) { load.emplace_back(p, t); };
    LoadBytes(*env, file);
    // 2500 organisms and 9 further steps. Positions 0 to 7 are reported against a total of 1009;
    // from position 8 on the total includes the real number of organisms.
    const int32_t tl = 2509;
    TCalls expected;
    for (int32_t p = 0; p <= 7; ++p)
        expected.emplace_back(p, 1009);
    expected.insert(expected.end(),
                    {{8, tl}, {1008, tl}, {2008, tl}, {tl - 1, tl}, {tl, tl}, {0, 0}});
    EXPECT_EQ(load, expected);
}

TEST_F(EnvFileLoad, SignatureAndVersionErrorsLeaveTheWorldAlone) {
    auto env = MakeWorld("ab");
    Decorate(*env);
    AddOrg(*env, "A", 1, 1);
    std::string before = DumpWorld(*env);
    TCalls calls;
    env->OnProgress = [&](TEnv*, int32_t p, int32_t t) { calls.emplace_back(p, t); };

    const std::string format = "Soubor \"t.env\" má chybný formát.";
    const std::string version = "Soubor \"t.env\" má chybnou verzi.";
    TBytes otherVersion;
    // The version is the whole 32-bit number, 0x00050000 for version 5, so this stands for a 6 and
    // the next one for a 3.
    otherVersion.Str("ZYMO0C06").I32(0x00060000);
    TBytes v3;
    v3.Str("ZYMO0C06").I32(0x00030000).I32(0);
    // Input too short for the signature, a signature with one character changed or in lower case,
    // and a good signature with versions that are not read.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {{}, format},
        {{'Z', 'Y', 'M', 'O'}, format},
        {TBytes().Str("ZYMO0C07").I32(0x00050000).Data, format},
        {TBytes().Str("zymo0c06").I32(0x00050000).Data, format},
        {otherVersion.Data, version},
        {v3.Data, version},
    };
    for (const auto& [bytes, message] : cases) {
        // The calls are collected per file, so that the first and last one checked below belong to
        // this load.
        calls.clear();
        EXPECT_EQ(LoadError(*env, bytes), message);
        EXPECT_EQ(FirstDifference(before, DumpWorld(*env)), "");
        ASSERT_FALSE(calls.empty());
        // Progress starts even for an empty file, and a failed load ends it with (0, 0) just as a
        // successful one does.
        EXPECT_EQ(calls.front(), std::make_pair(0, 1009));
        EXPECT_EQ(calls.back(), std::make_pair(0, 0));
    }
}

} // namespace
