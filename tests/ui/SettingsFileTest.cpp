// A settings file as an earlier build of the program wrote it (every key,
// every window docked or floating somewhere off its default, and the
// hand-set RecoveryInterval) loads to the same state, and is stored again
// unchanged when the program closes right after loading it.
#include "UiFixture.h"

#include "core/plugin/CallWatchdog.h"
#include "core/world/Options.h"
#include "render/ViewComposer.h"
#include "ui/mainwindow/ExportDialogs.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/settings/DockSites.h"
#include "ui/settings/Prefs.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/NewWorldDialog.h"
#include "ui/windows/ToolsWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Loads a sample settings file into a started window and checks both directions: the state the
// window takes from it, and the file the window stores on closing. The fixture puts a copy of the
// sample where the program looks for its settings before the window starts, so every test begins
// with the values already loaded. The stored file is compared with the sample as a map from key to
// text, so the order of the lines plays no part. A file that cannot be opened gives an empty map.
QMap<QString, QString> Values(const QString& fileName) {
    QMap<QString, QString> values;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Only the first equals sign divides the line, so a value may contain more of them.
        // Section headings and blank lines have none and are passed over, and a key that occurs
        // twice keeps its last value.
        if (eq > 0) values[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    }
    return values;
}

class SettingsFileTest : public MainFormTest {
protected:
    void SetUp() override {
        // QFile::copy neither makes folders nor overwrites a file, so the folder has to exist
        // first and the target must not.
        QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
        ASSERT_TRUE(QFile::copy(ZYM_TEST_SETTINGS_FILE, SettingsFile()));
        // The copy takes over the permissions of the sample. If that is read-only, the program
        // could not store its settings on closing.
        QFile::setPermissions(SettingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        // The file's state refers to all three species: Roj and Vornik are checked in the list and
        // Lovec is the one to add.
        Start({"Lovec", "Roj", "Vornik"});
    }
};

TEST_F(SettingsFileTest, AnEarlierFileLoadsToTheStateItDescribes) {
    QApplication::processEvents();
    EXPECT_TRUE(Form->Warnings.isEmpty()) << Form->Warnings.join("; ").toStdString();
    EXPECT_TRUE(Form->Settings().Notes().isEmpty())
        << Form->Settings().Notes().join("; ").toStdString();

    // Checked along with the geometry, because a maximized or minimized window would not stand at
    // its stored normal place.
    EXPECT_EQ(Form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), 0);
    EXPECT_EQ(Form->geometry(), QRect(40, 30, 760, 864));
    EXPECT_EQ(Form->FileMenu().OpenFolder(), QString::fromUtf8("/data/světy a pokusy"));
    EXPECT_EQ(Form->FileMenu().SaveFolder(), QString::fromUtf8("/data/uložené"));
    EXPECT_EQ(Form->EnvView().Scale(), 16);
    EXPECT_EQ(Form->EnvView().HorzPosition(), 120);
    EXPECT_EQ(Form->EnvView().VertPosition(), 90);

    EXPECT_FALSE(Form->Tools().isHidden());
    EXPECT_EQ(HostDockSiteName(Form.get(), &Form->Tools()), "RightDock");
    EXPECT_EQ(Form->Tools().EditKind(), 3);
    EXPECT_TRUE(Form->Tools().SprayBrushBtn->isChecked());
    EXPECT_EQ(Form->Tools().SizeUpDown->Position(), 9);
    EXPECT_EQ(Form->Tools().ValueUpDown->Position(), 77);
    EXPECT_EQ(Form->Tools().KillSizeUpDown->Position(), 4);
    EXPECT_TRUE(Form->Tools().KillSquareBtn->isChecked());
    EXPECT_EQ(Form->Tools().CheckedSpecies(), QStringList({"Roj", "Vornik"}));
    EXPECT_EQ(Form->Tools().DownTool(), 4);
    // The chosen tool is held in two places, the tools window and the options model, and both have
    // to come out as 4.
    EXPECT_EQ(Form->ToolOptionsModel().Get().Tool, 4);
    EXPECT_EQ(Form->ToolOptionsModel().Get().AddSpecies, "Lovec");

    EXPECT_FALSE(Form->MapForm().isHidden());
    EXPECT_EQ(HostDockSiteName(Form.get(), &Form->MapForm()), "TopDock");
    EXPECT_TRUE(Form->MapForm().SpeciesColorRadio->isChecked());
    EXPECT_FALSE(Form->Windows().Graph->isHidden());
    EXPECT_EQ(HostDockSiteName(Form.get(), Form->Windows().Graph), "BottomDock");
    EXPECT_FALSE(Form->Windows().Info->isHidden());
    // The one floating window, so it is checked by its position where the others are checked by
    // their dock.
    EXPECT_TRUE(Form->Windows().Info->isFloating());
    EXPECT_EQ(Form->Windows().Info->pos(), QPoint(150, 110));
    EXPECT_EQ(Form->Windows().Info->PageControl->currentIndex(), 3);

    EXPECT_EQ(Form->Windows().NewWorld->WidthUpDown->Position(), 120);
    EXPECT_EQ(Form->Windows().NewWorld->HeightUpDown->Position(), 90);
    // The stored size reaches both the fields of the new world dialog and the world opened at the
    // start.
    EXPECT_EQ(Env().Width, 120);
    EXPECT_EQ(Env().Height, 90);
    EXPECT_EQ(Form->EnvView().Layers(), LayerFood | LayerChem);
    EXPECT_TRUE(Form->Runner().Running());
    // Any whole number from 1 to 1000 is kept as it is, not rounded to a step of 100; 301 puts the
    // speed slider at 1001 - 301 = 700.
    EXPECT_EQ(Form->Runner().Interval(), 301);
    EXPECT_TRUE(Form->StatusPanels().isHidden());
    EXPECT_FALSE(Form->EnvView().DoubleBuffer());
    EXPECT_EQ(Form->FileMenu().Schedule().Interval, 5);

    EXPECT_FALSE(Env().Options().FuzzyAttack);
    EXPECT_EQ(Env().Options().EnergyPerStep, 3);
    EXPECT_FALSE(Env().Options().DistributeEnergy);
    EXPECT_FALSE(Env().Options().ChemGoAway);
    EXPECT_TRUE(Env().Options().CompressENVFiles);
    EXPECT_EQ(Env().Options().FoodGamma, 1.5f);
    // The time limit is read through a free function, not from the window or the world's options.
    EXPECT_EQ(PluginCallTimeout(), 12000);
}

TEST_F(SettingsFileTest, ClosingRightAfterLoadingStoresTheSameKeysAndValues) {
    QApplication::processEvents();
    // The answer has to be queued before close(), which may ask whether to save the world.
    Form->SaveAnswers.push_back(TSaveChangesAnswer::No);
    ASSERT_TRUE(Form->close());
    const auto before = Values(ZYM_TEST_SETTINGS_FILE);
    const auto after = Values(SettingsFile());
    // A missing key reads as an empty text here, so one whose stored value is empty would slip
    // through this loop. The comparison of the key lists at the end catches it.
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    // The keys of features newer than the file join it with their defaults.
    QStringList afterKeys = after.keys();
    for (const QString& added :
         {QStringLiteral("GraphForm.LogScale"), QStringLiteral("GraphForm.WholeHistory"),
          QStringLiteral("RecentFiles"), QStringLiteral("SpeciesSandbox"),
          QStringLiteral("ReloadSpecies")})
        afterKeys.removeAll(added);
    // Each export kind has a key of its own, taken from the dialogs' own function, so a further
    // kind needs no change here.
    for (int kind = 0; kind < TExportDialogs::KindCount; ++kind)
        afterKeys.removeAll(TExportDialogs::SettingsKey(TExportKind(kind)));
    // QMap returns its keys sorted, so the two lists compare directly. A newly stored setting
    // fails here until its key is added to the list above.
    EXPECT_EQ(afterKeys, before.keys());
}

} // namespace
