// Commands given while the example world runs at full speed, through the
// real main window: each finds the world between two steps and keeps it to
// itself until it ends, nested event loops (the file progress window)
// included. Saved worlds are compared byte for byte with the headless
// runner's, which steps the same world without a window.
#include "UiFixture.h"

#include "core/file/EnvFile.h"
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "render/WorldFrame.h"
#include "tests/support/WorldCheck.h"
#include "ui/edit/EditHistory.h"
#include "ui/mainwindow/FileProgress.h"
#include "ui/mainwindow/PictureCommands.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uint64_t Seed = 7;

class CommandsWhileRunningTest : public MainFormTest {
protected:
    // The example world grown to about 11,000 organisms, seeded, at full
    // speed, with the progress window shown from the first report (so every
    // save and open runs the event loop in its middle).
    void SetUp() override {
        Start({"Vornik", "Lovec", "Roj"});
        Grown = Temp("grown.env");
        RunCli({"--open", QStringLiteral(ZYM_EXAMPLE_WORLD), "--seed", "3", "--steps", "60",
                "--save", Grown});
        Form->FileMenu().Progress().ShowAfterMs = 0;
        QObject::connect(&Form->FileMenu().Progress(), &TFileProgress::Shown,
                         [this] { ++ProgressShown; });
        Form->OpenNames.push_back(Grown);
        Action("OpenItem")->trigger();
        ASSERT_EQ(Form->Errors, QStringList());
        StartCycle = Env().Cycle;
        ASSERT_GT(Env().Orgs().size(), 5000u);
        Env().Generator().Seed(Seed);
        Form->Runner().SetInterval(TSimulationRunner::MinInterval);
    }

    // Runs `command` as an event of its own while the window runs, and
    // waits for it to end.
    void Post(const std::function<void()>& command) {
        bool done = false;
        QTimer::singleShot(0, Form.get(), [&] {
            command();
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    }

    // The cycle of the world as the pictures last showed it; reads nothing
    // of the world while a step runs.
    int32_t ShownCycle() { return Form->Runner().Frame().Cycle; }

    void WaitForCycle(int32_t cycle) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShownCycle() >= cycle; }, 120000)) << cycle;
    }

    QString Temp(const char* name) const { return Config.path() + "/" + name; }

    // The world the headless runner saves after `steps` steps from the
    // example world with the same seed.
    QByteArray RunnerWorld(int32_t steps) {
        const QString out = Temp("runner.env");
        RunCli({"--open", Grown, "--seed", QString::number(Seed), "--steps", QString::number(steps),
                "--save", out});
        return ReadFile(out);
    }

    // Runs the headless runner and waits for it. Started with posix_spawn,
    // not QProcess: QProcess starts its child in the parent's memory until
    // the exec, which ThreadSanitizer cannot follow.
    void RunCli(const QStringList& arguments) {
        QStringList all{QStringLiteral(ZYM_CLI), "run", "--org-dir",
                        QString::fromStdString(Species->Path())};
        all += arguments;
        std::vector<std::string> texts;
        for (const QString& a : all)
            texts.push_back(a.toStdString());
        std::vector<char*> argv;
        for (std::string& t : texts)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // The cycle a saved world was saved at.
    int32_t SavedCycle(const QString& path) {
        TEnv env(1, 1, {}, Species->Path());
        LoadEnvFile(env, path.toStdString());
        return env.Cycle;
    }

    void Stop() {
        Form->Runner().SetRunning(false);
        EXPECT_FALSE(Form->Runner().StepInProgress());
    }

    QString Grown; // the world the window starts from
    int32_t StartCycle = 0;
    int ProgressShown = 0;
};

// A save in the middle of the run writes the world of one cycle: exactly
// what the headless runner writes after as many steps.
TEST_F(CommandsWhileRunningTest, ASaveWhileRunningWritesTheWorldOfOneCycle) {
    Form->Runner().SetRunning(true);
    WaitForCycle(StartCycle + 3);
    const QString saved = Temp("saved.env");
    Post([&] {
        Form->SaveNames.push_back(saved);
        Action("SaveAsItem")->trigger();
    });
    // The run goes on after the save.
    WaitForCycle(ShownCycle() + 2);
    Stop();
    EXPECT_EQ(Form->Errors, QStringList());
    EXPECT_GT(ProgressShown, 0);
    const int32_t cycle = SavedCycle(saved);
    EXPECT_GT(cycle, StartCycle);
    EXPECT_TRUE(ReadFile(saved) == RunnerWorld(cycle - StartCycle)) << "cycle " << cycle;
    EXPECT_EQ(CheckWorld(Env()), "");
}

// N steps at full speed in the window give the runner's world of N steps.
TEST_F(CommandsWhileRunningTest, StepsAtFullSpeedGiveTheRunnersWorld) {
    constexpr int32_t steps = 40;
    Form->SimulationMenu().RunSteps(steps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Runner().Running(); }, 120000));
    ASSERT_EQ(Env().Cycle, StartCycle + steps);
    const QString saved = Temp("steps.env");
    Form->SaveNames.push_back(saved);
    Action("SaveAsItem")->trigger();
    EXPECT_TRUE(ReadFile(saved) == RunnerWorld(steps));
    EXPECT_EQ(CheckWorld(Env()), "");
}

// An open in the middle of the run replaces the world with the file's whole,
// and the run goes on from it.
TEST_F(CommandsWhileRunningTest, AnOpenWhileRunningGivesTheFilesWorld) {
    Form->Runner().SetRunning(true);
    WaitForCycle(StartCycle + 3);
    const QString opened = Temp("opened.env");
    Post([&] {
        Form->SaveAnswers.push_back(TSaveChangesAnswer::No);
        Form->OpenNames.push_back(Grown);
        Action("OpenItem")->trigger();
        // The world as the open left it, before any step.
        EXPECT_EQ(CheckWorld(Env()), "");
        SaveEnvFile(Env(), opened.toStdString());
    });
    WaitForCycle(StartCycle + 2);
    Stop();
    EXPECT_EQ(Form->Errors, QStringList());
    EXPECT_GT(ProgressShown, 0);
    TEnv file(1, 1, {}, Species->Path());
    LoadEnvFile(file, Grown.toStdString());
    const QString expected = Temp("expected.env");
    SaveEnvFile(file, expected.toStdString());
    EXPECT_TRUE(ReadFile(opened) == ReadFile(expected));
    EXPECT_EQ(CheckWorld(Env()), "");
}

// The selected organism dies in a step on the step thread: the selection
// empties itself on the window's thread, and nothing is drawn marked.
TEST_F(CommandsWhileRunningTest, TheSelectedOrganismDiesBesideTheDrawing) {
    // The organism nearest its end of life.
    TOrg* oldest = nullptr;
    for (TOrg* org : Env().Orgs())
        if (!oldest || org->MaxAge - org->Age < oldest->MaxAge - oldest->Age) oldest = org;
    ASSERT_NE(oldest, nullptr);
    Form->Selection().Select(oldest);
    bool emptied = false, elsewhere = false;
    QObject::connect(&Form->Selection(), &TOrgSelection::Changed, [&] {
        elsewhere |= QThread::currentThread() != Form->thread();
        emptied |= Form->Selection().Org() == nullptr;
    });
    Form->Runner().SetRunning(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return emptied; }, 120000));
    Stop();
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(Form->Selection().Org(), nullptr);
    EXPECT_EQ(CheckWorld(Env()), "");
}

// A few hundred commands of every kind, chosen at random (with a fixed
// seed), each posted while the world runs at full speed; the world is whole
// after every one.
TEST_F(CommandsWhileRunningTest, RandomCommandsWhileRunningKeepTheWorldWhole) {
    std::mt19937 random(1);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    const QString saved = Temp("stress.env");
    TEnvView& view = Form->EnvView();
    auto cellPoint = [&] {
        return view.Canvas()->rect().center() + QPoint(below(200) - 100, below(200) - 100) / 4;
    };
    auto useTool = [&](int tool, int moves) {
        Form->ToolsMenu().ChooseTool(tool);
        QPoint p = cellPoint();
        QTest::mousePress(view.Canvas(), Qt::LeftButton, {}, p);
        for (int i = 0; i < moves; ++i) {
            p += QPoint(below(9) - 4, below(9) - 4);
            QTest::mouseMove(view.Canvas(), p);
        }
        QTest::mouseRelease(view.Canvas(), Qt::LeftButton, {}, p);
    };
    Form->ToolOptionsModel().Update([](TToolOptions& o) {
        o.AddSpecies = QStringLiteral("Vornik");
        o.KillSize = 20;
    });
    Form->Runner().SetRunning(true);
    std::string problems;
    bool empty = false;
    for (int i = 0; i < 250; ++i) {
        const int command = below(13);
        Post([&] {
            switch (command) {
            case 0:
                Form->SaveNames.push_back(saved);
                Action("SaveAsItem")->trigger();
                break;
            case 1:
                Form->SaveAnswers.push_back(TSaveChangesAnswer::No);
                Form->OpenNames.push_back(
                    below(2) && QFile::exists(saved) ? saved : QStringLiteral(ZYM_EXAMPLE_WORLD));
                Action("OpenItem")->trigger();
                break;
            case 2:
                Form->SaveAnswers.push_back(TSaveChangesAnswer::No);
                Form->NewSizeAnswers.push_back(true);
                Action("NewItem")->trigger();
                break;
            case 3: useTool(ToolEditMap, 6); break;
            case 4: useTool(ToolAddOrg, 0); break;
            case 5:
                useTool(ToolSelect, 0);
                Form->ToolsMenu().KillSelectedOrg();
                break;
            case 6: useTool(ToolMassKill, 2); break;
            case 7: Action("UndoItem")->trigger(); break;
            case 8: Action("RedoItem")->trigger(); break;
            case 9: {
                const TWorldHold hold(Form->Runner());
                TSimOptions options = Env().Options();
                options.ChemGoAway = !options.ChemGoAway;
                options.EnergyPerStep = below(4);
                Env().ApplyOptions(options);
                break;
            }
            case 10: Form->FileMenu().Pictures().ExportPicture(Temp("picture.png"), 0); break;
            case 11: Action("RunItem")->trigger(); break;
            default:
                if (!Form->Runner().Running()) Form->SimulationMenu().RunSteps(1 + below(5));
            }
            const TWorldHold hold(Form->Runner());
            if (const std::string bad = CheckWorld(Env()); !bad.empty())
                problems += "after command " + std::to_string(command) + ": " + bad + "; ";
            empty = Env().Orgs().empty();
        });
        if (!problems.empty()) break;
        // Now and then the world grows again and the run goes on.
        if (empty || i % 40 == 39) {
            Post([&] {
                Form->SaveAnswers.push_back(TSaveChangesAnswer::No);
                Form->OpenNames.push_back(Grown);
                Action("OpenItem")->trigger();
            });
        }
        if (!Form->Runner().Running() && below(2)) Form->Runner().SetRunning(true);
    }
    Stop();
    EXPECT_EQ(problems, "");
    EXPECT_EQ(Form->Errors, QStringList());
    EXPECT_EQ(CheckWorld(Env()), "");
}

} // namespace
