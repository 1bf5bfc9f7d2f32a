// The window against three of the nastiest misbehaving species
// (tests/sandbox/HostileOrg.cpp): a fork, an _exit and a SIGKILL on the
// tenth call each end that call as a plug-in error naming the refused
// system call, and the world stays the one of the failing step. The title
// says when the settings turned the sandbox off.
#include "UiFixture.h"

#include "core/world/Env.h"
#include "ui/settings/SpeciesSandboxSetting.h"

#include <QFile>

namespace {

struct TWindowCase {
    const char* Species;
    const char* Refused; // the system call the error names
};

class SandboxWindow : public MainFormTest, public testing::WithParamInterface<TWindowCase> {};

TEST_P(SandboxWindow, ARefusedCallEndsTheStepWithItsName) {
    Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{"Vornik"});
    Species->Add(ZYM_HOSTILE_ORG_DIR, GetParam().Species);
    StartIn(Species->Path());
    if (!SpeciesSandboxInForce()) GTEST_SKIP() << "the sandbox is off (ZYMORA_SANDBOX=off)";
    for (int i = 0; i < 4; ++i)
        Env().AddUserOrg(GetParam().Species, 5, 5);
    Form->PluginErrorAnswers.push_back(TPluginErrorAction::Leave);
    for (int step = 0; step < 3 && Form->Errors.isEmpty(); ++step)
        Action("StepItem")->trigger();
    ASSERT_EQ(Form->Errors.size(), 1);
    EXPECT_TRUE(Form->Errors[0].contains(
        QString::fromUtf8("způsobil v cyklu 2 chybu: zakázané volání systému ") +
        GetParam().Refused))
        << Form->Errors[0].toStdString();
    EXPECT_EQ(Env().Cycle, 2);
    EXPECT_EQ(Env().Orgs().size(), 4u);
    EXPECT_FALSE(Form->windowTitle().contains(QString::fromUtf8("bez zabezpečení")));
}

INSTANTIATE_TEST_SUITE_P(Nastiest, SandboxWindow,
                         testing::Values(TWindowCase{"Forks", "fork"},
                                         TWindowCase{"UnderscoreExit", "exit_group"},
                                         TWindowCase{"RaisesKill", "tgkill"}),
                         [](const testing::TestParamInfo<TWindowCase>& info) {
                             return std::string(info.param.Species);
                         });

// Off in the settings: the next start runs without it and says so.
TEST_F(MainFormTest, TheTitleSaysWhenTheSandboxIsOff) {
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nSpeciesSandbox=0\n");
    file.close();
    Start();
    EXPECT_FALSE(SpeciesSandboxInForce());
    EXPECT_TRUE(Form->windowTitle().endsWith(QString::fromUtf8(" (bez zabezpečení druhů)")))
        << Form->windowTitle().toStdString();
}

} // namespace
