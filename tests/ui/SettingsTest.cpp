// The settings the main window loads at its first showing and stores when
// it closes, each test with a settings file of its own.
#include "UiFixture.h"

#include "core/plugin/CallWatchdog.h"
#include "render/ViewComposer.h"
#include "tests/support/WorldOptions.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/settings/DockSites.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/Prefs.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/NewWorldDialog.h"
#include "ui/windows/ToolsWindow.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

using TStored = QMap<QString, QString>;

// Drives the main window against a settings file on disk and checks three things: the live widgets
// and options, the raw text of the file after a close, and the state of a new window started on
// that file. Settings are stored at closing, so a test that checks what survives calls Close()
// before it reads Stored() or calls Restart(). WriteStored() goes the other way and prepares a
// file before the window starts.
class SettingsTest : public MainFormTest {
protected:
    // Closes the window as the user does; the world is not saved.
    void Close() {
        QApplication::processEvents(); // the layout follows what the test changed
        // The answer is queued before close(), so it is already there if closing asks about saving
        // the world.
        Form->SaveAnswers.push_back(TSaveChangesAnswer::No);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(Form->close());
    }
    // A new run of the program on the same settings file.
    void Restart() {
        // The old window is destroyed before the new one starts, so the two never share the file.
        // The species folder is kept, so the same species are installed in the new run.
        Form.reset();
        StartIn(Species->Path());
    }
    // The file's values as text, read line by line.
    TStored Stored() const {
        // A file that cannot be opened gives an empty map, so a lookup in it yields empty strings,
        // just as for a key that was not stored.
        TStored values;
        QFile file(SettingsFile());
        if (!file.open(QIODevice::ReadOnly)) return values;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // The line is split at its first '=', so a value may contain more of them: "Zoom=16"
            // has eq 4 and gives "Zoom" and "16". Section headers have no '=' (eq is -1) and are
            // skipped. Values keep the file's own quotes and escapes, which is why some expected
            // texts below contain them.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
        }
        return values;
    }
    // Replaces the whole file. Values are written as they are, so the caller supplies any quoting
    // or escaping the format needs.
    void WriteStored(const TStored& values) {
        // Opening a file for writing does not create its folder, so the folder has to come first.
        QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
        QFile file(SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n");
        for (auto it = values.begin(); it != values.end(); ++it)
            file.write((it.key() + "=" + it.value() + "\n").toUtf8());
    }
    QStringList Checked() const { return Form->Tools().CheckedSpecies(); }
};

TEST_F(SettingsTest, AFirstRunTakesTheDefaults) {
    Start({"Lovec", "Vornik"});
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(Form->Tools().isHidden());
    EXPECT_FALSE(Form->Tools().isFloating());
    EXPECT_EQ(HostDockSiteName(Form.get(), &Form->Tools()), "LeftDock");
    EXPECT_FALSE(Form->MapForm().isHidden());
    EXPECT_TRUE(Form->MapForm().isFloating());
    EXPECT_TRUE(Form->MapForm().OwnColorRadio->isChecked());
    EXPECT_TRUE(Form->Windows().Graph->isHidden());
    EXPECT_TRUE(Form->Windows().Info->isHidden());
    EXPECT_EQ(Form->EnvView().Scale(), 4);
    EXPECT_EQ(Form->EnvView().Layers(), LayerFood | LayerOrgs);
    EXPECT_FALSE(Form->Runner().Running());
    EXPECT_EQ(Form->Runner().Interval(), 1);
    EXPECT_FALSE(Form->StatusPanels().isHidden());
    EXPECT_EQ(Form->ToolOptionsModel().Get().AddSpecies, "Vornik");
    EXPECT_EQ(Form->ToolOptionsModel().Get().Tool, 1);
    EXPECT_EQ(Form->Tools().DownTool(), 1);
    EXPECT_EQ(Form->Tools().EditKind(), 2);
    EXPECT_TRUE(Form->Tools().RoundBrushBtn->isChecked());
    EXPECT_EQ(Form->Tools().SizeUpDown->Position(), 25);
    EXPECT_EQ(Form->Tools().ValueUpDown->Position(), 255);
    EXPECT_TRUE(Form->Tools().KillRoundBtn->isChecked());
    EXPECT_EQ(Form->Tools().KillSizeUpDown->Position(), 25);
    EXPECT_TRUE(Checked().isEmpty());
    EXPECT_EQ(Form->Windows().NewWorld->WidthUpDown->Position(), 256);
    EXPECT_EQ(Form->Windows().NewWorld->HeightUpDown->Position(), 256);
    EXPECT_TRUE(Env().Options().FuzzyAttack);
    EXPECT_EQ(Env().Options().EnergyPerStep, 1);
    EXPECT_TRUE(Env().Options().DistributeEnergy);
    EXPECT_TRUE(Env().Options().ChemGoAway);
    EXPECT_FALSE(Env().Options().CompressENVFiles);
    EXPECT_EQ(Env().Options().FoodGamma, 1.0f);
    // Lets pending events run before the check, so a warning raised by one of them cannot come too
    // late to be seen.
    QApplication::processEvents();
    EXPECT_TRUE(Form->Warnings.isEmpty());
    EXPECT_TRUE(Form->Settings().Notes().isEmpty());
}

// The values are set away from the first-run defaults, for example scale 16 instead of 4 and
// energy per step 7 instead of 1, so a setting lost on the way would come back as its default and
// fail.
TEST_F(SettingsTest, EverySettingComesBackAfterARestart) {
    Start({"Lovec", "Roj", "Vornik"});
    // The first run opens maximised, so the window is made normal before it gets a geometry of its
    // own.
    Form->showNormal();
    Form->setGeometry(60, 50, 700, 520);
    Form->FileMenu().SetFolders("/data/světy a pokusy", "/data/uložené");
    Form->EnvView().SetScale(16);
    Form->EnvView().SetPositions(300, 200);

    DockInto(Form.get(), &Form->Tools(), "RightDock");
    Form->Tools().SetEditKind(1);
    Form->Tools().SquareBrushBtn->setChecked(true);
    Form->Tools().SizeUpDown->SetPosition(7);
    Form->Tools().ValueUpDown->SetPosition(99);
    Form->Tools().KillSizeUpDown->SetPosition(3);
    Form->Tools().KillSquareBtn->setChecked(true);
    Form->Tools().OrgsToKillList->item(0)->setCheckState(Qt::Checked); // Lovec
    Form->Tools().OrgsToKillList->item(2)->setCheckState(Qt::Checked); // Vornik
    Form->ToolsMenu().ChooseTool(3);
    Form->ToolOptionsModel().Update([](TToolOptions& o) { o.AddSpecies = "Roj"; });

    Form->MapForm().move(30, 40);
    Form->MapForm().SpeciesColorRadio->setChecked(true);
    Action("MapItem")->trigger(); // hidden
    // The menu items toggle: the map is shown on a first run, so its trigger hides it, while the
    // graph and information windows start hidden and are shown by theirs.
    Action("GraphItem")->trigger();
    DockInto(Form.get(), Form->Windows().Graph, "BottomDock");
    Action("DebugItem")->trigger();
    Form->Windows().Info->move(210, 120);
    Form->Windows().Info->PageControl->setCurrentIndex(2);
    Form->Windows().NewWorld->WidthUpDown->SetPosition(100);
    Form->Windows().NewWorld->HeightUpDown->SetPosition(80);
    Action("ChemItem")->trigger();
    Form->Runner().SetInterval(250);
    Action("RunItem")->trigger();
    Action("StatusBarItem")->trigger(); // hidden
    Form->EnvView().SetDoubleBuffer(false);
    SetOption(Env(), &TSimOptions::FuzzyAttack, false);
    SetOption(Env(), &TSimOptions::EnergyPerStep, 7);
    SetOption(Env(), &TSimOptions::DistributeEnergy, false);
    SetOption(Env(), &TSimOptions::ChemGoAway, false);
    SetOption(Env(), &TSimOptions::CompressENVFiles, true);
    SetOption(Env(), &TSimOptions::FoodGamma, 0.7f);
    // The timeout is set in milliseconds but stored in whole seconds: 9000 becomes "9" in the
    // file.
    SetPluginCallTimeout(9000);
    Close();

    const TStored first = Stored();
    EXPECT_EQ(first["CallTimeout"], "9");
    EXPECT_EQ(first["MainForm.WindowState"], "0");
    EXPECT_EQ(first["MainForm.Width"], "700");
    EXPECT_EQ(first["Zoom"], "16");
    // The food and organism layers shown by default, plus the one ChemItem switched on.
    EXPECT_EQ(first["Layers"], "7");
    EXPECT_EQ(first["Timer.Enabled"], "1");
    EXPECT_EQ(first["ToolsForm.HostDockSite.Name"], "RightDock");
    EXPECT_EQ(first["GraphForm.HostDockSite.Name"], "BottomDock");
    EXPECT_FALSE(first.contains("MapForm.HostDockSite.Name")); // floated all along
    // The outer quotes belong to the file format, which needs them around a value with commas.
    // Roj, between the two in the list, was left unchecked and is missing here.
    EXPECT_EQ(first["ToolsForm.SquareBrushBtn2.Checked"], "\"Lovec,Vornik\"");
    {
        // The 8-byte double of the single-precision gamma.
        TRegistryEx reg(SettingsFile());
        ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
        // 0.7f widened to a double is not the double 0.7, so the expected value takes the same way
        // through float. The fallback of 0 makes a missing value fail.
        EXPECT_EQ(reg.ReadFloatDef("FoodGamma", 0), double(0.7f));
    }
    EXPECT_EQ(first["SpeciesSandbox"], "1");
    EXPECT_EQ(first["ReloadSpecies"], "0");
    // Pins the number of stored keys, so a setting added or dropped has to be reflected here.
    EXPECT_EQ(first.size(), 71); // no dock site for the two floating windows

    // The timeout is not part of the window and would outlive it. Changing it here means that the
    // 9000 below can only come from the file.
    SetPluginCallTimeout(5000);
    Restart();
    EXPECT_EQ(PluginCallTimeout(), 9000);
    EXPECT_EQ(Form->windowState() & Qt::WindowMaximized, 0);
    EXPECT_EQ(Form->geometry(), QRect(60, 50, 700, 520));
    EXPECT_EQ(Form->EnvView().Scale(), 16);
    EXPECT_EQ(Form->EnvView().HorzPosition(), 300);
    EXPECT_EQ(Form->EnvView().VertPosition(), 200);
    EXPECT_EQ(HostDockSiteName(Form.get(), &Form->Tools()), "RightDock");
    EXPECT_EQ(Form->Tools().DownTool(), 3);
    EXPECT_EQ(Checked(), QStringList({"Lovec", "Vornik"}));
    EXPECT_TRUE(Form->MapForm().isHidden());
    EXPECT_EQ(Form->MapForm().pos(), QPoint(30, 40));
    EXPECT_EQ(HostDockSiteName(Form.get(), Form->Windows().Graph), "BottomDock");
    EXPECT_FALSE(Form->Windows().Info->isHidden());
    EXPECT_TRUE(Form->Runner().Running());
    EXPECT_TRUE(Form->StatusPanels().isHidden());
    EXPECT_EQ(Form->Windows().NewWorld->WidthUpDown->Position(), 100);
    EXPECT_EQ(Env().Width, 100); // the first environment takes the stored size
    EXPECT_FALSE(Env().Options().FuzzyAttack);
    EXPECT_EQ(Env().Options().EnergyPerStep, 7);
    EXPECT_TRUE(Env().Options().CompressENVFiles);
    EXPECT_EQ(Env().Options().FoodGamma, 0.7f);
    Action("RunItem")->trigger();
    Action("RunItem")->trigger(); // running again, as it was
    Close();
    // Whatever was restored is stored again unchanged.
    const TStored second = Stored();
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(second.value(it.key()), it.value()) << it.key().toStdString();
    // The loop above looks only at keys of the first file; the equal size rules out extra ones in
    // the second.
    EXPECT_EQ(second.size(), first.size());
}

TEST_F(SettingsTest, StoredValuesOfTheWrongKindOrOutOfRange) {
    // One bad value per case, with the result expected after loading and whether a note is
    // recorded. Text of the wrong kind gives the default silently, as Zoom "abc" gives 4. A number
    // outside the allowed values is replaced with a note: Zoom 1000 becomes 64, and 5 becomes 4.
    // CallTimeout 0 is a valid value and is kept. The brush size is held at its control's maximum
    // without a note.
    struct {
        const char* Name;
        const char* Value;
        std::function<bool(TTestMainForm&)> Loaded;
        bool Noted;
    } cases[] = {
        {"FoodGamma", "@ByteArray(\\0\\0\\x80?)",
         [](auto& f) { return f.Env().Options().FoodGamma == 1.0f; }, false},
        {"FoodGamma", "@ByteArray(\\0\\0\\0\\0\\0\\0\\0\\xc0)", // -2.0
         [](auto& f) { return f.Env().Options().FoodGamma == 0.5f; }, true},
        {"Zoom", "abc", [](auto& f) { return f.EnvView().Scale() == 4; }, false},
        {"Zoom", "5", [](auto& f) { return f.EnvView().Scale() == 4; }, true},
        {"Zoom", "1000", [](auto& f) { return f.EnvView().Scale() == 64; }, true},
        {"Timer.Interval", "0", [](auto& f) { return f.Runner().Interval() == 1; }, true},
        {"MainForm.Left", "-20000", [](auto& f) { return f.geometry().left() >= 0; }, true},
        {"EnergyPerStep", "2.5", [](auto& f) { return f.Env().Options().EnergyPerStep == 1; },
         false},
        {"CallTimeout", "-1", [](auto&) { return PluginCallTimeout() == 5000; }, true},
        {"CallTimeout", "0", [](auto&) { return PluginCallTimeout() == 0; }, false},
        {"AddOrgSpecies", "@ByteArray(Roj)",
         [](auto& f) { return f.ToolOptionsModel().Get().AddSpecies == "Vornik"; }, false},
        {"ToolsForm.SizeUpDown.Position", "100000",
         [](auto& f) { return f.Tools().SizeUpDown->Position() == f.Tools().SizeUpDown->Max(); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + "=" + c.Value);
        // A normal window state is stored with each value, because a maximised window would not
        // show what became of MainForm.Left.
        WriteStored({{c.Name, c.Value}, {"MainForm.WindowState", "0"}});
        Start();
        EXPECT_TRUE(c.Loaded(*Form));
        // The count is exact, so the many settings absent from this file must not cause notes
        // either.
        EXPECT_EQ(Form->Settings().Notes().size(), c.Noted ? 1 : 0)
            << Form->Settings().Notes().join("; ").toStdString();
        // The window goes first and then the file, so the next case starts with neither.
        Form.reset();
        QFile::remove(SettingsFile());
    }
}

TEST_F(SettingsTest, TheMassKillListChecksOnlyInstalledSpecies) {
    // The folder is built by hand, not through Start(), because more libraries must be in it
    // before the window starts.
    Species = std::make_unique<TSpeciesFolder>(std::initializer_list<const char*>{"Vornik"});
    // The same library copied under other file names appears as further species, here "B C" and
    // "D".
    ASSERT_TRUE(QFile::copy(QString(ZYM_TEST_ORG_DIR) + "/Roj.so",
                            QString::fromStdString(Species->Path()) + "/B C.so"));
    ASSERT_TRUE(QFile::copy(QString(ZYM_TEST_ORG_DIR) + "/Roj.so",
                            QString::fromStdString(Species->Path()) + "/D.so"));
    {
        TRegistryEx reg(SettingsFile());
        ASSERT_EQ(reg.Open(), TRegistryEx::TOpenResult::Opened);
        // "A" is not installed, "B C" needs quotes for its space, and "d" differs from the
        // installed "D" only in case. Writing through TRegistryEx leaves the escaping of the inner
        // quotes to it.
        reg.WriteString("ToolsForm.SquareBrushBtn2.Checked", "A,\"B C\",d");
        ASSERT_TRUE(reg.Close());
    }
    StartIn(Species->Path());
    EXPECT_EQ(Checked(), QStringList({"B C", "D"}));
    Close();
    // Storing writes the list as it is now checked: "A" is gone and "d" has become "D". The
    // backslashes escape the quotes of "B C" within the quoted value.
    EXPECT_EQ(Stored()["ToolsForm.SquareBrushBtn2.Checked"], "\"\\\"B C\\\",D\"");
}

TEST_F(SettingsTest, AFloatingWindowLeavesItsOldDockSiteStored) {
    WriteStored({{"MapForm.Floating", "0"}, {"MapForm.HostDockSite.Name", "RightDock"}});
    Start();
    EXPECT_EQ(HostDockSiteName(Form.get(), &Form->MapForm()), "RightDock");
    Form->MapForm().setFloating(true);
    Close();
    EXPECT_EQ(Stored()["MapForm.Floating"], "1");
    // A floating window does not overwrite or remove its dock site, so the old name stays beside
    // Floating=1. Loading must therefore go by the Floating value, as the restart below checks.
    EXPECT_EQ(Stored()["MapForm.HostDockSite.Name"], "RightDock");
    Restart();
    EXPECT_TRUE(Form->MapForm().isFloating());
}

TEST_F(SettingsTest, AMaximisedWindowComesBackMaximisedOverItsFullSize) {
    Start();
    Form->showMaximized();
    // The geometry is read only after the events of maximising have been handled.
    QApplication::processEvents();
    const QRect full = Form->geometry();
    Close();
    EXPECT_EQ(Stored()["MainForm.WindowState"], "2");
    // The stored size is that of the maximised window, not of a normal one before it, so
    // showNormal() after the restart keeps the full size.
    EXPECT_EQ(Stored()["MainForm.Width"], QString::number(full.width()));
    Restart();
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
    Form->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(Form->geometry().size(), full.size());
}

TEST_F(SettingsTest, ClosingDuringAStepRecordsARunningSimulation) {
    Start();
    // The window closes right after a tick, when the next step has begun
    // beside the drawing: the close waits for that step.
    bool closed = false;
    QObject::connect(&Form->Runner(), &TSimulationRunner::TickEnded, Form.get(), [&] {
        // Further ticks may end before the window is gone; only the first one schedules the close.
        if (closed) return;
        closed = true;
        // Defers the close to a later pass of the event loop, so the window is not closed from
        // inside the runner's own signal.
        QTimer::singleShot(0, Form.get(), [&] {
            ASSERT_FALSE(Form->Runner().StepInProgress());
            Close();
        });
    });
    Action("RunItem")->trigger();
    // The flag is set before the close has even begun, so the wait also needs the window to be
    // hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed && !Form->isVisible(); }, 5000));
    EXPECT_EQ(Stored()["Timer.Enabled"], "1");
}

TEST_F(SettingsTest, ACorruptFileIsMovedAsideAndTheUserToldOnce) {
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A readable Zoom=16 stands before the broken header, so loading the file in part would show
    // as scale 16 instead of 4.
    file.write("[General]\nZoom=16\n[Gene\x01\xff\xfe");
    file.close();
    Start();
    QApplication::processEvents();
    ASSERT_EQ(Form->Warnings.size(), 1);
    EXPECT_TRUE(Form->Warnings[0].contains(QString::fromUtf8("poškozený")))
        << Form->Warnings[0].toStdString();
    EXPECT_EQ(Form->EnvView().Scale(), 4); // defaults, nothing of the broken file
    EXPECT_TRUE(Env().Options().FuzzyAttack);
    const QStringList aside =
        QDir(QFileInfo(SettingsFile()).absolutePath()).entryList({"M2.ini.corrupt-*"}, QDir::Files);
    EXPECT_EQ(aside.size(), 1);
    Form->EnvView().SetScale(8);
    // Closing writes a fresh file at the usual path, and the warning count below stays at one.
    Close();
    EXPECT_EQ(Stored()["Zoom"], "8");
    EXPECT_EQ(Form->Warnings.size(), 1);
}

TEST_F(SettingsTest, AFolderThatCannotBeWrittenStoresNothingAndSaysSo) {
    QFile blocker(Config.path() + "/blocked");
    // With a plain file in the way the folders below it cannot be created, whatever rights the
    // test runs with.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder should be
    blocker.close();
    SettingsPath = Config.path() + "/blocked/Zymora/M2.ini";
    Start();
    EXPECT_EQ(Form->EnvView().Scale(), 4);
    Close();
    EXPECT_FALSE(QFile::exists(SettingsFile()));
    // Exactly one warning, the one about storing: starting without a settings file gives none.
    ASSERT_EQ(Form->Warnings.size(), 1);
    EXPECT_TRUE(Form->Warnings[0].startsWith(QString::fromUtf8("Nastavení se nepodařilo uložit.")));
}

} // namespace

// On a first run the floating tool windows stand whole on the screen, frame
// included, and the information window shows the fixed rows of its pages
// without scroll bars at its first size.
TEST_F(SettingsTest, FloatingWindowsFirstStandWholeOnTheScreen) {
    Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TDebugForm* info = Form->Windows().Info;
    const struct {
        const char* Name;
        QDockWidget* Window;
    } windows[] = {{"Map", &Form->MapForm()}, {"Graph", Form->Windows().Graph}, {"Info", info}};
    for (const auto& w : windows) {
        // The graph and information windows are hidden on a first run, so each is shown before it
        // is measured.
        w.Window->show();
        QApplication::processEvents();
        EXPECT_TRUE(w.Window->isFloating()) << w.Name;
        EXPECT_TRUE(screen.contains(w.Window->frameGeometry()))
            << w.Name << " at " << w.Window->frameGeometry().x() << ","
            << w.Window->frameGeometry().y() << " size " << w.Window->frameGeometry().width() << "x"
            << w.Window->frameGeometry().height();
    }
    for (QTableWidget* view : {info->FoodView, info->TimesView}) {
        // Each page is brought to the front first: on a hidden page a scroll bar counts as not
        // visible, and the checks would pass without testing anything.
        info->PageControl->setCurrentWidget(view);
        QApplication::processEvents();
        EXPECT_FALSE(view->verticalScrollBar()->isVisible()) << view->objectName().toStdString();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << view->objectName().toStdString();
    }
}
