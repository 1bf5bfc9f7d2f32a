// The settings the main window restores when it is first shown and stores
// when it closes: its own place and state, the file dialogs' folders, the
// view, the run state, every tool window's visibility, place and docking,
// the tools window's options, the new-environment size and the six
// simulation options, which the window's world holds. They are read and
// written in one fixed order, so that the defaults that depend on the main
// window's bounds see them restored.
#include "core/plugin/CallWatchdog.h"
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/settings/DockSites.h"
#include "ui/settings/Prefs.h"
#include "ui/settings/QuotedList.h"
#include "ui/settings/RegistryEx.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/view/ViewWidgets.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/ZymDebugForm.h"
#include "ui/windows/ZymGraphForm.h"
#include "ui/windows/ZymMapForm.h"
#include "ui/windows/ZymNewForm.h"
#include "ui/windows/ZymToolsForm.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Main window states as stored: 0 normal, 1 minimised, 2 maximised.
constexpr int StateNormal = 0;
constexpr int StateMinimised = 1;
constexpr int StateMaximised = 2;

QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    // The primary screen first: a window off every screen is moved there.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) areas.append(screen->availableGeometry());
    return areas;
}

// Spin positions are stored as the 16-bit numbers the controls hold.
int32_t SpinValue(const TUpDown* upDown) {
    return int16_t(upDown->Position());
}

// Where a tool window stood, as read; applied once its docking is known.
struct TPlace {
    bool Visible = false;
    QRect Bounds;
    bool Sized = false; // the width and height were stored
};

QString Key(const char* window, const char* value) {
    return QString::fromLatin1(window) + u'.' + QString::fromLatin1(value);
}

void WritePlace(TRegistryEx& reg, const char* name, const QDockWidget* window, bool size) {
    reg.WriteBool(Key(name, "Visible"), !window->isHidden());
    reg.WriteInteger(Key(name, "Left"), window->x());
    reg.WriteInteger(Key(name, "Top"), window->y());
    if (size) {
        reg.WriteInteger(Key(name, "Width"), window->width());
        reg.WriteInteger(Key(name, "Height"), window->height());
    }
}

// The Floating value, and the dock site only while docked: a name stored
// by an earlier run stays in the file while the window floats.
void WriteDocking(TRegistryEx& reg, const char* name, QMainWindow* main,
                  const QDockWidget* window) {
    reg.WriteBool(Key(name, "Floating"), window->isFloating());
    if (!window->isFloating())
        reg.WriteString(Key(name, "HostDockSite.Name"), HostDockSiteName(main, window));
}

} // namespace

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
    const QList<QRect> screens = ScreenAreas();

    // 1-5: the main window. Its bounds are kept whatever its state, so that a
    // window maximised at closing comes back maximised over its full size.
    const QRect stored(
        reg.ReadIntegerDef("MainForm.Left", 0), reg.ReadIntegerDef("MainForm.Top", 0),
        reg.ReadIntegerDef("MainForm.Width", 640), reg.ReadIntegerDef("MainForm.Height", 480));
    const QRect bounds = OntoScreens(stored, screens);
    if (bounds != stored)
        NoteSetting(QString::fromUtf8("Hlavní okno leželo mimo obrazovku a bylo na ni přesunuto."));
    setGeometry(bounds);
    switch (reg.ReadIntegerDef("MainForm.WindowState", StateMaximised)) {
    case StateMinimised: setWindowState(Qt::WindowMinimized); break;
    case StateMaximised: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
    const QRect main = geometry();

    // 6-9: the file dialogs and the view's scroll position. The position is
    // set again once the first environment has given the view its size.
    const QString envDir = QCoreApplication::applicationDirPath() + "/Env";
    OpenInitialDir = reg.ReadStringDef("OpenDlg.InitialDir", envDir);
    SaveInitialDir = reg.ReadStringDef("SaveDlg.InitialDir", envDir);
    RestoredScroll = QPoint(reg.ReadIntegerDef("ScrollBox.HorzScrollBar.Position", 0),
                            reg.ReadIntegerDef("ScrollBox.VertScrollBar.Position", 0));
    ScrollBox->SetPositions(RestoredScroll.x(), RestoredScroll.y());

    // Places a tool window after its Floating value: docked into the named
    // site, or floating at its stored bounds (moved onto a screen if needed).
    auto place = [&](const char* name, QDockWidget* window, const TPlace& at, bool floatingDef,
                     const QString& siteDef) {
        const bool floating = reg.ReadBoolDef(Key(name, "Floating"), floatingDef);
        bool docked = false;
        if (!floating)
            docked =
                DockInto(this, window, reg.ReadStringDef(Key(name, "HostDockSite.Name"), siteDef));
        if (!docked) {
            window->setFloating(true);
            const QRect onScreen = OntoScreens(at.Bounds, screens);
            if (onScreen != at.Bounds)
                NoteSetting(
                    QString::fromUtf8("Okno „%1“ leželo mimo obrazovku a bylo na ni přesunuto.")
                        .arg(window->windowTitle()));
            window->resize(onScreen.size());
            window->move(onScreen.topLeft());
        }
        window->setVisible(at.Visible);
        if (docked && at.Sized) {
            // Docked, the stored size is the window's share of its dock bar.
            const Qt::DockWidgetArea area = dockWidgetArea(window);
            if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
                resizeDocks({window}, {at.Bounds.height()}, Qt::Vertical);
            else
                resizeDocks({window}, {at.Bounds.width()}, Qt::Horizontal);
        }
    };

    // 10-26: the tools window and its options.
    if (ToolsForm) {
        TPlace at;
        at.Visible = reg.ReadBoolDef("ToolsForm.Visible", true);
        at.Bounds =
            QRect(reg.ReadIntegerDef("ToolsForm.Left", 0), reg.ReadIntegerDef("ToolsForm.Top", 0),
                  reg.ReadIntegerDef("ToolsForm.Width", ToolsForm->width()),
                  reg.ReadIntegerDef("ToolsForm.Height", centralWidget()->height()));
        at.Sized = true;
        place("ToolsForm", ToolsForm, at, false, QStringLiteral("LeftDock"));
        ToolsForm->SetEditKind(
            std::clamp(reg.ReadIntegerDef("ToolsForm.EditKindGroup.ItemIndex", 2), 0, 3));
        // A button of an exclusive group cannot be raised by itself: only
        // the one read as down counts, as with buttons pressed by hand.
        ToolsForm->RoundBrushBtn->setChecked(reg.ReadBoolDef("ToolsForm.RoundBrushBtn.Down", true));
        ToolsForm->SquareBrushBtn->setChecked(
            reg.ReadBoolDef("ToolsForm.SquareBrushBtn.Down", false));
        ToolsForm->SprayBrushBtn->setChecked(
            reg.ReadBoolDef("ToolsForm.SprayBrushBtn.Down", false));
        ToolsForm->SizeUpDown->SetPosition(reg.ReadIntegerDef("ToolsForm.SizeUpDown.Position", 25));
        ToolsForm->ValueUpDown->SetPosition(
            reg.ReadIntegerDef("ToolsForm.ValueUpDown.Position", 255));
        ToolsForm->SizeUpDown2->SetPosition(
            reg.ReadIntegerDef("ToolsForm.SizeUpDown2.Position", 25));
        ToolsForm->RoundBrushBtn2->setChecked(
            reg.ReadBoolDef("ToolsForm.RoundBrushBtn2.Down", true));
        ToolsForm->SquareBrushBtn2->setChecked(
            reg.ReadBoolDef("ToolsForm.SquareBrushBtn2.Down", false));
        // Checks the named species that are installed; checks nothing off.
        const QStringList checked =
            SplitQuotedList(reg.ReadStringDef("ToolsForm.SquareBrushBtn2.Checked", QString()));
        QListWidget* list = ToolsForm->OrgsToKillList;
        for (const QString& name : checked)
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
                    list->item(i)->setCheckState(Qt::Checked);
    }

    // 27-33: the map window.
    {
        TPlace at;
        at.Visible = reg.ReadBoolDef("MapForm.Visible", true);
        const QSize size = MapForm->frameGeometry().size();
        at.Bounds = QRect(
            reg.ReadIntegerDef("MapForm.Left", main.left() + main.width() - size.width() - 50),
            reg.ReadIntegerDef("MapForm.Top", main.top() + 100), size.width(), size.height());
        // Both read as chosen: the second wins, as a click on it would.
        if (reg.ReadBoolDef("MainForm.OwnColorCheck.Checked", true))
            MapForm->OwnColorRadio->setChecked(true);
        if (reg.ReadBoolDef("MainForm.SpeciesColorCheck.Checked", false))
            MapForm->SpeciesColorRadio->setChecked(true);
        place("MapForm", MapForm, at, true, QString());
    }

    // 34-41: the graph window, then the newest steps brought into view.
    if (GraphForm) {
        TPlace at;
        at.Visible = reg.ReadBoolDef("GraphForm.Visible", false);
        const QSize size = GraphForm->frameGeometry().size();
        const int left =
            reg.ReadIntegerDef("GraphForm.Left", main.left() + main.width() - size.width() - 50);
        const int top = reg.ReadIntegerDef("GraphForm.Top", main.top() + 420);
        at.Bounds = QRect(left, top, reg.ReadIntegerDef("GraphForm.Width", GraphForm->width()),
                          reg.ReadIntegerDef("GraphForm.Height", GraphForm->height()));
        at.Sized = true;
        place("GraphForm", GraphForm, at, true, QString());
        const int listWidth = reg.ReadIntegerDef("GraphForm.OrgAmountsView.Width", 133);
        const int total = GraphForm->Splitter->width() - GraphForm->Splitter->handleWidth();
        GraphForm->Splitter->setSizes({std::max(1, total - listWidth), listWidth});
        GraphForm->ScrollToNewest();
    }

    // 42-47: the information window (it keeps its own size).
    if (DebugForm) {
        TPlace at;
        at.Visible = reg.ReadBoolDef("DebugForm.Visible", false);
        const QSize size = DebugForm->frameGeometry().size();
        at.Bounds = QRect(
            reg.ReadIntegerDef("DebugForm.Left", main.left() + 200),
            reg.ReadIntegerDef("DebugForm.Top", main.top() + main.height() - size.height() - 60),
            size.width(), size.height());
        place("DebugForm", DebugForm, at, true, QString());
        const int page = reg.ReadIntegerDef("DebugForm.PageControl.ActivePageIndex", 0);
        if (page >= 0 && page < DebugForm->PageControl->count())
            DebugForm->PageControl->setCurrentIndex(page);
    }

    // 48-57: the new-environment size, the view, the run state and the tool.
    NewForm->WidthUpDown->SetPosition(reg.ReadIntegerDef("NewForm.WidthUpDown.Position", 256));
    NewForm->HeightUpDown->SetPosition(reg.ReadIntegerDef("NewForm.HeightUpDown.Position", 256));
    const int32_t zoom = reg.ReadIntegerDef("Zoom", 4);
    Scale = NearestZoom(zoom);
    if (Scale != zoom)
        NoteSetting(QString::fromUtf8("Zvětšení %1 nebylo mocninou dvou od 1 do 64; použito %2.")
                        .arg(zoom)
                        .arg(Scale));
    Layers = reg.ReadIntegerDef("Layers", LayerFood | LayerOrgs);
    const bool running = reg.ReadBoolDef("Timer.Enabled", false);
    const int32_t interval = reg.ReadIntegerDef("Timer.Interval", 1);
    Timer->setInterval(SensibleInterval(interval));
    if (Timer->interval() != interval)
        NoteSetting(QString::fromUtf8(
                        "Interval simulace %1 ms byl mimo rozsah 1 až 1000 ms; použito %2 ms.")
                        .arg(interval)
                        .arg(Timer->interval()));
    if (running)
        Timer->start();
    else
        Timer->stop();
    StatusBar->setVisible(reg.ReadBoolDef("StatusBar.Visible", true));
    AddOrgSpecies = reg.ReadStringDef("AddOrgSpecies", QStringLiteral("Vornik"));
    DoubleBuffer = reg.ReadBoolDef("DoubleBuffer", true);
    Tool = uint8_t(reg.ReadIntegerDef("Tool", 1));
    // Minutes of running between recovery saves; 0 saves only after errors.
    // Set by hand only: the program never writes it.
    RecoveryInterval = reg.ReadIntegerDef("RecoveryInterval", 2);
    if (RecoveryInterval < 0 || RecoveryInterval > 1440) {
        NoteSetting(QString::fromUtf8("Interval ukládání pro obnovení %1 min byl mimo rozsah 0 až "
                                      "1440 min; použito 2 min.")
                        .arg(RecoveryInterval));
        RecoveryInterval = 2;
    }

    // 58-63: the simulation options, given to the world (which repaints its
    // food for the gamma) once all are read.
    TSimOptions options = OptionsBeforeLoading();
    options.FuzzyAttack = reg.ReadBoolDef("FuzzyAttack", true);
    options.EnergyPerStep = reg.ReadIntegerDef("EnergyPerStep", 1);
    options.DistributeEnergy = reg.ReadBoolDef("DistributeEnergy", true);
    options.ChemGoAway = reg.ReadBoolDef("ChemGoAway", true);
    options.CompressENVFiles = reg.ReadBoolDef("CompressENVFiles", false);
    const double gamma = reg.ReadFloatDef("FoodGamma", 1.0);
    options.FoodGamma = SensibleGamma(gamma);
    // The plug-in call limit is the program's, not the world's: never in .env files.
    const int callTimeout = reg.ReadIntegerDef("CallTimeout", DefaultCallTimeoutSeconds);
    if (callTimeout < 0 || callTimeout > MaxCallTimeoutSeconds) {
        NoteSetting(QString::fromUtf8("Limit volání modulu druhu %1 s byl mimo rozsah 0 až %2 s; "
                                      "použito %3 s.")
                        .arg(callTimeout)
                        .arg(MaxCallTimeoutSeconds)
                        .arg(DefaultCallTimeoutSeconds));
        SetPluginCallTimeout(DefaultCallTimeoutSeconds * 1000);
    } else {
        SetPluginCallTimeout(callTimeout * 1000);
    }
    if (!(options.FoodGamma == float(gamma)))
        NoteSetting(QString::fromUtf8("Gama potravy %1 je mimo rozsah; použito %2.")
                        .arg(gamma)
                        .arg(options.FoodGamma));
    Env().ApplyOptions(options);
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
    reg.WriteInteger("ScrollBox.HorzScrollBar.Position", ScrollBox->HorzPosition());
    reg.WriteInteger("ScrollBox.VertScrollBar.Position", ScrollBox->VertPosition());

    if (ToolsForm) {
        WritePlace(reg, "ToolsForm", ToolsForm, true);
        WriteDocking(reg, "ToolsForm", this, ToolsForm);
        reg.WriteInteger("ToolsForm.EditKindGroup.ItemIndex", ToolsForm->EditKind());
        reg.WriteBool("ToolsForm.RoundBrushBtn.Down", ToolsForm->RoundBrushBtn->isChecked());
        reg.WriteBool("ToolsForm.SquareBrushBtn.Down", ToolsForm->SquareBrushBtn->isChecked());
        reg.WriteBool("ToolsForm.SprayBrushBtn.Down", ToolsForm->SprayBrushBtn->isChecked());
        reg.WriteInteger("ToolsForm.SizeUpDown.Position", SpinValue(ToolsForm->SizeUpDown));
        reg.WriteInteger("ToolsForm.ValueUpDown.Position", SpinValue(ToolsForm->ValueUpDown));
        reg.WriteInteger("ToolsForm.SizeUpDown2.Position", SpinValue(ToolsForm->SizeUpDown2));
        reg.WriteBool("ToolsForm.RoundBrushBtn2.Down", ToolsForm->RoundBrushBtn2->isChecked());
        reg.WriteBool("ToolsForm.SquareBrushBtn2.Down", ToolsForm->SquareBrushBtn2->isChecked());
        reg.WriteString("ToolsForm.SquareBrushBtn2.Checked",
                        JoinQuotedList(ToolsForm->CheckedSpecies()));
    }

    WritePlace(reg, "MapForm", MapForm, false);
    reg.WriteBool("MainForm.OwnColorCheck.Checked", MapForm->OwnColorRadio->isChecked());
    reg.WriteBool("MainForm.SpeciesColorCheck.Checked", MapForm->SpeciesColorRadio->isChecked());
    WriteDocking(reg, "MapForm", this, MapForm);

    if (GraphForm) {
        WritePlace(reg, "GraphForm", GraphForm, true);
        WriteDocking(reg, "GraphForm", this, GraphForm);
        reg.WriteInteger("GraphForm.OrgAmountsView.Width", GraphForm->OrgAmountsView->width());
    }

    if (DebugForm) {
        WritePlace(reg, "DebugForm", DebugForm, false);
        WriteDocking(reg, "DebugForm", this, DebugForm);
        reg.WriteInteger("DebugForm.PageControl.ActivePageIndex",
                         DebugForm->PageControl->currentIndex());
    }

    reg.WriteInteger("NewForm.WidthUpDown.Position", SpinValue(NewForm->WidthUpDown));
    reg.WriteInteger("NewForm.HeightUpDown.Position", SpinValue(NewForm->HeightUpDown));
    reg.WriteInteger("Zoom", Scale);
    reg.WriteInteger("Layers", Layers);
    // Closing in the middle of a step still records a running simulation.
    reg.WriteBool("Timer.Enabled", Timer->isActive() || WasRunning);
    reg.WriteInteger("Timer.Interval", Timer->interval());
    reg.WriteBool("StatusBar.Visible", !StatusBar->isHidden());
    reg.WriteString("AddOrgSpecies", AddOrgSpecies);
    reg.WriteBool("DoubleBuffer", DoubleBuffer);
    reg.WriteInteger("Tool", Tool);

    const TSimOptions& options = Env().Options();
    reg.WriteBool("FuzzyAttack", options.FuzzyAttack);
    reg.WriteInteger("EnergyPerStep", options.EnergyPerStep);
    reg.WriteBool("DistributeEnergy", options.DistributeEnergy);
    reg.WriteBool("ChemGoAway", options.ChemGoAway);
    reg.WriteBool("CompressENVFiles", options.CompressENVFiles);
    reg.WriteFloat("FoodGamma", double(options.FoodGamma));
    reg.WriteInteger("CallTimeout", PluginCallTimeout() / 1000);

    if (!reg.Close()) reportFailure();
}
