// A species rebuilt while the window runs: the watch sees the new library
// once it is complete, the status bar says so, "Simulace > Znovu načíst
// změněné druhy" loads it between two steps and the world carries on with it
// (organisms, places and memory kept); a rebuild that is no species is
// refused with its reason and the old code runs on.
#include "UiFixture.h"

#include "core/world/ZymObjects.h"
#include "tests/support/WorldCheck.h"

#include <QListWidget>
#include <QTest>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string Reload = ZYM_TEST_ORG_RELOAD; // -1, -100, -0: adds 1, adds 100, refused

class SpeciesReloadWindow : public MainFormTest {
protected:
    // The author's rebuild, as a linker writes it: a new file in the old one's place.
    void Rebuild(const char* revision) {
        const std::string to = Species->Path() + "/Pokus.so";
        fs::copy_file(Reload + revision + "/Pokus.so", to + ".tmp");
        fs::rename(to + ".tmp", to);
    }
    // Waits (in events, as the window does) until the command is offered.
    bool WaitForOffer() {
        for (int i = 0; i < 100 && !Action("ReloadSpeciesItem")->isEnabled(); ++i)
            QTest::qWait(50);
        return Action("ReloadSpeciesItem")->isEnabled();
    }
    QString Hint() const {
        return Form->findChild<TStatusBar*>()->Panel(TStatusBar::HintPanel).Text;
    }
};

TEST_F(SpeciesReloadWindow, ARebuiltSpeciesRunsFromTheNextStepWithNothingLost) {
    Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{});
    Species->Add((Reload + "-1").c_str(), "Pokus");
    StartIn(Species->Path());
    for (int32_t y = 0; y < Env().Height; ++y)
        for (int32_t x = 0; x < Env().Width; ++x)
            Env().SetFood(x, y, 255);
    Env().AddUserOrg("Pokus", 3, 4);
    Env().AddUserOrg("Pokus", 9, 2);
    Action("StepItem")->trigger();
    Action("StepItem")->trigger();
    ASSERT_EQ(Env().Orgs().size(), 2u);
    const TOrg* first = Env().Orgs()[0];
    EXPECT_EQ(first->GetMemory(0), 2);
    EXPECT_FALSE(Action("ReloadSpeciesItem")->isEnabled()) << "nothing changed yet";

    Rebuild("-100");
    ASSERT_TRUE(WaitForOffer());
    EXPECT_TRUE(Hint().contains(QString::fromUtf8("je přeložena znovu"))) << Hint().toStdString();
    Action("ReloadSpeciesItem")->trigger();
    EXPECT_TRUE(Form->Warnings.isEmpty());
    EXPECT_FALSE(Action("ReloadSpeciesItem")->isEnabled());
    EXPECT_EQ(first->GetMemory(0), 2) << "nothing runs before the next step";
    Action("StepItem")->trigger();
    ASSERT_EQ(Env().Orgs().size(), 2u);
    EXPECT_EQ(Env().Orgs()[0], first);
    EXPECT_EQ(first->X, 3);
    EXPECT_EQ(first->Y, 4);
    EXPECT_EQ(first->GetMemory(0), 102) << "memory kept, the new code ran";
    EXPECT_EQ(CheckWorld(Env()), "");

    Rebuild("-0");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Form->Warnings.size(), 1);
    EXPECT_TRUE(Form->Warnings[0].contains(QString::fromUtf8("OrgRequiredVersion vrací")))
        << Form->Warnings[0].toStdString();
    Action("StepItem")->trigger();
    EXPECT_EQ(first->GetMemory(0), 202) << "the refused build left the last one running";
    EXPECT_EQ(CheckWorld(Env()), "");

    // A new library in the folder: a new species after the others, in the
    // tools window's lists too.
    const TColor colour = Env().GetSpeciesColor(0);
    fs::copy_file(Reload + "-100/Pokus.so", Species->Path() + "/Druhy.so.tmp");
    fs::rename(Species->Path() + "/Druhy.so.tmp", Species->Path() + "/Druhy.so");
    ASSERT_TRUE(WaitForOffer());
    EXPECT_TRUE(Hint().contains(QString::fromUtf8("Nová knihovna"))) << Hint().toStdString();
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Env().SpeciesCount(), 2);
    EXPECT_EQ(Env().GetSpeciesName(1), "Druhy");
    EXPECT_EQ(Env().GetSpeciesColor(0), colour);
    EXPECT_EQ(Form->findChild<QListWidget*>("OrgsList")->count(), 2);
    EXPECT_EQ(Form->findChild<QListWidget*>("OrgsToKillList")->count(), 2);
    Env().AddUserOrg("Druhy", 7, 7);
    Action("StepItem")->trigger();
    EXPECT_EQ(Env().Orgs().back()->GetMemory(0), 100);
    EXPECT_EQ(CheckWorld(Env()), "");
}

} // namespace
