// Species names at the file boundary: UTF-8 in the program, code page 1250 in
// files, and the two ways names are compared.
#include "FileTestKit.h"

#include "core/base/Cp1250.h"
#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class EnvFileText : public ::testing::Test {};

// The org-text folder holds A, Červ and Жук; only Жук has no code page 1250 form.
TEST_F(EnvFileText, AccentedNamesAreStoredInCodePage1250) {
    auto env = MakeWorld("text", 2, 1);
    ASSERT_EQ(env->SpeciesCount(), 3);
    AddOrg(*env, "Červ", 0, 0);
    std::vector<uint8_t> file = SaveToBytes(*env);

    const size_t record = 16 + 8 + 2 + 2 + 8;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[record])), "\xC8"
                                                                         "erv");
    // The species list leaves out the species whose name has no such form.
    const size_t species = record + 96;
    int32_t n;
    std::memcpy(&n, &file[species], 4);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[species + 4])), "A");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[species + 68])), "\xC8"
                                                                               "erv");
    EXPECT_EQ(file.size(), species + 4 + 2 * 64 + 2 * 4096);

    auto other = MakeWorld("text");
    TEnvFileFacts facts = LoadBytes(*other, file);
    EXPECT_TRUE(facts.UnknownSpecies.empty());
    EXPECT_EQ(facts.FileSpecies, (std::vector<std::string>{"A", "Červ"}));
    ASSERT_EQ(other->Orgs().size(), 1u);
    EXPECT_STREQ(other->Orgs()[0]->Species, "Červ");
    EXPECT_EQ(other->Orgs()[0]->SpeciesRec->Name, "Červ");
}

TEST_F(EnvFileText, OrganismsOfASpeciesWithoutCodePage1250FormCannotBeSaved) {
    auto env = MakeWorld("text", 2, 1);
    AddOrg(*env, "Жук", 1, 0);
    std::vector<std::pair<int32_t, int32_t>> calls;
    env->OnProgress = [&](TEnv*, int32_t p, int32_t t) { calls.emplace_back(p, t); };
    TMemoryStream stream;
    try {
        env->SaveToStream(stream, "t.env");
        FAIL() << "saved";
    } catch (const EZymError& e) {
        EXPECT_STREQ(e.what(), "Organismy druhu \"Жук\" nelze uložit: jméno druhu nemá podobu "
                               "v kódové stránce 1250.");
    }
    EXPECT_TRUE(stream.Data.empty());
    EXPECT_EQ(calls.back(), std::make_pair(0, 0));
}

TEST_F(EnvFileText, OrganismsFindSpeciesByAsciiFoldingHistoryByFullCaseFolding) {
    // "čERV" differs from "Červ" in the case of an accented letter: the
    // organism lookup folds a..z only and does not find it, the history
    // match folds every letter and does.
    auto env = MakeWorld("text", 2, 1);
    TBytes file = Header5();
    const uint8_t cells[2] = {};
    file.I32(2).I32(1).Raw(cells, 2).Raw(cells, 2).I32(0).I32(2);
    file.Append(Record5("\xE8"
                        "ERV",
                        1, 1, 1, 0, 0, 0, 0, 9, 0, {}));
    file.Append(Record5("\xC8"
                        "ERV",
                        1, 1, 1, 1, 0, 0, 0, 9, 0, {}));
    file.I32(1).Field("\xE8"
                      "ERV");
    for (int32_t slot = 0; slot < 1024; ++slot)
        file.I32(slot);
    TEnvFileFacts facts = LoadBytes(*env, file.Data);

    EXPECT_EQ(facts.UnknownSpecies, std::vector<std::string>{"čERV"});
    ASSERT_EQ(env->Orgs().size(), 1u);
    EXPECT_STREQ(env->Orgs()[0]->Species, "ČERV");
    const int32_t cerv = env->Orgs()[0]->SpeciesRec->Index;
    EXPECT_EQ(env->GetHistory(0, cerv), 1); // the organisms actually read
    EXPECT_EQ(env->GetHistory(7, cerv), 7);
    EXPECT_EQ(env->GetHistory(1023, cerv), 1023);
    EXPECT_EQ(CheckWorld(*env), "");
}

TEST_F(EnvFileText, UndefinedCodePageBytesNameNoSpecies) {
    auto env = MakeWorld("text", 2, 1);
    TBytes file = Header5();
    const uint8_t cells[2] = {};
    file.I32(2).I32(1).Raw(cells, 2).Raw(cells, 2).I32(0).I32(1);
    file.Append(Record5("A\x81", 1, 1, 1, 0, 0, 0, 0, 9, 0, {}));
    file.I32(0);
    TEnvFileFacts facts = LoadBytes(*env, file.Data);
    EXPECT_EQ(facts.UnknownSpecies, std::vector<std::string>{"A\xEF\xBF\xBD"});
    EXPECT_TRUE(env->Orgs().empty());
}

TEST_F(EnvFileText, ConversionAndComparison) {
    TCp1250 codec;
    std::string bytes;
    ASSERT_TRUE(codec.FromUtf8("Příliš žluťoučký kůň", bytes));
    EXPECT_EQ(bytes, "P\xF8\xED"
                     "li\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2");
    EXPECT_EQ(codec.ToUtf8(bytes), "Příliš žluťoučký kůň");
    EXPECT_FALSE(codec.FromUtf8("Жук", bytes));
    EXPECT_FALSE(codec.FromUtf8("A\xFF", bytes)); // not UTF-8
    EXPECT_TRUE(HasCp1250Form("Červ"));
    EXPECT_FALSE(HasCp1250Form("🦠"));

    EXPECT_TRUE(SameTextIgnoreCase("červ", "ČERV"));
    EXPECT_TRUE(SameTextIgnoreCase("Vornik", "VORNIK"));
    EXPECT_FALSE(SameTextIgnoreCase("Červ", "Cerv"));
    EXPECT_FALSE(SameTextIgnoreCase("A", "A "));
    EXPECT_FALSE(SameTextIgnoreCase("\xC8", "\xE8")); // bytes that are not UTF-8 stay apart
    EXPECT_TRUE(SameSpeciesName("vornik", "VORNIK"));
    EXPECT_FALSE(SameSpeciesName("červ", "Červ"));
}

} // namespace
