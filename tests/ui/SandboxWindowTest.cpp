// The window against the nastiest misbehaving species
// (tests/sandbox/HostileOrg.cpp): a fork, an _exit, a SIGKILL and closing
// every descriptor on the tenth call each end that call as a plug-in error
// naming the refused system call, and the world stays the one of the
// failing step. A fault on a
// thread a species started ends the window, which writes its recovery file
// first. The title says when the settings turned the sandbox off.
#include "UiFixture.h"

#include "core/file/EnvFile.h"
#include "core/world/Env.h"
#include "document/Recovery.h"
#include "tests/support/FaultEnd.h"
#include "tests/support/WorldCheck.h"
#include "ui/settings/SpeciesSandboxSetting.h"

#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/wait.h>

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
                                         TWindowCase{"RaisesKill", "tgkill"},
                                         TWindowCase{"ClosesAll", "close na výstup programu"}),
                         [](const testing::TestParamInfo<TWindowCase>& info) {
                             return std::string(info.param.Species);
                         });

// The tenth call starts a thread that faults 100 ms later and sleeps 300 ms
// itself, so the fault comes in the middle of a step: in a whole tick (the
// window waits for it) and in one beside the drawing (the window goes on
// meanwhile). The process ends with the fault's line naming the species,
// and writes its recovery file first, with the world at a step's end: the
// failing step done (cycle 3 or later), the four organisms whole.
struct TFaultCase {
    const char* Name;
    bool Running; // at full speed, the steps beside the drawing
};
std::ostream& operator<<(std::ostream& out, const TFaultCase& c) {
    return out << c.Name;
}

class SpeciesThreadFault : public MainFormTest, public testing::WithParamInterface<TFaultCase> {
protected:
    // In the death test's child, which shares the parent's folders.
    void RunUntilTheFault() {
        // The settings of this child's own (it never writes them) and none
        // of its folders outlive it.
        SettingsPath = QString::fromStdString(TRecovery::DefaultFolder() + "/none.ini");
        Config.remove();
        StartIn(ZYM_HOSTILE_ORG_DIR);
        for (int i = 0; i < 4; ++i)
            Env().AddUserOrg("ThreadFaultsLater", 5, 5);
        if (GetParam().Running) {
            Form->Runner().SetInterval(TSimulationRunner::MinInterval);
            Action("RunItem")->trigger();
        } else {
            for (int step = 0; step < 3; ++step)
                Action("StepItem")->trigger();
        }
        QTest::qWait(10000); // the fault ends the process long before
        std::exit(0);
    }
};

TEST_P(SpeciesThreadFault, TheWindowSavesItsWorldBeforeTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunUntilTheFault(), EndedByTheFault,
                "druhu \"ThreadFaultsLater\": .* v ThreadFaultsLater\\.so\\+0x[0-9a-f]+; "
                "program .*\n.* v cyklu [0-9]+ je ulo.*recovery-[0-9]+\\.env");
    std::vector<TRecoveryFile> left = TRecovery(TRecovery::DefaultFolder(), 1).Orphans();
    ASSERT_EQ(left.size(), 1u);
    auto env = std::make_unique<TEnv>(1, 1, TLoadSpeciesEvent{}, ZYM_HOSTILE_ORG_DIR);
    LoadEnvFile(*env, left[0].Path);
    EXPECT_EQ(CheckWorld(*env), "");
    EXPECT_GE(env->Cycle, 3);
    EXPECT_EQ(env->Orgs().size(), 4u);
    TRecovery::Discard(std::move(left[0]));
}

INSTANTIATE_TEST_SUITE_P(Window, SpeciesThreadFault,
                         testing::Values(TFaultCase{"WholeTicks", false},
                                         TFaultCase{"Running", true}),
                         [](const testing::TestParamInfo<TFaultCase>& info) {
                             return std::string(info.param.Name);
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
