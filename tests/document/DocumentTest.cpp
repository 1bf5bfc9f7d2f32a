// The document's name, title and flags, and the changes that mark it modified.
#include "core/world/ZymObjects.h"
#include "document/AppDocument.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

namespace {

// Only the last extension is cut, so "a.b.env" gives "a.b", and a dot in a folder name, as in
// "/data.d/soubor", is not taken for one. The placeholder name passes through unchanged.
TEST(Document, TitleIsTheFileNameWithoutFolderAndExtension) {
    struct TCase {
        const char* Name;
        const char* Title;
    };
    const TCase cases[] = {
        {"(beze jména)", "(beze jména)"},
        {"/data/pokus.env", "pokus"},
        {"/data/a.b.env", "a.b"},
        {"/data/bez_pripony", "bez_pripony"},
        {"/data.d/soubor", "soubor"},
        {"relativni/cesta/svet.env", "svet"},
        {"svet.env", "svet"},
        {"/data/Příliš žluťoučký.env", "Příliš žluťoučký"},
    };
    TAppDocument doc({}, ZYM_DOC_ORG, 4, 4);
    for (const TCase& c : cases) {
        doc.SetFileName(c.Name);
        EXPECT_EQ(doc.FileName, c.Name);
        EXPECT_EQ(doc.Title, c.Title) << c.Name;
    }
}

TEST(Document, StartsNewAndUnmodified) {
    // No size is given here, so the 256 checked below is the default width.
    TAppDocument doc({}, ZYM_DOC_ORG);
    EXPECT_EQ(doc.FileName, "(beze jména)");
    EXPECT_EQ(doc.Title, "(beze jména)");
    EXPECT_FALSE(doc.HasFile);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(doc.Env->Width, 256);
    EXPECT_EQ(doc.Env->SpeciesCount(), 2);
}

// Modified is cleared before each change, so each check sees the effect of one call alone.
TEST(Document, UserChangesMarkItModified) {
    TAppDocument doc({}, ZYM_DOC_ORG, 8, 8);
    TOrg* org = doc.AddOrganism("A", 1, 1);
    EXPECT_TRUE(doc.Modified);

    doc.Modified = false;
    doc.KillOrganism(org);
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(doc.Env->Orgs().empty());

    doc.Modified = false;
    doc.SetFood(2, 2, doc.Env->GetFood(2, 2)); // the same value is no change
    EXPECT_FALSE(doc.Modified);
    // Adding 1 guarantees a different value even at 255, where the cast wraps to 0.
    doc.SetFood(2, 2, uint8_t(doc.Env->GetFood(2, 2) + 1));
    EXPECT_TRUE(doc.Modified);

    doc.Modified = false;
    doc.Step();
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.Env->Cycle, 1);

    doc.Modified = false;
    // No species is called "Nikdo". The add must throw before it touches the flag or the world,
    // which CheckWorld confirms.
    EXPECT_THROW(doc.AddOrganism("Nikdo", 1, 1), EZymError);
    EXPECT_FALSE(doc.Modified) << "a failed add changes nothing";
    EXPECT_EQ(CheckWorld(*doc.Env), "");
}

} // namespace
