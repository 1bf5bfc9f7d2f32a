// The settings the program restores when the main window is first shown and
// stores when it closes, in one INI file. Each window loads and stores its
// own keys (the tools, map, graph and information windows, the view, the
// size dialog, the runner, the recovery schedule, the simulation options,
// which the window's world holds); LoadSettings and SaveSettings open the
// file, report a file that cannot be read or written, and compose the parts
// in one fixed order, so that the defaults that depend on the main window's
// bounds see them restored. The main window's own keys are read and written
// by the functions below.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/SimulationRunner.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/Prefs.h"
#include "ui/settings/QuotedList.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/settings/WindowPlace.h"
#include "ui/settings/WorldFolder.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/view/MapView.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/NewWorldDialog.h"
#include "ui/windows/ToolsWindow.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace {

// Main window states as stored: 0 normal, 1 minimised, 2 maximised.
constexpr int StateNormal = 0;
constexpr int StateMinimised = 1;
constexpr int StateMaximised = 2;

} // namespace

// The main window's place and state, the file dialogs' folders and the
// view's scroll position. The main window's bounds are kept whatever its
// state, so that a window maximised at closing comes back maximised over
// its full size; they go into `context` for the windows placed after it.
void TMainForm::LoadOwnSettings(TRegistryEx& reg, TSettingsContext& context) {
    const QRect stored(
        reg.ReadIntegerDef("MainForm.Left", 0), reg.ReadIntegerDef("MainForm.Top", 0),
        reg.ReadIntegerDef("MainForm.Width", 640), reg.ReadIntegerDef("MainForm.Height", 480));
    const QRect bounds = OntoScreens(stored, context.Screens);
    if (bounds != stored)
        context.Note(
            QString::fromUtf8("Hlavní okno leželo mimo obrazovku a bylo na ni přesunuto."));
    setGeometry(bounds);
    switch (reg.ReadIntegerDef("MainForm.WindowState", StateMaximised)) {
    case StateMinimised: setWindowState(Qt::WindowMinimized); break;
    case StateMaximised: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
    // Maximised, the window will fill the screen's free area (a first run
    // stores no size): the tool windows are placed against that, apart from
    // each other, rather than against the small restored size.
    const bool maximised = windowState() & Qt::WindowMaximized;
    context.MainBounds =
        maximised && !context.Screens.isEmpty() ? context.Screens.first() : geometry();

    const QString envDir = DefaultWorldFolder();
    OpenInitialDir = reg.ReadStringDef("OpenDlg.InitialDir", envDir);
    SaveInitialDir = reg.ReadStringDef("SaveDlg.InitialDir", envDir);
    // Set again once the first environment has given the view its size.
    RestoredScroll = QPoint(reg.ReadIntegerDef("ScrollBox.HorzScrollBar.Position", 0),
                            reg.ReadIntegerDef("ScrollBox.VertScrollBar.Position", 0));
    View->SetPositions(RestoredScroll.x(), RestoredScroll.y());
}

void TMainForm::StoreOwnSettings(TRegistryEx& reg) const {
    int state = StateNormal;
    if (windowState() & Qt::WindowMinimized)
        state = StateMinimised;
    else if (windowState() & Qt::WindowMaximized)
        state = StateMaximised;
    reg.WriteInteger("MainForm.WindowState", state);
    const QRect bounds = geometry();
    reg.WriteInteger("MainForm.Left", bounds.left());
    reg.WriteInteger("MainForm.Top", bounds.top());
    reg.WriteInteger("MainForm.Width", bounds.width());
    reg.WriteInteger("MainForm.Height", bounds.height());
    reg.WriteString("OpenDlg.InitialDir", OpenInitialDir);
    reg.WriteString("SaveDlg.InitialDir", SaveInitialDir);
    reg.WriteInteger("ScrollBox.HorzScrollBar.Position", View->HorzPosition());
    reg.WriteInteger("ScrollBox.VertScrollBar.Position", View->VertPosition());
}

QString TMainForm::SettingsFileName() const {
    return Options.SettingsFile.isEmpty() ? TRegistryEx::DefaultFileName() : Options.SettingsFile;
}

void TMainForm::NoteSetting(const QString& text) {
    SettingsNotes.append(text);
    std::fprintf(stderr, "Zymora: %s\n", text.toUtf8().constData());
}

void TMainForm::LoadSettings() {
    TRegistryEx reg(SettingsFileName());
    switch (reg.Open()) {
    case TRegistryEx::TOpenResult::Opened: break;
    case TRegistryEx::TOpenResult::MovedAside: {
        const QString text = QString::fromUtf8("Soubor s nastavením „%1“ je poškozený. Byl odložen "
                                               "jako „%2“ a program začíná s výchozím nastavením.")
                                 .arg(reg.FileName(), reg.MovedTo());
        QTimer::singleShot(0, this, [this, text] { ShowWarning(text); });
        break;
    }
    case TRegistryEx::TOpenResult::Corrupt:
    case TRegistryEx::TOpenResult::Unreadable: {
        // Every value takes its default; the file itself is left as it is.
        const QString text =
            QString::fromUtf8("Nastavení nelze načíst. %1 Program začíná s výchozím nastavením.")
                .arg(reg.ErrorText());
        QTimer::singleShot(0, this, [this, text] { ShowWarning(text); });
        break;
    }
    }
    TSettingsContext context;
    context.Main = this;
    context.Screens = ScreenAreas();
    context.Note = [this](const QString& text) { NoteSetting(text); };

    LoadOwnSettings(reg, context);
    if (ToolsWindow) ToolsWindow->LoadSettings(reg, context);
    if (MapWindow) MapWindow->LoadSettings(reg, context);
    if (Secondary.Graph) Secondary.Graph->LoadSettings(reg, context);
    if (Secondary.Info) Secondary.Info->LoadSettings(reg, context);
    if (Secondary.NewWorld) Secondary.NewWorld->LoadSettings(reg);
    View->LoadSettings(reg, context);
    Runner().LoadSettings(reg, context.Note);
    StatusBar->setVisible(reg.ReadBoolDef("StatusBar.Visible", true));
    const QString addSpecies = reg.ReadStringDef("AddOrgSpecies", QStringLiteral("Vornik"));
    View->SetDoubleBuffer(reg.ReadBoolDef("DoubleBuffer", true));
    const int tool = uint8_t(reg.ReadIntegerDef("Tool", 1));
    ToolOptions->Update([&](TToolOptions& o) {
        o.AddSpecies = addSpecies;
        o.Tool = tool;
    });
    RecoverySchedule.LoadSettings(reg, context.Note);
    RecentFiles = SplitQuotedList(reg.ReadStringDef("RecentFiles", QString()));
    RecentFiles.removeAll(QString());
    while (RecentFiles.size() > MaxRecentFiles)
        RecentFiles.removeLast();
    UpdateRecentMenu();
    // The world repaints its food for the gamma when it takes the options.
    Env().ApplyOptions(LoadSimulationOptions(reg, context.Note));
}

void TMainForm::SaveSettings() {
    TRegistryEx reg(SettingsFileName());
    auto reportFailure = [&] {
        ShowWarning(QString::fromUtf8("Nastavení se nepodařilo uložit. %1").arg(reg.ErrorText()));
    };
    const TRegistryEx::TOpenResult opened = reg.Open();
    if (opened == TRegistryEx::TOpenResult::Corrupt ||
        opened == TRegistryEx::TOpenResult::Unreadable) {
        reportFailure();
        return;
    }

    StoreOwnSettings(reg);
    if (ToolsWindow) ToolsWindow->StoreSettings(reg, this);
    if (MapWindow) MapWindow->StoreSettings(reg, this);
    if (Secondary.Graph) Secondary.Graph->StoreSettings(reg, this);
    if (Secondary.Info) Secondary.Info->StoreSettings(reg, this);
    if (Secondary.NewWorld) Secondary.NewWorld->StoreSettings(reg);
    View->StoreSettings(reg);
    Runner().StoreSettings(reg);
    reg.WriteBool("StatusBar.Visible", !StatusBar->isHidden());
    reg.WriteString("AddOrgSpecies", ToolOptions->Get().AddSpecies);
    reg.WriteBool("DoubleBuffer", View->DoubleBuffer());
    reg.WriteInteger("Tool", ToolOptions->Get().Tool);
    StoreSimulationOptions(reg, Env().Options());
    reg.WriteString("RecentFiles", JoinQuotedList(RecentFiles));

    if (!reg.Close()) reportFailure();
}
