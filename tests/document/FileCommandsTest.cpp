// The File commands without widgets: a scripted window answers the dialogs
// and questions and records what the commands ask of it.
#include "document/FileCommands.h"
#include "core/file/EnvFile.h"
#include "core/world/ZymObjects.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each call is logged in order, so comparing Log checks both which calls the commands make and
// their sequence. Answers come from queues that a test fills beforehand; std::nullopt stands for a
// cancelled dialog.
class TScriptedWindow : public IDocumentWindow {
public:
    std::optional<TNewSize> AskNewSize() override {
        Log.push_back("ask size");
        return Next(NewSizes);
    }
    std::optional<std::string> AskOpenFileName(const std::string& proposed) override {
        Log.push_back("ask open " + proposed);
        return Next(OpenNames);
    }
    std::optional<std::string> AskSaveFileName(const std::string& proposed) override {
        Log.push_back("ask save " + proposed);
        return Next(SaveNames);
    }
    TSaveChangesAnswer AskSaveChanges(const std::string& question) override {
        Log.push_back(question);
        return Next(Answers);
    }
    void SetBusy(bool busy) override { Log.push_back(busy ? "busy" : "idle"); }
    void DocumentReplaced() override { Log.push_back("replaced"); }
    void CaptionChanged() override { Log.push_back("caption"); }
    void SetDialogFolder(const std::string& folder) override { Log.push_back("folder " + folder); }

    std::deque<std::optional<TNewSize>> NewSizes;
    std::deque<std::optional<std::string>> OpenNames;
    std::deque<std::optional<std::string>> SaveNames;
    std::deque<TSaveChangesAnswer> Answers;
    std::vector<std::string> Log;

private:
    template <class T> T Next(std::deque<T>& queue) {
        // A dialog the test did not prepare for ends the command with an exception. Each dialog
        // logs itself before calling here, so Log.back() names it.
        if (queue.empty()) throw std::logic_error("unexpected dialog: " + Log.back());
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

using TLog = std::vector<std::string>;

// Every test starts with an untitled, unmodified 8 x 8 document and a second world already saved
// on disk. The two differ in size, so a width of 5 proves that the file was really loaded.
class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = Temp.Path();
        // A file of another world: 5 x 3 with one organism of B.
        TEnv other(5, 3, {}, ZYM_DOC_ORG);
        other.AddUserOrg("B", 4, 2);
        Other = (Folder / "jiny.env").string();
        SaveEnvFile(other, Other);
    }

    std::string Path(const char* name) const { return (Folder / name).string(); }

    TTempDir Temp;
    fs::path Folder;
    std::string Other;
    TAppDocument Doc{{}, ZYM_DOC_ORG, 8, 8};
    TScriptedWindow Window;
    // Commands is built from Doc and Window, so it has to be declared after them.
    TFileCommands Commands{Doc, Window};
};

// Without a file, Save turns into Save As, and cancelling its dialog makes the command return
// false before anything is written: the log has no "busy".
TEST_F(FileCommands, ANewDocumentSavesThroughSaveAsProposingThePlaceholder) {
    EXPECT_EQ(Commands.Caption(), "(beze jména) - Zymora");
    Window.SaveNames = {std::nullopt};
    EXPECT_FALSE(Commands.FileSave());
    EXPECT_EQ(Window.Log, TLog{"ask save (beze jména)"});
    EXPECT_FALSE(Doc.HasFile);
}

TEST_F(FileCommands, SaveAsNamesTheDocumentAndLaterSavesDoNotAsk) {
    Doc.AddOrganism("A", 1, 1);
    Window.SaveNames = {Path("pokus.env")};
    EXPECT_TRUE(Commands.FileSaveAs());
    // The caption and the dialog folder follow only after the write has finished.
    EXPECT_EQ(Window.Log, (TLog{"ask save (beze jména)", "busy", "idle", "caption",
                                "folder " + Folder.string()}));
    EXPECT_EQ(Commands.Caption(), "pokus - Zymora");
    EXPECT_TRUE(Doc.HasFile);
    EXPECT_FALSE(Doc.Modified);

    Window.Log.clear();
    Doc.AddOrganism("B", 2, 2);
    EXPECT_TRUE(Commands.FileSave());
    // The document has a file now, so Save neither asks nor touches the caption. SaveNames is
    // empty as well, so a dialog would throw.
    EXPECT_EQ(Window.Log, (TLog{"busy", "idle"}));
    EXPECT_FALSE(Doc.Modified);
    // Reading the file into a separate 1 x 1 world shows what is on disk, independently of Doc.
    TEnv check(1, 1, {}, ZYM_DOC_ORG);
    LoadEnvFile(check, Path("pokus.env"));
    EXPECT_EQ(check.Orgs().size(), 2u);
}

TEST_F(FileCommands, OpenReplacesTheWorldAndNamesTheDocument) {
    Window.OpenNames = {Other};
    EXPECT_TRUE(Commands.FileOpen());
    // There is no question about changes because the new document is unmodified.
    EXPECT_EQ(Window.Log, (TLog{"ask open (beze jména)", "busy", "idle", "replaced",
                                "folder " + Folder.string()}));
    EXPECT_EQ(Doc.Env->Width, 5);
    EXPECT_EQ(Doc.Env->Orgs().size(), 1u);
    EXPECT_EQ(Doc.FileName, Other);
    EXPECT_EQ(Commands.Caption(), "jiny - Zymora");
    EXPECT_TRUE(Doc.HasFile);
    EXPECT_FALSE(Doc.Modified);
}

// A file that cannot be read, and the error it must end with.
struct TBadFile {
    const char* Name;
    std::string Bytes;
    const char* Says; // after "Soubor "<path>""
};

class FailedOpen : public FileCommands, public ::testing::WithParamInterface<TBadFile> {};

// The document is saved as dobry.env and then changed, so it has a name, a file, the modified flag
// and one organism to lose when the open fails.
TEST_P(FailedOpen, LeavesNameFlagsAndWorld) {
    const TBadFile& bad = GetParam();
    Window.SaveNames = {Path("dobry.env")};
    ASSERT_TRUE(Commands.FileSaveAs());
    Doc.AddOrganism("A", 3, 3);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the file is opened.
    std::ofstream(Path(bad.Name), std::ios::binary) << bad.Bytes;

    Window.Log.clear();
    // No gets past the question without saving, so Modified must still be true after the failure.
    Window.Answers = {TSaveChangesAnswer::No};
    Window.OpenNames = {Path(bad.Name)};
    try {
        Commands.FileOpen();
        FAIL() << "opened";
    } catch (const EZymError& e) {
        EXPECT_EQ(std::string(e.what()), "Soubor \"" + Path(bad.Name) + bad.Says);
    }
    // "idle" follows "busy" although the load throws, so the window does not stay busy. "replaced"
    // and "folder" are absent because the old world stays.
    EXPECT_EQ(Window.Log, (TLog{"Uložit změny v souboru \"" + Path("dobry.env") + "\"?",
                                "ask open " + Path("dobry.env"), "busy", "idle"}));
    EXPECT_EQ(Doc.FileName, Path("dobry.env"));
    EXPECT_EQ(Commands.Caption(), "dobry - Zymora");
    EXPECT_TRUE(Doc.HasFile);
    EXPECT_TRUE(Doc.Modified);
    EXPECT_EQ(Doc.Env->Orgs().size(), 1u);

    // The next Save still writes the previous file, without asking.
    Window.Log.clear();
    EXPECT_TRUE(Commands.FileSave());
    EXPECT_EQ(Window.Log, (TLog{"busy", "idle"}));
    TEnv check(1, 1, {}, ZYM_DOC_ORG);
    LoadEnvFile(check, Path("dobry.env"));
    // The organism added after Save As is in the file, so this save wrote the kept world.
    EXPECT_EQ(check.Orgs().size(), 1u);
}

// The length 4 is passed explicitly because the bytes contain zeros; without it the string would
// end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpen,
    ::testing::Values(
        TBadFile{"verze.env", "ZYMO0C06" + std::string("\0\0\x06\0", 4), "\" má chybnou verzi."},
        TBadFile{"spatny.env", "this is no environment file at all", "\" má chybný formát."}),
    [](const auto& info) {
        const std::string name = info.param.Name;
        // "verze.env" becomes "verze", since a dot is not allowed in a GoogleTest name.
        return name.substr(0, name.find('.'));
    });

// A directory already has the chosen name, so the file cannot be written. The name and title are
// set before the attempt and stay, while HasFile and Modified change only after success.
TEST_F(FileCommands, AFailedSaveAsKeepsTheNewNameButNotTheFlagsOrCaption) {
    Doc.AddOrganism("A", 3, 3);
    fs::create_directory(Folder / "slozka.env");
    Window.SaveNames = {Path("slozka.env")};
    EXPECT_THROW(Commands.FileSaveAs(), EZymError);
    EXPECT_EQ(Window.Log, (TLog{"ask save (beze jména)", "busy", "idle"}));
    EXPECT_EQ(Doc.FileName, Path("slozka.env"));
    EXPECT_EQ(Doc.Title, "slozka");
    EXPECT_FALSE(Doc.HasFile);
    EXPECT_TRUE(Doc.Modified);
}

TEST_F(FileCommands, AFailedSaveKeepsTheFlags) {
    Window.SaveNames = {Path("pokus.env")};
    ASSERT_TRUE(Commands.FileSaveAs());
    Doc.AddOrganism("A", 3, 3);
    // Replacing the saved file with a directory of the same name makes the next write fail. Save
    // asks nothing here, since the document already has a file.
    fs::remove(Path("pokus.env"));
    fs::create_directory(Path("pokus.env"));
    EXPECT_THROW(Commands.FileSave(), EZymError);
    EXPECT_TRUE(Doc.HasFile);
    EXPECT_TRUE(Doc.Modified);
    EXPECT_EQ(Doc.FileName, Path("pokus.env"));
}

TEST_F(FileCommands, CancelledDialogsChangeNothing) {
    Doc.AddOrganism("A", 3, 3);
    // Clearing the flag keeps New and Open from asking about changes first; Answers is empty, so
    // that question would throw.
    Doc.Modified = false;
    Window.NewSizes = {std::nullopt};
    Window.OpenNames = {std::nullopt};
    Window.SaveNames = {std::nullopt};
    EXPECT_FALSE(Commands.FileNew());
    EXPECT_FALSE(Commands.FileOpen());
    EXPECT_FALSE(Commands.FileSaveAs());
    EXPECT_EQ(Window.Log, (TLog{"ask size", "ask open (beze jména)", "ask save (beze jména)"}));
    EXPECT_EQ(Doc.Env->Orgs().size(), 1u);
    EXPECT_EQ(Doc.FileName, UntitledName);
    EXPECT_FALSE(Doc.HasFile);
}

TEST_F(FileCommands, NewMakesAnUnnamedWorldOfTheChosenSize) {
    Window.SaveNames = {Path("pokus.env")};
    ASSERT_TRUE(Commands.FileSaveAs());
    // The change after saving is what brings up the question when New is called.
    Doc.AddOrganism("A", 3, 3);
    Window.Log.clear();
    Window.Answers = {TSaveChangesAnswer::No};
    Window.NewSizes = {TNewSize{20, 10}};
    EXPECT_TRUE(Commands.FileNew());
    EXPECT_EQ(Window.Log, (TLog{"Uložit změny v souboru \"" + Path("pokus.env") + "\"?", "ask size",
                                "busy", "idle", "replaced"}));
    EXPECT_EQ(Doc.Env->Width, 20);
    EXPECT_EQ(Doc.Env->Height, 10);
    EXPECT_TRUE(Doc.Env->Orgs().empty());
    EXPECT_EQ(Commands.Caption(), "(beze jména) - Zymora");
    EXPECT_FALSE(Doc.HasFile);
    EXPECT_FALSE(Doc.Modified);

    // The first document at start-up comes without the dialog, in the last size.
    Window.Log.clear();
    // No size is queued, so asking for one would throw; the width of 20 carries over from the
    // previous New.
    EXPECT_TRUE(Commands.FileNew(false));
    EXPECT_EQ(Window.Log, (TLog{"busy", "idle", "replaced"}));
    EXPECT_EQ(Doc.Env->Width, 20);
}

TEST_F(FileCommands, UnsavedChangesAreOfferedForSaving) {
    EXPECT_TRUE(Commands.CanClose());
    EXPECT_TRUE(Window.Log.empty()) << "no question without changes";

    Doc.AddOrganism("A", 3, 3);
    // Cancel has to stop each command before its own dialog. OpenNames and NewSizes are empty, so
    // going on would throw instead of returning false.
    Window.Answers = {TSaveChangesAnswer::Cancel};
    EXPECT_FALSE(Commands.CanClose());
    Window.Answers = {TSaveChangesAnswer::Cancel};
    EXPECT_FALSE(Commands.FileOpen());
    // Yes on an unnamed document asks for a name; cancelling that stops too.
    Window.Answers = {TSaveChangesAnswer::Yes};
    Window.SaveNames = {std::nullopt};
    EXPECT_FALSE(Commands.FileNew());
    EXPECT_EQ(Doc.Env->Orgs().size(), 1u);
    EXPECT_TRUE(Doc.Modified);

    // Yes with a name saves and goes on.
    Window.Log.clear();
    Window.Answers = {TSaveChangesAnswer::Yes};
    Window.SaveNames = {Path("ulozeny.env")};
    Window.OpenNames = {Other};
    EXPECT_TRUE(Commands.FileOpen());
    // The save runs in full, caption and folder included, before the open dialog appears. That
    // dialog therefore proposes the name just saved and no longer the placeholder.
    EXPECT_EQ(Window.Log, (TLog{"Uložit změny v souboru \"(beze jména)\"?", "ask save (beze jména)",
                                "busy", "idle", "caption", "folder " + Folder.string(),
                                "ask open " + Path("ulozeny.env"), "busy", "idle", "replaced",
                                "folder " + Folder.string()}));
    TEnv check(1, 1, {}, ZYM_DOC_ORG);
    LoadEnvFile(check, Path("ulozeny.env"));
    EXPECT_EQ(check.Orgs().size(), 1u);
    EXPECT_EQ(Doc.FileName, Other);
}

// The answers as New and Open meet them: Cancel stops before the size dialog,
// Yes with a name saves and goes on to it, No goes on without saving.
TEST_F(FileCommands, NewAndOpenGoOnAfterTheAnswer) {
    Doc.AddOrganism("A", 3, 3);
    const std::string question = "Uložit změny v souboru \"(beze jména)\"?";
    Window.Answers = {TSaveChangesAnswer::Cancel};
    // This size is not used up by the cancelled New, so it is still queued for the second one,
    // where its default width shows as 256.
    Window.NewSizes = {TNewSize{}};
    EXPECT_FALSE(Commands.FileNew());
    EXPECT_EQ(Window.Log, TLog{question});
    EXPECT_EQ(Window.NewSizes.size(), 1u);
    EXPECT_EQ(Doc.Env->Width, 8);

    Window.Log.clear();
    Window.Answers = {TSaveChangesAnswer::Yes};
    Window.SaveNames = {Path("ulozeny.env")};
    EXPECT_TRUE(Commands.FileNew());
    EXPECT_EQ(Window.Log,
              (TLog{question, "ask save (beze jména)", "busy", "idle", "caption",
                    "folder " + Folder.string(), "ask size", "busy", "idle", "replaced"}));
    EXPECT_EQ(Doc.Env->Width, 256);
    EXPECT_FALSE(Doc.Modified);
    EXPECT_EQ(Commands.Caption(), "(beze jména) - Zymora");
    TEnv saved(1, 1, {}, ZYM_DOC_ORG);
    LoadEnvFile(saved, Path("ulozeny.env"));
    // The file holds the old 8-wide world with its organism, so the save took place before New
    // replaced it.
    EXPECT_EQ(saved.Width, 8);
    EXPECT_EQ(saved.Orgs().size(), 1u);

    // This marks the new world as modified. After No, the B is lost and the opened file brings
    // back one organism in a width of 8.
    Doc.AddOrganism("B", 2, 2);
    Window.Log.clear();
    Window.Answers = {TSaveChangesAnswer::No};
    Window.OpenNames = {Path("ulozeny.env")};
    EXPECT_TRUE(Commands.FileOpen());
    EXPECT_EQ(Window.Log, (TLog{question, "ask open (beze jména)", "busy", "idle", "replaced",
                                "folder " + Folder.string()}));
    EXPECT_EQ(Doc.Env->Width, 8);
    EXPECT_EQ(Doc.Env->Orgs().size(), 1u);
    EXPECT_EQ(Commands.Caption(), "ulozeny - Zymora");
}

// A drop skips the open dialog and loads the first path; the other two files do not exist and are
// not looked for. The question shows the title "pokus", where New and Open show the full path.
TEST_F(FileCommands, ADroppedFileOpensTheFirstAndAsksByTitle) {
    Window.SaveNames = {Path("pokus.env")};
    ASSERT_TRUE(Commands.FileSaveAs());
    Doc.AddOrganism("A", 3, 3);
    Window.Log.clear();
    Window.Answers = {TSaveChangesAnswer::No};
    EXPECT_TRUE(Commands.FileDropped({Other, Path("druhy.env"), Path("treti.env")}));
    EXPECT_EQ(Window.Log, (TLog{"Uložit změny v souboru \"pokus\"?", "busy", "idle", "replaced",
                                "folder " + Folder.string()}));
    EXPECT_EQ(Doc.FileName, Other);
    EXPECT_TRUE(Doc.HasFile);
    EXPECT_FALSE(Doc.Modified);
    // An empty drop opens nothing and returns false.
    EXPECT_FALSE(Commands.FileDropped({}));
}

// The file comes from a world that knows species C, which the document's own folder lacks. The two
// C organisms are left out and the A is kept.
TEST_F(FileCommands, UnknownSpeciesAreReportedWhenOpening) {
    TEnv abc(4, 4, {}, ZYM_DOC_ORG_ABC);
    abc.AddUserOrg("C", 0, 0);
    abc.AddUserOrg("C", 1, 0);
    abc.AddUserOrg("A", 2, 0);
    SaveEnvFile(abc, Path("abc.env"));
    std::vector<std::pair<std::string, std::string>> shown;
    Doc.OnUnknownSpecies = [&](const std::string& title, const std::string& text) {
        shown.emplace_back(title, text);
    };
    Window.OpenNames = {Path("abc.env")};
    EXPECT_TRUE(Commands.FileOpen());
    // One message covers the whole file, and C is listed once although two of its organisms were
    // dropped.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Neznámé druhy organismů");
    EXPECT_EQ(shown[0].second, UnknownSpeciesText(Path("abc.env"), {"C"}));
    EXPECT_EQ(Doc.Env->Orgs().size(), 1u);
}

} // namespace
