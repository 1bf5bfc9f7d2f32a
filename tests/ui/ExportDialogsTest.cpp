// The export dialogs start in the folder of the last export of their kind,
// each kind apart and after a restart; the graph's CSV export without an
// extension gets ".csv".
#include "UiFixture.h"

#include "ui/mainwindow/ExportDialogs.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/WorldFolder.h"
#include "ui/windows/GraphWindow.h"

#include "tests/support/WorldCheck.h"

#include <QDir>
#include <QFile>

namespace {

struct TKindCase {
    TExportKind Kind;
    const char* Key;
};

const TKindCase Kinds[] = {
    {TExportKind::Picture, "ExportPictureDlg.InitialDir"},
    {TExportKind::GraphPicture, "GraphPictureDlg.InitialDir"},
    {TExportKind::History, "ExportHistoryDlg.InitialDir"},
    {TExportKind::Movie, "RecordMovieDlg.InitialDir"},
};

TEST(ExportDialogs, EachKindStartsWhereItsLastExportWentAlsoAfterARestart) {
    QTemporaryDir root;
    TFakePrompts prompts;
    TExportDialogs dialogs(prompts);
    const auto folderOf = [&](const TKindCase& c) { return root.path() + "/" + c.Key; };
    for (const TKindCase& c : Kinds) {
        EXPECT_EQ(dialogs.Folder(c.Kind), DefaultWorldFolder()) << c.Key;
        ASSERT_TRUE(QDir().mkpath(folderOf(c)));
        prompts.ExportNames = {folderOf(c) + "/soubor"};
        int filter = 0;
        EXPECT_EQ(dialogs.Ask(c.Kind, "Export", {"Vše (*)"}, filter), folderOf(c) + "/soubor");
        // A cancelled dialog keeps the folder.
        EXPECT_EQ(dialogs.Ask(c.Kind, "Export", {"Vše (*)"}, filter), std::nullopt);
        EXPECT_EQ(prompts.ExportFolders.last(), folderOf(c)) << c.Key;
    }

    const QString file = root.path() + "/M2.ini";
    {
        TRegistryEx reg(file);
        ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
        dialogs.StoreSettings(reg);
        ASSERT_TRUE(reg.Close());
    }
    TRegistryEx reg(file);
    ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
    TExportDialogs later(prompts);
    later.LoadSettings(reg);
    for (const TKindCase& c : Kinds) {
        EXPECT_EQ(reg.ReadStringDef(c.Key, {}), folderOf(c)) << c.Key;
        int filter = 0;
        later.Ask(c.Kind, "Export", {"Vše (*)"}, filter);
        EXPECT_EQ(prompts.ExportFolders.last(), folderOf(c)) << c.Key;
    }
}

TEST(ExportDialogs, DefaultExtensionOnlyWhenTheNameHasNone) {
    const struct {
        const char* Path;
        const char* Expected;
    } cases[] = {
        {"/tmp/historie", "/tmp/historie.csv"},
        {"/tmp/historie.csv", "/tmp/historie.csv"},
        {"/tmp/historie.txt", "/tmp/historie.txt"},
        {"/tmp/a.b/historie", "/tmp/a.b/historie.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.Path, ".csv"), QString(c.Expected)) << c.Path;
}

TEST_F(MainFormTest, HistoryExportGetsCsvAndRemembersItsFolder) {
    Start();
    TGraphForm* graph = Form->Windows().Graph;
    ASSERT_NE(graph, nullptr);
    const QString folder = Config.path() + "/exporty";
    ASSERT_TRUE(QDir().mkpath(folder));
    Form->ExportNames = {folder + "/historie"};
    graph->ExportHistoryItem->trigger();
    EXPECT_TRUE(QFile::exists(folder + "/historie.csv"));
    EXPECT_EQ(Form->ExportTitles, QStringList{"Exportovat historii"});
    graph->ExportHistoryItem->trigger();
    EXPECT_EQ(Form->ExportFolders.last(), folder);
    EXPECT_EQ(CheckWorld(Env()), "");
}

} // namespace
