/*
 * Reads the stored settings into the live window objects and writes their present values back
 * under the same keys. Load restores the main window first, because LoadOwnSettings puts its
 * bounds into the context that the tool, map, graph and information windows receive next. The
 * context also carries a Note callback, through which corrections made along the way gather in
 * SettingsNotes. Store goes through the same objects, and gives up before the first write when the
 * file cannot be read.
 */
#include "ui/mainwindow/SessionController.h"

#include "core/world/Env.h"
#include "ui/mainwindow/FileController.h"
#include "ui/mainwindow/MainPrompts.h"
#include "ui/mainwindow/SecondaryWindows.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/mainwindow/WorldSession.h"
#include "ui/run/SimulationRunner.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/Prefs.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/settings/WindowPlace.h"
#include "ui/tools/ToolOptions.h"
#include "ui/view/EnvView.h"
#include "ui/windows/GraphWindow.h"
#include "ui/windows/InfoWindow.h"
#include "ui/windows/MapWindow.h"
#include "ui/windows/NewWorldDialog.h"
#include "ui/windows/SplashScreen.h"
#include "ui/windows/ToolsWindow.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

// Main window states as stored: 0 normal, 1 minimised, 2 maximised.
constexpr int StateNormal = 0;
constexpr int StateMinimised = 1;
constexpr int StateMaximised = 2;

} // namespace

// Being a child of the window, the controller is deleted with it at the latest. The structure is
// copied, but the objects it points to are not owned here; Windows is followed only inside Load
// and Store, so the set it points to may be filled in after construction.
TSessionController::TSessionController(const TParts& parts, TSplashScreen* splash,
                                       QString settingsFile, QStringList arguments)
    : QObject(parts.Window), Parts(parts), Splash(splash), SettingsFile(std::move(settingsFile)),
      Arguments(std::move(arguments)) {}

// The flag is set before the answer goes back, so a second showing that comes while the caller is
// still starting up already gets false.
bool TSessionController::FirstShowing() {
    if (Shown) return false;
    Shown = true;
    return true;
}

// May be called again, or with no splash at all, since the pointer is cleared. deleteLater keeps
// the object alive until control is back in the event loop, so events still on their way to it do
// no harm.
void TSessionController::CloseSplash() {
    if (!Splash) return;
    Splash->close();
    Splash->deleteLater();
    Splash = nullptr;
}

// Load and Store both ask here, so a file given at construction replaces the default for reading
// and writing alike.
QString TSessionController::FileName() const {
    return SettingsFile.isEmpty() ? TRegistryEx::DefaultFileName() : SettingsFile;
}

// The byte array from toUtf8 is a temporary that lives to the end of the statement, long enough
// for fprintf to read it.
void TSessionController::Note(const QString& text) {
    SettingsNotes.append(text);
    std::fprintf(stderr, "Zymora: %s\n", text.toUtf8().constData());
}

// The main window's bounds are kept whatever its state, so that a window
// maximised at closing comes back maximised over its full size.
void TSessionController::LoadOwnSettings(TRegistryEx& reg, TSettingsContext& context) {
    QMainWindow* window = Parts.Window;
    const QRect stored(
        reg.ReadIntegerDef("MainForm.Left", 0), reg.ReadIntegerDef("MainForm.Top", 0),
        reg.ReadIntegerDef("MainForm.Width", 640), reg.ReadIntegerDef("MainForm.Height", 480));
    // A difference from the stored rectangle means that it had to be moved, and only then is a
    // note made.
    const QRect bounds = OntoScreens(stored, context.Screens);
    if (bounds != stored)
        context.Note(
            QString::fromUtf8("Hlavní okno leželo mimo obrazovku a bylo na ni přesunuto."));
    // The bounds go in before the state, so that a maximised window has this rectangle to return
    // to.
    window->setGeometry(bounds);
    // Without a stored state the window comes up maximised; a number other than 1 or 2, say 7,
    // gives a normal window.
    switch (reg.ReadIntegerDef("MainForm.WindowState", StateMaximised)) {
    case StateMinimised: window->setWindowState(Qt::WindowMinimized); break;
    case StateMaximised: window->setWindowState(Qt::WindowMaximized); break;
    default: window->setWindowState(Qt::WindowNoState); break;
    }
    // Maximised, the window will fill the screen's free area (a first run
    // stores no size): the tool windows are placed against that, apart from
    // each other, rather than against the small restored size.
    const bool maximised = window->windowState() & Qt::WindowMaximized;
    // On a first run with a screen area of 1920 by 1040 this is the whole area and not 640 by 480.
    // When no screen is known, the window's own geometry serves instead.
    context.MainBounds =
        maximised && !context.Screens.isEmpty() ? context.Screens.first() : window->geometry();
    // Set again once the first environment has given the view its size.
    Scroll = QPoint(reg.ReadIntegerDef("ScrollBox.HorzScrollBar.Position", 0),
                    reg.ReadIntegerDef("ScrollBox.VertScrollBar.Position", 0));
    Parts.View->SetPositions(Scroll.x(), Scroll.y());
}

void TSessionController::StoreOwnSettings(TRegistryEx& reg) const {
    const QMainWindow* window = Parts.Window;
    // The window state is a set of flags and two may be set together: a maximised window that was
    // then minimised is stored as 1, because that flag is tested first.
    int state = StateNormal;
    if (window->windowState() & Qt::WindowMinimized)
        state = StateMinimised;
    else if (window->windowState() & Qt::WindowMaximized)
        state = StateMaximised;
    reg.WriteInteger("MainForm.WindowState", state);
    const QRect bounds = window->geometry();
    reg.WriteInteger("MainForm.Left", bounds.left());
    reg.WriteInteger("MainForm.Top", bounds.top());
    reg.WriteInteger("MainForm.Width", bounds.width());
    reg.WriteInteger("MainForm.Height", bounds.height());
    reg.WriteInteger("ScrollBox.HorzScrollBar.Position", Parts.View->HorzPosition());
    reg.WriteInteger("ScrollBox.VertScrollBar.Position", Parts.View->VertPosition());
}

void TSessionController::Load() {
    TRegistryEx reg(FileName());
    IMainPrompts& prompts = Parts.Session->Prompts();
    switch (reg.Open()) {
    case TRegistryEx::TOpenResult::Opened: break;
    case TRegistryEx::TOpenResult::MovedAside: {
        const QString text = QString::fromUtf8("Soubor s nastavením „%1“ je poškozený. Byl odložen "
                                               "jako „%2“ a program začíná s výchozím nastavením.")
                                 .arg(reg.FileName(), reg.MovedTo());
        // The warning waits for the event loop, so that its box does not hold up the loading
        // below. The text is captured by value because it must outlast this call, while `prompts`
        // is a reference and has to exist until the timer fires.
        QTimer::singleShot(0, this, [&prompts, text] { prompts.ShowWarning(text); });
        break;
    }
    case TRegistryEx::TOpenResult::Corrupt:
    case TRegistryEx::TOpenResult::Unreadable: {
        // Every value takes its default; the file itself is left as it is.
        const QString text =
            QString::fromUtf8("Nastavení nelze načíst. %1 Program začíná s výchozím nastavením.")
                .arg(reg.ErrorText());
        QTimer::singleShot(0, this, [&prompts, text] { prompts.ShowWarning(text); });
        break;
    }
    }
    TSettingsContext context;
    context.Main = Parts.Window;
    context.Screens = ScreenAreas();
    context.Note = [this](const QString& text) { Note(text); };

    const TSecondaryWindows& windows = *Parts.Windows;
    LoadOwnSettings(reg, context);
    if (windows.Tools) windows.Tools->LoadSettings(reg, context);
    if (windows.Map) windows.Map->LoadSettings(reg, context);
    if (windows.Graph) windows.Graph->LoadSettings(reg, context);
    if (windows.Info) windows.Info->LoadSettings(reg, context);
    if (windows.NewWorld) windows.NewWorld->LoadSettings(reg);
    Parts.View->LoadSettings(reg, context);
    Parts.Session->Runner().LoadSettings(reg, context.Note);
    Parts.StatusBar->setVisible(reg.ReadBoolDef("StatusBar.Visible", true));
    const QString addSpecies = reg.ReadStringDef("AddOrgSpecies", QStringLiteral("Vornik"));
    Parts.View->SetDoubleBuffer(reg.ReadBoolDef("DoubleBuffer", true));
    // Only the low eight bits are kept: 257 becomes 1 and -1 becomes 255.
    const int tool = uint8_t(reg.ReadIntegerDef("Tool", 1));
    Parts.Session->ToolOptions().Update([&](TToolOptions& o) {
        o.AddSpecies = addSpecies;
        o.Tool = tool;
    });
    Parts.File->LoadSettings(reg, context.Note);
    // The world repaints its food for the gamma when it takes the options.
    Parts.Session->Env().ApplyOptions(LoadSimulationOptions(reg, context.Note));
}

void TSessionController::Store() {
    TRegistryEx reg(FileName());
    auto reportFailure = [&] {
        Parts.Session->Prompts().ShowWarning(
            QString::fromUtf8("Nastavení se nepodařilo uložit. %1").arg(reg.ErrorText()));
    };
    // Leaving on these two results keeps an unreadable file from being overwritten. MovedAside is
    // not among them, so storing then goes on.
    const TRegistryEx::TOpenResult opened = reg.Open();
    if (opened == TRegistryEx::TOpenResult::Corrupt ||
        opened == TRegistryEx::TOpenResult::Unreadable) {
        reportFailure();
        return;
    }

    const TSecondaryWindows& windows = *Parts.Windows;
    StoreOwnSettings(reg);
    if (windows.Tools) windows.Tools->StoreSettings(reg, Parts.Window);
    if (windows.Map) windows.Map->StoreSettings(reg, Parts.Window);
    if (windows.Graph) windows.Graph->StoreSettings(reg, Parts.Window);
    if (windows.Info) windows.Info->StoreSettings(reg, Parts.Window);
    if (windows.NewWorld) windows.NewWorld->StoreSettings(reg);
    Parts.View->StoreSettings(reg);
    Parts.Session->Runner().StoreSettings(reg);
    // isHidden speaks of the bar alone. isVisible would also be false while the main window itself
    // is hidden, and the bar would then be stored as switched off.
    reg.WriteBool("StatusBar.Visible", !Parts.StatusBar->isHidden());
    const TToolOptions& tools = Parts.Session->ToolOptions().Get();
    reg.WriteString("AddOrgSpecies", tools.AddSpecies);
    reg.WriteBool("DoubleBuffer", Parts.View->DoubleBuffer());
    reg.WriteInteger("Tool", tools.Tool);
    StoreSimulationOptions(reg, Parts.Session->Env().Options());
    Parts.File->StoreSettings(reg);

    // A failure to write can still show here after a good Open, so the result of Close is reported
    // too.
    if (!reg.Close()) reportFailure();
}
