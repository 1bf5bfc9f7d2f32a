// The window's recovery files: worlds of windows that ended without closing
// are offered at the start, opened or deleted as the user answers; a step
// that fails saves the world; a normal close leaves nothing behind.
#include "UiFixture.h"

#include "core/file/EnvFile.h"
#include "core/world/Env.h"
#include "document/Recovery.h"
#include "ui/settings/IniStore.h"

#include <QTest>

#include <filesystem>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace {

// The recovery file of the ended window `pid`: a world of `cycle` with organisms.
void LeaveRecoveryFile(pid_t pid, int32_t cycle, time_t time) {
    TEnv env(20, 10, {}, ZYM_TEST_ORG_DIR);
    env.AddUserOrg("Vornik", 4, 4);
    env.Cycle = cycle;
    TRecovery recovery(TRecovery::DefaultFolder(), pid);
    recovery.Save(env);
    const timeval times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(utimes(recovery.FileName().c_str(), times), 0);
}

std::string OwnRecoveryFile() {
    return TRecovery(TRecovery::DefaultFolder(), getpid()).FileName();
}

TEST_F(MainFormTest, WorldsOfEndedWindowsAreOfferedAtTheStart) {
    const time_t now = time(nullptr);
    LeaveRecoveryFile(999998, 41, now - 600); // the older one is asked about first
    LeaveRecoveryFile(999999, 77, now - 60);
    RecoveryAnswers = {false, true};
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->RecoveryQuestions.size() == 2; }, 5000));
    EXPECT_TRUE(Form->RecoveryQuestions[0].contains(QString::fromUtf8("v cyklu 41")))
        << Form->RecoveryQuestions[0].toStdString();
    EXPECT_TRUE(Form->RecoveryQuestions[1].contains(QString::fromUtf8("v cyklu 77")))
        << Form->RecoveryQuestions[1].toStdString();
    EXPECT_EQ(Form->StandingAtBoxes, (QList<bool>{true, true})) << "asked once the window stands";

    // The second is open as a new unsaved world; the first is deleted; the
    // opened one is now this window's recovery file.
    EXPECT_EQ(Env().Cycle, 77);
    EXPECT_EQ(Env().Orgs().size(), 1u);
    EXPECT_TRUE(Form->Doc().Modified);
    EXPECT_FALSE(Form->Doc().HasFile);
    EXPECT_EQ(Form->Doc().FileName, UntitledName);
    const fs::path folder = TRecovery::DefaultFolder();
    // The species' data folders (data/) live beside the recovery files.
    auto recoveryFiles = [&] {
        return std::count_if(fs::directory_iterator(folder), {},
                             [](const fs::directory_entry& e) { return e.is_regular_file(); });
    };
    EXPECT_EQ(recoveryFiles(), 1);
    EXPECT_TRUE(fs::exists(OwnRecoveryFile()));

    // A normal close removes it.
    Form->SaveAnswers = {TSaveChangesAnswer::No};
    Form->close();
    EXPECT_EQ(recoveryFiles(), 0);
}

TEST_F(MainFormTest, AFailingStepSavesTheWorldForRecovery) {
    Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{"Vornik"});
    Species->Add(ZYM_TEST_FAULT_ORG_DIR, "Porucha");
    StartIn(Species->Path());
    Env().AddUserOrg("Vornik", 3, 3);
    Env().AddUserOrg("Porucha", 5, 5);
    Action("RunItem")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Errors.isEmpty(); }, 5000));

    auto env = std::make_unique<TEnv>(1, 1, TLoadSpeciesEvent{}, Species->Path());
    LoadEnvFile(*env, OwnRecoveryFile());
    EXPECT_EQ(env->Cycle, Env().Cycle);
    EXPECT_EQ(env->Orgs().size(), Env().Orgs().size());
    // The window still runs: its file is not offered to another start.
    EXPECT_TRUE(TRecovery(TRecovery::DefaultFolder(), 1).Orphans().empty());
}

TEST_F(MainFormTest, RunningSavesTheWorldEveryRecoveryInterval) {
    {
        TRegistryEx reg(SettingsFile());
        ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
        reg.WriteInteger("RecoveryInterval", -5);
        ASSERT_TRUE(reg.Close());
    }
    Start();
    EXPECT_EQ(Form->FileMenu().Schedule().Interval, 2); // out of range: the default, with a note
    EXPECT_EQ(Form->Settings().Notes().size(), 1);
    EXPECT_FALSE(fs::exists(OwnRecoveryFile()));

    // Two minutes of running have passed: the next running tick saves.
    Form->FileMenu().Schedule().RunTime = 2 * 60000;
    Action("RunItem")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(OwnRecoveryFile()); }, 5000));
    Action("RunItem")->trigger();
    EXPECT_LT(Form->FileMenu().Schedule().RunTime, 60000u);
}

} // namespace
