// Undoing and redoing the user's edits of the world: each kind of edit on a
// world that has run for a while (crowded cells, organisms with memory),
// undone and redone exactly, and undone after steps.
#include "document/WorldEdit.h"
#include "core/file/EnvFileStream.h"
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "document/AppDocument.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Everything of the world an exact undo must put back: the saved file, the
// order of every cell's list, the generator's next draws and the tally.
std::string Fingerprint(const TEnv& env) {
    TMemoryStream file;
    const_cast<TEnv&>(env).SaveToStream(file, "t.env");
    std::string print(file.Data.begin(), file.Data.end());
    // Appends the eight raw bytes of the value. Every number takes the same width, so neighbouring
    // values cannot run together and look equal.
    auto add = [&](int64_t v) { print.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // Packs the cell into the high half and the place in the organism list into the low half: cell
    // 2 with index 5 adds 0x200000005. Walking First and CellNext makes the order within a crowded
    // cell count too.
    for (int32_t cell = 0; cell < GridCells; ++cell)
        for (const TOrg* org = env.CellOrgs()[cell].First; org; org = org->CellNext())
            add(int64_t(cell) << 32 | org->ListIndex);
    // Drawing from a copy leaves the world's own generator where it was, so taking a fingerprint
    // does not change later ones.
    TRandom generator = env.Generator();
    add(generator.Next());
    add(env.MaxCount());
    add(env.OrgFood());
    add(env.TotalFood());
    // An undone kill must leave the death tally as it was too, or the prints differ.
    for (const auto& species : env.SpeciesList)
        add(species->Stats.Current.AllDeaths());
    return print;
}

// Folds the bytes, in order, into 64 bits with wrapping unsigned arithmetic, so a failed
// comparison prints two numbers instead of two binary files.
uint64_t Hash(const std::string& bytes) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Organisms are looked up by serial because a pointer need not outlive a kill, an undo or a step.
// Returns null when no living organism has the serial.
TOrg* FindSerial(const TEnv& env, uint64_t serial) {
    for (TOrg* org : env.Orgs())
        if (org->Serial == serial) return org;
    return nullptr;
}

// A world of the three example species that has run for a while.
class WorldEditTest : public ::testing::Test {
protected:
    // Replaces the whole document, so organism pointers from an earlier case are invalid
    // afterwards. The fixed seed is set before the first draw.
    void Fresh() {
        Doc = std::make_unique<TAppDocument>(TLoadSpeciesEvent{}, ZYM_DOC_SPECIES, 16, 16);
        TEnv& env = Env();
        env.Generator().Seed(7);
        for (int i = 0; i < 90; ++i) {
            static const char* const names[] = {"Vornik", "Lovec", "Roj"};
            // Every fourth organism, 23 of the 90, is aimed at (5, 6). As 4 and 3 share no factor,
            // i = 0, 4, 8 brings Vornik, Lovec and Roj there in turn.
            const bool crowd = i % 4 == 0;
            env.AddUserOrg(names[i % 3], crowd ? 5 : env.Random(16), crowd ? 6 : env.Random(16));
        }
        Steps(15);
        ASSERT_GT(env.Orgs().size(), 20u);
        ASSERT_EQ(CheckWorld(env, false), "");
    }
    void TearDown() override {
        if (Doc) {
            EXPECT_EQ(CheckWorld(Env(), false), "");
        }
    }

    TEnv& Env() { return *Doc->Env; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Doc->Step();
    }

    std::unique_ptr<TAppDocument> Doc;
};

struct TEditCase {
    const char* Name;
    TWorldEditKind Kind;
    // The edit's parts, each recorded in turn; they may keep what they
    // killed (snapshots) for the checks.
    std::vector<std::function<void(TAppDocument&, std::vector<TOrgSnapshot>&)>> Parts;
};

// The snapshots must come first, while the pointers still name living organisms.
void KillNoting(TAppDocument& doc, const std::vector<TOrg*>& orgs,
                std::vector<TOrgSnapshot>& killed) {
    for (TOrg* org : orgs)
        killed.push_back(SnapshotOrg(*org));
    doc.KillOrganisms(orgs);
}

const std::vector<TEditCase>& Cases() {
    // Built once and shared by both tests. The lambdas capture nothing, so each can run again on a
    // fresh world.
    static const std::vector<TEditCase> cases = {
        {"a stroke of two parts, drawing from the generator",
         TWorldEditKind::FoodStroke,
         {[](TAppDocument& doc, std::vector<TOrgSnapshot>&) {
              // Cells 6 and 7 on both axes are painted by the second part too, so undo must return
              // those four to their food before the first part. The 25 draws must be rewound as
              // well.
              for (int x = 3; x < 8; ++x)
                  for (int y = 3; y < 8; ++y)
                      doc.SetFood(x, y, uint8_t(doc.Env->Random(256)));
          },
          [](TAppDocument& doc, std::vector<TOrgSnapshot>&) {
              // Clamped before narrowing: 250 gives 255, where a plain uint8_t would wrap to 4.
              for (int x = 6; x < 10; ++x)
                  for (int y = 6; y < 10; ++y)
                      doc.SetFood(x, y, uint8_t(std::min(255, doc.Env->GetFood(x, y) + 10)));
          }}},
        {"an add on a crowded cell",
         TWorldEditKind::AddOrganism,
         {[](TAppDocument& doc, std::vector<TOrgSnapshot>&) { doc.AddOrganism("Vornik", 5, 6); }}},
        {"Delete of an organism in the middle of the list",
         TWorldEditKind::DeleteOrganism,
         {[](TAppDocument& doc, std::vector<TOrgSnapshot>& killed) {
             // Taken from the middle, so an exact undo has to restore the list order and not just
             // append.
             TOrg* org = doc.Env->Orgs()[doc.Env->Orgs().size() / 2];
             killed.push_back(SnapshotOrg(*org));
             doc.KillOrganism(org);
         }}},
        {"a mass kill of a half of the world",
         TWorldEditKind::MassKill,
         {[](TAppDocument& doc, std::vector<TOrgSnapshot>& killed) {
             // Collected first and killed in one call, since killing changes the list being
             // walked.
             std::vector<TOrg*> orgs;
             for (TOrg* org : doc.Env->Orgs())
                 if (org->X < 8) orgs.push_back(org);
             KillNoting(doc, orgs, killed);
         }}},
        {"a whole species",
         TWorldEditKind::KillSpecies,
         {[](TAppDocument& doc, std::vector<TOrgSnapshot>& killed) {
             // KillSpecies picks its victims itself, so the same choice is repeated here for the
             // snapshots.
             const TSpecies* roj = doc.Env->FindSpecies("Roj");
             for (TOrg* org : doc.Env->Orgs())
                 if (org->SpeciesRec == roj) killed.push_back(SnapshotOrg(*org));
             doc.KillSpecies(roj);
         }}},
    };
    return cases;
}

void RecordCase(TAppDocument& doc, const TEditCase& c, TWorldEdit& edit,
                std::vector<TOrgSnapshot>& killed) {
    for (const auto& part : c.Parts)
        edit.Record(doc, [&] { part(doc, killed); });
}

TEST_F(WorldEditTest, EveryKindUndoesAndRedoesByteForByteWithoutSteps) {
    for (const TEditCase& c : Cases()) {
        Fresh();
        SCOPED_TRACE(c.Name);
        const std::string before = Fingerprint(Env());
        TWorldEdit edit(c.Kind);
        std::vector<TOrgSnapshot> killed;
        RecordCase(*Doc, c, edit, killed);
        ASSERT_FALSE(edit.Empty());
        const std::string edited = Fingerprint(Env());
        // Without a visible change, the undo comparison below would pass for an edit that did
        // nothing.
        ASSERT_NE(Hash(edited), Hash(before));
        // The second round shows that an undo and a redo leave the edit fit for use again.
        for (int round = 0; round < 2; ++round) {
            // The flag is true where nothing has run since the edit or redo, and false once steps
            // have passed.
            edit.Undo(*Doc, true);
            EXPECT_EQ(CheckWorld(Env(), false), "");
            EXPECT_EQ(Hash(Fingerprint(Env())), Hash(before));
            edit.Redo(*Doc, true);
            EXPECT_EQ(CheckWorld(Env(), false), "");
            EXPECT_EQ(Hash(Fingerprint(Env())), Hash(edited));
        }
    }
}

TEST_F(WorldEditTest, AfterStepsUndoReversesOnlyTheEditAndRedoDoesItAgain) {
    for (const TEditCase& c : Cases()) {
        Fresh();
        SCOPED_TRACE(c.Name);
        TWorldEdit edit(c.Kind);
        std::vector<TOrgSnapshot> killed;
        RecordCase(*Doc, c, edit, killed);
        uint64_t added = 0;
        // The new organism is last in the list. Zero stands for no added organism in the checks
        // below.
        if (c.Kind == TWorldEditKind::AddOrganism) added = Env().Orgs().back()->Serial;
        Steps(3);

        // What a kill's bodies gave: taken back as far as it is still there.
        std::vector<uint8_t> expected = Env().FoodMap();
        // With 10 before and 40 after a kill, the gain is 30: a cell now at 50 drops to 20, one at
        // 12 stops at 0. A stroke's cells go back to Before whatever the steps did to them.
        for (const TCellChange& f : edit.Food()) {
            uint8_t& cell = expected[size_t(f.Cell)];
            if (c.Kind == TWorldEditKind::FoodStroke)
                cell = f.Before;
            else if (f.After > f.Before)
                cell = uint8_t(cell - std::min<int>(cell, f.After - f.Before));
        }
        // Must be read before the undo, which removes the organism; it may already have died in
        // the three steps.
        const bool addedAlive = added && FindSerial(Env(), added);
        const size_t count = Env().Orgs().size();
        edit.Undo(*Doc, false);
        EXPECT_EQ(CheckWorld(Env(), false), "");
        // (An added organism taken out after it has eaten gives its body back.)
        if (!addedAlive) {
            EXPECT_TRUE(Env().FoodMap() == expected);
        }
        if (added) {
            EXPECT_EQ(FindSerial(Env(), added), nullptr);
        }
        // From 30 living, undoing a kill of 10 gives 40; undoing an add gives 29, or 30 if the
        // added one was already dead.
        EXPECT_EQ(Env().Orgs().size(), count + killed.size() - (addedAlive ? 1 : 0));
        for (const TOrgSnapshot& k : killed) {
            const TOrg* org = FindSerial(Env(), k.Serial);
            ASSERT_NE(org, nullptr);
            // The killed return as they were at the kill, with no ageing for the steps they
            // missed.
            EXPECT_EQ(std::tie(org->Mass, org->Vacuole, org->Energy, org->X, org->Y, org->Age,
                               org->Generation),
                      std::tie(k.Mass, k.Vacuole, k.Energy, k.X, k.Y, k.Age, k.Generation));
            EXPECT_EQ(std::vector<int32_t>(org->Memory, org->Memory + org->MemorySize), k.Memory);
            EXPECT_STREQ(org->Species, k.Species);
        }

        // Redo in the world as it is, then undo at once: exact again.
        const std::string undone = Fingerprint(Env());
        // This redo must record the present world afresh, because the undo below has to restore
        // the state after the steps, not the one before the first edit.
        edit.Redo(*Doc, false);
        EXPECT_EQ(CheckWorld(Env(), false), "");
        for (const TOrgSnapshot& k : killed)
            EXPECT_EQ(FindSerial(Env(), k.Serial), nullptr);
        if (addedAlive) {
            // The organism comes back under its old serial, not as a new one.
            EXPECT_NE(FindSerial(Env(), added), nullptr);
        }
        edit.Undo(*Doc, true);
        EXPECT_EQ(Hash(Fingerprint(Env())), Hash(undone));
    }
}

} // namespace
