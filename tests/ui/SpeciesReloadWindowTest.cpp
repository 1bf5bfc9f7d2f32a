// A species rebuilt while the window runs: the watch sees the new library
// once it is complete, the status bar and the species lists say so,
// "Simulace > Znovu načíst změněné druhy" loads it between two steps on the
// step thread and the world carries on with it (organisms, places and memory
// kept); a rebuild that is no species is refused with its reason and the old
// code runs on. An appended species joins the lists, the graph, the
// information window and the history; edits stay undoable across reloads;
// the private copies go with the window.
#include "UiFixture.h"

#include "core/plugin/SpeciesSandbox.h"
#include "core/world/ZymObjects.h"
#include "render/ViewComposer.h"
#include "tests/support/WorldCheck.h"
#include "ui/edit/EditHistory.h"
#include "ui/settings/SpeciesSandboxSetting.h"
#include "ui/tools/OrgSelection.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/ToolsWindow.h"

#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// This is a path prefix, not a folder: a revision's suffix is appended, so "-100" names the folder
// whose Pokus.so adds 100 a turn.
const std::string Reload = ZYM_TEST_ORG_RELOAD; // -1, -100, -0: adds 1, adds 100, refused

// StartWithPokus must run first in a test, because it creates the Species folder that Rebuild
// writes into and the window that the other helpers search.
class SpeciesReloadWindow : public MainFormTest {
protected:
    // The author's rebuild, as a linker writes it: a new file in the old one's place.
    void Rebuild(const char* revision, const char* as = "Pokus.so") {
        const std::string to = Species->Path() + "/" + as;
        // The copy is made under a .tmp name, so a half-written library never stands under its .so
        // name. Without copy options copy_file refuses an existing target, which is no trouble
        // here as the rename below takes the .tmp name away again.
        fs::copy_file(Reload + revision + "/Pokus.so", to + ".tmp");
        // A rename within one folder swaps the whole file in at once and gives the name a new
        // inode. The in-place test further down covers the other way of writing.
        fs::rename(to + ".tmp", to);
    }
    // A window on a folder holding Pokus (revision -1), the world full of
    // food and two of its organisms.
    void StartWithPokus() {
        // The folder starts empty, and Pokus is then added from revision -1 as its single species
        // before the window opens on it.
        Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{});
        Species->Add((Reload + "-1").c_str(), "Pokus");
        StartIn(Species->Path());
        for (int32_t y = 0; y < Env().Height; ++y)
            for (int32_t x = 0; x < Env().Width; ++x)
                Env().SetFood(x, y, 255);
        // The order matters to the tests: the organism at (3, 4) becomes Orgs()[0] and the one at
        // (9, 2) becomes Orgs()[1].
        Env().AddUserOrg("Pokus", 3, 4);
        Env().AddUserOrg("Pokus", 9, 2);
    }
    TToolsForm& Tools() const { return *Form->findChild<TToolsForm*>(); }
    // Waits until the watch has seen what the test did to the folder.
    void WaitFor(const std::function<bool()>& seen) {
        // The condition is checked before each 50 ms wait, at most 100 times, so the wait ends
        // after about five seconds. It gives up silently, hence callers check the condition again
        // afterwards.
        for (int i = 0; i < 100 && !seen(); ++i)
            QTest::qWait(50);
    }
    // Waits (in events, as the window does) until the command is offered.
    bool WaitForOffer() {
        // qWait keeps the event loop turning, which lets the window notice the changed folder and
        // enable the command meanwhile.
        for (int i = 0; i < 100 && !Action("ReloadSpeciesItem")->isEnabled(); ++i)
            QTest::qWait(50);
        // The state is read once more after the loop, so a timeout comes back as false and the
        // caller's ASSERT_TRUE stops the test.
        return Action("ReloadSpeciesItem")->isEnabled();
    }
    QString Hint() const {
        return Form->findChild<TStatusBar*>()->Panel(TStatusBar::HintPanel).Text;
    }
};

TEST_F(SpeciesReloadWindow, ARebuiltSpeciesRunsFromTheNextStepWithNothingLost) {
    StartWithPokus();
    Action("StepItem")->trigger();
    Action("StepItem")->trigger();
    ASSERT_EQ(Env().Orgs().size(), 2u);
    // The pointer is held across every reload below. A reload that rebuilt the organisms instead
    // of keeping them would fail the comparison with Orgs()[0].
    const TOrg* first = Env().Orgs()[0];
    // Revision -1 adds 1 a turn, so two steps leave 2 in cell 0.
    EXPECT_EQ(first->GetMemory(0), 2);
    EXPECT_FALSE(Action("ReloadSpeciesItem")->isEnabled()) << "nothing changed yet";

    Rebuild("-100");
    ASSERT_TRUE(WaitForOffer());
    EXPECT_TRUE(Hint().contains(QString::fromUtf8("je přeložena znovu"))) << Hint().toStdString();
    Action("ReloadSpeciesItem")->trigger();
    EXPECT_TRUE(Form->Warnings.isEmpty());
    EXPECT_FALSE(Action("ReloadSpeciesItem")->isEnabled());
    // The command only loads the library. Cell 0 still holds the 2 from before until a step gives
    // the organism a turn.
    EXPECT_EQ(first->GetMemory(0), 2) << "nothing runs before the next step";
    Action("StepItem")->trigger();
    ASSERT_EQ(Env().Orgs().size(), 2u);
    EXPECT_EQ(Env().Orgs()[0], first);
    EXPECT_EQ(first->X, 3);
    EXPECT_EQ(first->Y, 4);
    // 2 from the old code plus 100 from one turn of the new one. A lost memory would show 100, the
    // old code 3.
    EXPECT_EQ(first->GetMemory(0), 102) << "memory kept, the new code ran";
    EXPECT_EQ(CheckWorld(Env()), "");

    Rebuild("-0");
    // The command is offered for a changed file whatever is in it. That the library is no usable
    // species comes out only when it is loaded.
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Form->Warnings.size(), 1);
    EXPECT_TRUE(Form->Warnings[0].contains(QString::fromUtf8("OrgRequiredVersion vrací")))
        << Form->Warnings[0].toStdString();
    Action("StepItem")->trigger();
    // 102 plus another 100: the revision loaded before the refusal is still the one that runs.
    EXPECT_EQ(first->GetMemory(0), 202) << "the refused build left the last one running";
    EXPECT_EQ(Tools().SpeciesNote("Pokus"), QString::fromUtf8("(nový kód odmítnut)"));
    // This is the same revision as the running one, but a newly written file, so it counts as a
    // rebuild and replaces the refused one.
    Rebuild("-100");
    ASSERT_TRUE(WaitForOffer());
    EXPECT_EQ(Tools().SpeciesNote("Pokus"), QString::fromUtf8("(přeložen znovu)"));
    Action("ReloadSpeciesItem")->trigger();
    EXPECT_EQ(Tools().SpeciesNote("Pokus"), "") << "a rebuild that loads ends the refusal's mark";
    Action("StepItem")->trigger();
    // 202 plus 100, from the freshly loaded copy of the same revision.
    EXPECT_EQ(first->GetMemory(0), 302);
    EXPECT_EQ(CheckWorld(Env()), "");

    // A new library in the folder: a new species after the others, in the
    // tools window's lists too.
    const TColor colour = Env().GetSpeciesColor(0);
    // The library is the Pokus build under another file name. The species is named after the file,
    // so it appears as "Druhy" and not as a second Pokus.
    fs::copy_file(Reload + "-100/Pokus.so", Species->Path() + "/Druhy.so.tmp");
    fs::rename(Species->Path() + "/Druhy.so.tmp", Species->Path() + "/Druhy.so");
    ASSERT_TRUE(WaitForOffer());
    EXPECT_TRUE(Hint().contains(QString::fromUtf8("Nová knihovna"))) << Hint().toStdString();
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Env().SpeciesCount(), 2);
    EXPECT_EQ(Env().GetSpeciesName(1), "Druhy");
    // The colour was read before the append, so this shows that a newcomer does not recolour the
    // species already there.
    EXPECT_EQ(Env().GetSpeciesColor(0), colour);
    EXPECT_EQ(Form->findChild<QListWidget*>("OrgsList")->count(), 2);
    EXPECT_EQ(Form->findChild<QListWidget*>("OrgsToKillList")->count(), 2);
    Env().AddUserOrg("Druhy", 7, 7);
    Action("StepItem")->trigger();
    // The organism added last stands at the back of Orgs(). Its single turn with revision -100
    // takes cell 0 from 0 to 100.
    EXPECT_EQ(Env().Orgs().back()->GetMemory(0), 100);
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(SpeciesReloadWindow, TheSpeciesListsMarkARebuiltOrDeletedLibraryUntilItIsReloaded) {
    StartWithPokus();
    // Druhy gets the code of revision -1 and is loaded at once, so that two species exist and a
    // mark on one can be told from a mark on the other.
    Rebuild("-1", "Druhy.so");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Env().SpeciesCount(), 2);
    EXPECT_EQ(Tools().SpeciesNote("Pokus"), "");

    Rebuild("-100");
    ASSERT_TRUE(WaitForOffer());
    const QString rebuilt = QString::fromUtf8("(přeložen znovu)");
    EXPECT_EQ(Tools().SpeciesNote("Pokus"), rebuilt);
    // Only Pokus was written again, so the mark must stay off the other species.
    EXPECT_EQ(Tools().SpeciesNote("Druhy"), "");
    auto* kill = Form->findChild<QListWidget*>("OrgsToKillList");
    EXPECT_TRUE(kill->item(0)->toolTip().contains(QString::fromUtf8("přeložena")));
    EXPECT_EQ(kill->item(0)->text(), "Pokus") << "the name itself stays, as the tools read it";
    Action("ReloadSpeciesItem")->trigger();
    EXPECT_EQ(Tools().SpeciesNote("Pokus"), "") << "reloaded: the mark goes";

    // A deleted library: its species runs on, marked, also after the command.
    const std::string druhy = Species->Path() + "/Druhy.so";
    // The library is renamed away rather than removed, so the very same file can be put back later
    // with its contents and times unchanged.
    fs::rename(druhy, druhy + ".stranou");
    const QString deleted = QString::fromUtf8("(knihovna smazána)");
    WaitFor([&] { return Tools().SpeciesNote("Druhy") == deleted; });
    // WaitFor may have timed out, so the note is checked again here; the same pattern follows the
    // second wait.
    EXPECT_EQ(Tools().SpeciesNote("Druhy"), deleted);
    Action("ReloadSpeciesItem")->trigger();
    // There is no file to load for Druhy, so the command cannot end this mark as it ends the mark
    // of a rebuild.
    EXPECT_EQ(Tools().SpeciesNote("Druhy"), deleted);
    Env().AddUserOrg("Druhy", 6, 6);
    Action("StepItem")->trigger();
    // One turn of revision -1 gives 1. New organisms of the species can still be added and run
    // although its file is gone from the folder.
    EXPECT_EQ(Env().Orgs().back()->GetMemory(0), 1) << "it runs on the loaded library";
    // Put back as it was: no longer missing, and no rebuild either.
    fs::rename(druhy + ".stranou", druhy);
    WaitFor([&] { return Tools().SpeciesNote("Druhy").isEmpty(); });
    // An empty note excludes both marks: the file is neither missing nor taken for a new build.
    EXPECT_EQ(Tools().SpeciesNote("Druhy"), "");
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(SpeciesReloadWindow, AnAppendedSpeciesJoinsTheGraphTheInformationAndTheHistory) {
    StartWithPokus();
    auto* graph = Form->findChild<TGraphForm*>();
    auto* info = Form->findChild<TDebugForm*>();
    ASSERT_TRUE(graph && info);
    graph->show();
    info->show();
    info->PageControl->setCurrentWidget(info->SpeciesView);
    // This step is recorded while Pokus is the only species, so the history below has to cover
    // steps from before Druhy existed.
    Action("StepItem")->trigger();
    Rebuild("-100", "Druhy.so");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Env().SpeciesCount(), 2);
    // The row is there before any further step, so the reload itself must have refreshed the
    // table.
    EXPECT_EQ(info->SpeciesView->rowCount(), 2) << "a new row at once";
    EXPECT_EQ(info->SpeciesView->item(1, TDebugForm::SpeciesName)->text(), "Druhy");

    Env().AddUserOrg("Druhy", 7, 7);
    Env().AddUserOrg("Druhy", 8, 8);
    Action("StepItem")->trigger();
    QTreeWidgetItem* row = nullptr;
    // The row is looked up by its name, so the test does not depend on the order of the graph's
    // list.
    for (int i = 0; i < graph->OrgAmountsView->topLevelItemCount(); ++i)
        if (graph->OrgAmountsView->topLevelItem(i)->text(0) == "Druhy")
            row = graph->OrgAmountsView->topLevelItem(i);
    ASSERT_NE(row, nullptr) << "the graph's list names the newcomer";
    EXPECT_EQ(row->text(1), "2");
    EXPECT_FALSE(row->icon(0).isNull()) << "with its colour";
    const QImage swatch = row->icon(0).pixmap(16, 16).toImage();
    // The pixel lies near the middle of the 16 x 16 icon, away from any edge. The mask drops the
    // alpha byte, leaving just the colour to compare.
    EXPECT_EQ(swatch.pixel(7, 7) & 0xFFFFFF, PixelOfColor(Env().GetSpeciesColor(1)) & 0xFFFFFF);
    EXPECT_EQ(info->SpeciesView->item(1, TDebugForm::SpeciesCount)->text(), "2");

    const QString csv = Config.path() + "/historie.csv";
    ASSERT_TRUE(graph->ExportHistoryTo(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The header and at least two rows must exist before lines[0] and lines[1] are read below.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "steps_ago,Pokus,Druhy");
    // Rows run from the oldest step to the newest, which is 0 steps ago. Only two steps have run,
    // so 1023 steps ago lies before the start and both species count 0.
    EXPECT_EQ(lines[1], "1023,0,0") << "the oldest steps: none of either";
    EXPECT_TRUE(lines.contains("0,2,2")) << "the newest step counts both";
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(SpeciesReloadWindow, EditsBeforeAReloadAndAnAppendStayUndoable) {
    StartWithPokus();
    for (int i = 0; i < 3; ++i)
        Action("StepItem")->trigger();
    QUndoStack& stack = Form->EditMenu().History().Stack();
    // This is a copy, not a reference, so it keeps the numbers from before the deletion for the
    // comparisons after undo and redo.
    const TSpeciesStats stats = Env().SpeciesList[0]->Stats;
    ASSERT_EQ(Env().Orgs().size(), 2u);
    // Three turns of revision -1 have run by now, so this is 3.
    const int32_t memory = Env().Orgs()[1]->GetMemory(0);
    // The Delete key acts on the selected organism, so the selection has to be made before the key
    // is sent.
    Form->Selection().Select(Env().Orgs()[1]);
    QTest::keyClick(Form->EnvView().Canvas(), Qt::Key_Delete);
    ASSERT_EQ(Env().Orgs().size(), 1u);
    ASSERT_EQ(stack.count(), 1);

    Rebuild("-100");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    // The first reload replaced the code of a species that the recorded edit refers to. This one
    // lengthens the species list behind it. The undo has to survive both.
    Rebuild("-1", "Druhy.so");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Env().SpeciesCount(), 2);
    EXPECT_EQ(stack.count(), 1) << "the reloads are no edits and keep the stack";

    // No step since: the undo is exact, the deleted organism's death uncounted.
    Action("UndoItem")->trigger();
    ASSERT_EQ(Env().Orgs().size(), 2u);
    const TSpeciesCounters& now = Env().SpeciesList[0]->Stats.Current;
    EXPECT_EQ(now.DeathsOf(DeathKilled), stats.Current.DeathsOf(DeathKilled));
    EXPECT_EQ(Env().SpeciesList[0]->Stats.Total.AllDeaths(), stats.Total.AllDeaths());
    EXPECT_EQ(Env().Orgs()[1]->GetMemory(0), memory);
    EXPECT_EQ(CheckWorld(Env()), "");
    Action("RedoItem")->trigger();
    EXPECT_EQ(Env().Orgs().size(), 1u);
    // Redoing the deletion counts the organism's death again: one more than in the copy taken
    // before the edit.
    EXPECT_EQ(Env().SpeciesList[0]->Stats.Current.DeathsOf(DeathKilled),
              stats.Current.DeathsOf(DeathKilled) + 1);
    EXPECT_EQ(CheckWorld(Env()), "");

    // After a step with the new code the undo still brings the organism back,
    // running the reloaded library from there.
    Action("StepItem")->trigger();
    Action("UndoItem")->trigger();
    ASSERT_EQ(Env().Orgs().size(), 2u);
    Action("StepItem")->trigger();
    // The organism returns with the memory it had when deleted and takes one turn of the new code,
    // 3 + 100 = 103. The step that ran while it was gone adds nothing.
    EXPECT_EQ(Env().Orgs()[1]->GetMemory(0), memory + 100);
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(SpeciesReloadWindow, ReloadedAndAppendedSpeciesReachTheirFilesInTheSandbox) {
    StartWithPokus();
    // Writing to the data folder is checked only when the sandbox is in force and the kernel
    // reports a Landlock version. Elsewhere just the reading is checked.
    const bool landlock = SpeciesSandboxInForce() && SandboxLandlockAbi() > 0;
    Rebuild("-files");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    EXPECT_TRUE(Form->Warnings.isEmpty()) << Form->Warnings.join("\n").toStdString();
    Action("StepItem")->trigger();
    const TOrg* pokus = Env().Orgs()[0];
    // No step ran before the reload, so what cell 0 holds comes from the new code alone.
    EXPECT_EQ(pokus->GetMemory(0), 1000) << "the new code ran";
    // Cell 1 is a set of bits: 1 for having read its own file, 2 for having written to the data
    // folder.
    EXPECT_EQ(pokus->GetMemory(1) & 1, 1) << "the reloaded library reads its own (copied) file";

    // A new species: its data folder is made and writable on the step thread.
    const std::string data = SpeciesDataFolder("Zapisovac.so");
    // The test must stop on an empty name, since the path is deleted and extended below.
    ASSERT_FALSE(data.empty());
    // Whatever an earlier run left is removed, so that the folder and the file found later can
    // only come from this load and this step.
    fs::remove_all(data);
    Rebuild("-files", "Zapisovac.so");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    ASSERT_EQ(Env().SpeciesCount(), 2);
    Env().AddUserOrg("Zapisovac", 6, 6);
    Action("StepItem")->trigger();
    const TOrg* writer = Env().Orgs().back();
    EXPECT_EQ(writer->GetMemory(1) & 1, 1);
    if (landlock) {
        EXPECT_EQ(writer->GetMemory(1) & 2, 2) << "it writes its data folder";
        EXPECT_TRUE(fs::exists(data + "/zkouska"));
    }
    EXPECT_EQ(CheckWorld(Env()), "");
    // The data folder lies outside the species folder and outlasts the window, so the test removes
    // it itself.
    fs::remove_all(data);
}

TEST_F(SpeciesReloadWindow, ALibraryRewrittenInPlaceRunsOnAndCountsAsARebuild) {
    StartWithPokus();
    Action("StepItem")->trigger();
    const TOrg* first = Env().Orgs()[0];
    ASSERT_EQ(first->GetMemory(0), 1);
    // As cp writes it: the loaded file's own bytes replaced, the same inode.
    const std::string path = Species->Path() + "/Pokus.so";
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat before {
    }, after{};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    fs::copy_file(Reload + "-100/Pokus.so", path, fs::copy_options::overwrite_existing);
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // This guards the test's own premise. With a new inode it would merely repeat the case of a
    // replaced file.
    ASSERT_EQ(after.st_ino, before.st_ino);
    Action("StepItem")->trigger();
    // One more turn of the old code gives 1 + 1 = 2. The overwritten file would have given 101.
    EXPECT_EQ(first->GetMemory(0), 2) << "the running code is its private copy's, untouched";
    EXPECT_TRUE(Form->Errors.isEmpty());

    // The inode is unchanged, so the watch must have told the rebuild by something else about the
    // file.
    ASSERT_TRUE(WaitForOffer());
    EXPECT_EQ(Tools().SpeciesNote("Pokus"), QString::fromUtf8("(přeložen znovu)"));
    Action("ReloadSpeciesItem")->trigger();
    Action("StepItem")->trigger();
    // 2 plus 100: the new bytes run only after the command.
    EXPECT_EQ(first->GetMemory(0), 102);
    // The code is loaded from a private copy, yet Path must still name the library in the species
    // folder.
    EXPECT_EQ(Env().SpeciesList[0]->Path, path) << "the species names its own file";
    EXPECT_EQ(CheckWorld(Env()), "");
}

TEST_F(SpeciesReloadWindow, TheCopiesGoWithTheWindow) {
    // The process id in the prefix keeps folders made by other processes running at the same time
    // out of the count.
    const std::string mine = "zymora-druhy-" + std::to_string(getpid()) + "-";
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one, and /tmp is used.
    const fs::path folder = tmp && *tmp ? tmp : "/tmp";
    auto copyFolders = [&] {
        std::vector<fs::path> found;
        // rfind with position 0 can match only at the start of the name, so this is a test for the
        // prefix.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(mine, 0) == 0) found.push_back(entry.path());
        return found;
    };
    StartWithPokus();
    Rebuild("-100");
    ASSERT_TRUE(WaitForOffer());
    Action("ReloadSpeciesItem")->trigger();
    const std::vector<fs::path> made = copyFolders();
    // The library was loaded at the start and again by the reload, yet there is one folder: it
    // belongs to the window, not to a single load.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(fs::exists(made[0] / "owner"));
    // Destroying the window is what removes the copies. The species folder belongs to the fixture
    // and is still there.
    Form.reset();
    EXPECT_TRUE(copyFolders().empty());
}

} // namespace
