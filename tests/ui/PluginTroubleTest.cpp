// The window and species plug-ins gone wrong: one warning after start-up
// names every library that was not loaded, and after a plug-in's error the
// faulty organism is selected and the user decides what becomes of it.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "ui/tools/OrgSelection.h"
#include "ui/windows/ToolsWindow.h"

#include <QListWidget>

namespace {

TEST_F(MainFormTest, LibrariesNotLoadedAreNamedInOneWarning) {
    Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{"Vornik"});
    Species->Add(ZYM_TEST_ORG_BAD, "misspelt");
    Species->Add(ZYM_TEST_ORG_BAD, "text");
    StartIn(Species->Path());
    const QString folder = QString::fromStdString(Species->Path());
    ASSERT_FALSE(Form->StandingAtBoxes.isEmpty());
    EXPECT_FALSE(Form->StandingAtBoxes.contains(false)) << "shown once the window stands";
    ASSERT_EQ(Form->LoadReports.size(), 1);
    EXPECT_EQ(Form->LoadReports[0],
              QString::fromUtf8("Některé knihovny ze složek druhů nebyly načteny:\n\n") + folder +
                  QString::fromUtf8("/misspelt.so: chybí export OrgRun (nalezeno: OrgRunn)\n") +
                  folder + QString::fromUtf8("/text.so: není knihovna ELF"));
    // The species list's tooltips name the species' library and the rejects.
    ASSERT_EQ(Form->Tools().OrgsList->count(), 1);
    const QString tip = Form->Tools().OrgsList->item(0)->toolTip();
    EXPECT_TRUE(tip.contains(folder + "/Vornik.so")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("/text.so")) << tip.toStdString();
}

struct TAnswerCase {
    TPluginErrorAction Answer;
    int FaultyLeft;     // organisms of the faulty species after the answer
    bool StillSelected; // the faulty organism is the selection afterwards
};

class PluginErrorBox : public MainFormTest, public testing::WithParamInterface<TAnswerCase> {};

TEST_P(PluginErrorBox, SelectsTheOrganismAndDoesWhatTheUserChose) {
    Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{"Vornik"});
    Species->Add(ZYM_TEST_FAULT_ORG_DIR, "Porucha");
    StartIn(Species->Path());
    EXPECT_TRUE(Form->LoadReports.isEmpty()) << "every library was loaded";
    Env().AddUserOrg("Vornik", 3, 3);
    TOrg* faulty = Env().AddUserOrg("Porucha", 5, 5);
    Env().AddUserOrg("Porucha", 6, 6);

    Form->PluginErrorAnswers.push_back(GetParam().Answer);
    Action("StepItem")->trigger();
    ASSERT_EQ(Form->Errors.size(), 1);
    EXPECT_TRUE(Form->Errors[0].startsWith(QString::fromUtf8(
        "Organismus druhu \"Porucha\" na [5, 5] (stáří 0, generace 0, pořadí v "
        "seznamu 1) způsobil v cyklu 0 chybu: nezachycená výjimka std::runtime_error (porucha).")))
        << Form->Errors[0].toStdString();
    int left = 0;
    for (TOrg* org : Env().Orgs())
        left += std::string(org->Species) == "Porucha";
    EXPECT_EQ(left, GetParam().FaultyLeft);
    EXPECT_EQ(Form->Selection().Org(), GetParam().StillSelected ? faulty : nullptr);
    EXPECT_FALSE(Form->Runner().Running());
}

INSTANTIATE_TEST_SUITE_P(Answers, PluginErrorBox,
                         testing::Values(TAnswerCase{TPluginErrorAction::Leave, 2, true},
                                         TAnswerCase{TPluginErrorAction::KillOrganism, 1, false},
                                         TAnswerCase{TPluginErrorAction::KillSpecies, 0, false}));

} // namespace
