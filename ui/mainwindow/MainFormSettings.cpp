// The settings the program restores when the main window is first shown and
// stores when it closes, in one INI file. Each window loads and stores its
// own keys (the graph and information windows, the size dialog, the runner,
// the simulation options, which the window's world holds); LoadSettings and SaveSettings open the
// file, report a file that cannot be read or written, and compose the parts in one fixed order, so
// that the defaults that depend on the main window's bounds see them restored. The main window's
// own keys, the view's and the tools and map windows' are read and written by the functions below.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/mainwindow/StatusBar.h"
#include "ui/run/SimulationRunner.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/Prefs.h"
#include "ui/settings/QuotedList.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/settings/WindowPlace.h"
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

// The main window's place and state, the file dialogs' folders and the
// view's scroll position. The main window's bounds are kept whatever its
// state, so that a window maximised at closing comes back maximised over
// its full size; they go into `context` for the windows placed after it.
void LoadMainWindowSettings(TMainForm& form, TRegistryEx& reg, TSettingsContext& context) {
    const QRect stored(
        reg.ReadIntegerDef("MainForm.Left", 0), reg.ReadIntegerDef("MainForm.Top", 0),
        reg.ReadIntegerDef("MainForm.Width", 640), reg.ReadIntegerDef("MainForm.Height", 480));
    const QRect bounds = OntoScreens(stored, context.Screens);
    if (bounds != stored)
        context.Note(
            QString::fromUtf8("Hlavní okno leželo mimo obrazovku a bylo na ni přesunuto."));
    form.setGeometry(bounds);
    switch (reg.ReadIntegerDef("MainForm.WindowState", StateMaximised)) {
    case StateMinimised: form.setWindowState(Qt::WindowMinimized); break;
    case StateMaximised: form.setWindowState(Qt::WindowMaximized); break;
    default: form.setWindowState(Qt::WindowNoState); break;
    }
    context.MainBounds = form.geometry();

    const QString envDir = QCoreApplication::applicationDirPath() + "/Env";
    form.OpenInitialDir = reg.ReadStringDef("OpenDlg.InitialDir", envDir);
    form.SaveInitialDir = reg.ReadStringDef("SaveDlg.InitialDir", envDir);
    // Set again once the first environment has given the view its size.
    form.RestoredScroll = QPoint(reg.ReadIntegerDef("ScrollBox.HorzScrollBar.Position", 0),
                                 reg.ReadIntegerDef("ScrollBox.VertScrollBar.Position", 0));
    form.View->SetPositions(form.RestoredScroll.x(), form.RestoredScroll.y());
}

void StoreMainWindowSettings(const TMainForm& form, TRegistryEx& reg) {
    int state = StateNormal;
    if (form.windowState() & Qt::WindowMinimized)
        state = StateMinimised;
    else if (form.windowState() & Qt::WindowMaximized)
        state = StateMaximised;
    reg.WriteInteger("MainForm.WindowState", state);
    const QRect bounds = form.geometry();
    reg.WriteInteger("MainForm.Left", bounds.left());
    reg.WriteInteger("MainForm.Top", bounds.top());
    reg.WriteInteger("MainForm.Width", bounds.width());
    reg.WriteInteger("MainForm.Height", bounds.height());
    reg.WriteString("OpenDlg.InitialDir", form.OpenInitialDir);
    reg.WriteString("SaveDlg.InitialDir", form.SaveInitialDir);
    reg.WriteInteger("ScrollBox.HorzScrollBar.Position", form.View->HorzPosition());
    reg.WriteInteger("ScrollBox.VertScrollBar.Position", form.View->VertPosition());
}

// The tools window's place and the options it shows.
void LoadToolsWindowSettings(TMainForm& form, TRegistryEx& reg, const TSettingsContext& context) {
    if (!form.ToolsWindow) return;
    TPlace at;
    at.Visible = reg.ReadBoolDef("ToolsForm.Visible", true);
    at.Bounds =
        QRect(reg.ReadIntegerDef("ToolsForm.Left", 0), reg.ReadIntegerDef("ToolsForm.Top", 0),
              reg.ReadIntegerDef("ToolsForm.Width", form.ToolsWindow->width()),
              reg.ReadIntegerDef("ToolsForm.Height", form.centralWidget()->height()));
    at.Sized = true;
    LoadPlace(reg, context, "ToolsForm", form.ToolsWindow, at, false, QStringLiteral("LeftDock"));
    form.ToolsWindow->SetEditKind(
        std::clamp(reg.ReadIntegerDef("ToolsForm.EditKindGroup.ItemIndex", 2), 0, 3));
    // A button of an exclusive group cannot be raised by itself: only the
    // one read as down counts, as with buttons pressed by hand.
    form.ToolsWindow->RoundBrushBtn->setChecked(
        reg.ReadBoolDef("ToolsForm.RoundBrushBtn.Down", true));
    form.ToolsWindow->SquareBrushBtn->setChecked(
        reg.ReadBoolDef("ToolsForm.SquareBrushBtn.Down", false));
    form.ToolsWindow->SprayBrushBtn->setChecked(
        reg.ReadBoolDef("ToolsForm.SprayBrushBtn.Down", false));
    form.ToolsWindow->SizeUpDown->SetPosition(
        reg.ReadIntegerDef("ToolsForm.SizeUpDown.Position", 25));
    form.ToolsWindow->ValueUpDown->SetPosition(
        reg.ReadIntegerDef("ToolsForm.ValueUpDown.Position", 255));
    form.ToolsWindow->KillSizeUpDown->SetPosition(
        reg.ReadIntegerDef("ToolsForm.SizeUpDown2.Position", 25));
    form.ToolsWindow->KillRoundBtn->setChecked(
        reg.ReadBoolDef("ToolsForm.RoundBrushBtn2.Down", true));
    form.ToolsWindow->KillSquareBtn->setChecked(
        reg.ReadBoolDef("ToolsForm.SquareBrushBtn2.Down", false));
    // Checks the named species that are installed; checks nothing off.
    const QStringList checked =
        SplitQuotedList(reg.ReadStringDef("ToolsForm.SquareBrushBtn2.Checked", QString()));
    QListWidget* list = form.ToolsWindow->OrgsToKillList;
    for (const QString& name : checked)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
                list->item(i)->setCheckState(Qt::Checked);
}

void StoreToolsWindowSettings(const TMainForm& form, TRegistryEx& reg) {
    if (!form.ToolsWindow) return;
    StorePlace(reg, "ToolsForm", form.ToolsWindow, true);
    StoreDocking(reg, "ToolsForm", &form, form.ToolsWindow);
    reg.WriteInteger("ToolsForm.EditKindGroup.ItemIndex", form.ToolsWindow->EditKind());
    reg.WriteBool("ToolsForm.RoundBrushBtn.Down", form.ToolsWindow->RoundBrushBtn->isChecked());
    reg.WriteBool("ToolsForm.SquareBrushBtn.Down", form.ToolsWindow->SquareBrushBtn->isChecked());
    reg.WriteBool("ToolsForm.SprayBrushBtn.Down", form.ToolsWindow->SprayBrushBtn->isChecked());
    reg.WriteInteger("ToolsForm.SizeUpDown.Position", SpinValue(form.ToolsWindow->SizeUpDown));
    reg.WriteInteger("ToolsForm.ValueUpDown.Position", SpinValue(form.ToolsWindow->ValueUpDown));
    reg.WriteInteger("ToolsForm.SizeUpDown2.Position", SpinValue(form.ToolsWindow->KillSizeUpDown));
    reg.WriteBool("ToolsForm.RoundBrushBtn2.Down", form.ToolsWindow->KillRoundBtn->isChecked());
    reg.WriteBool("ToolsForm.SquareBrushBtn2.Down", form.ToolsWindow->KillSquareBtn->isChecked());
    reg.WriteString("ToolsForm.SquareBrushBtn2.Checked",
                    JoinQuotedList(form.ToolsWindow->CheckedSpecies()));
}

// The map window's place and its colour choice (stored under the main
// window's names).
void LoadMapWindowSettings(TMainForm& form, TRegistryEx& reg, const TSettingsContext& context) {
    const QRect main = context.MainBounds;
    TPlace at;
    at.Visible = reg.ReadBoolDef("MapForm.Visible", true);
    const QSize size = form.MapWindow->frameGeometry().size();
    at.Bounds =
        QRect(reg.ReadIntegerDef("MapForm.Left", main.left() + main.width() - size.width() - 50),
              reg.ReadIntegerDef("MapForm.Top", main.top() + 100), size.width(), size.height());
    // Both read as chosen: the second wins, as a click on it would.
    if (reg.ReadBoolDef("MainForm.OwnColorCheck.Checked", true))
        form.MapWindow->OwnColorRadio->setChecked(true);
    if (reg.ReadBoolDef("MainForm.SpeciesColorCheck.Checked", false))
        form.MapWindow->SpeciesColorRadio->setChecked(true);
    LoadPlace(reg, context, "MapForm", form.MapWindow, at, true, QString());
}

void StoreMapWindowSettings(const TMainForm& form, TRegistryEx& reg) {
    StorePlace(reg, "MapForm", form.MapWindow, false);
    reg.WriteBool("MainForm.OwnColorCheck.Checked", form.MapWindow->OwnColorRadio->isChecked());
    reg.WriteBool("MainForm.SpeciesColorCheck.Checked",
                  form.MapWindow->SpeciesColorRadio->isChecked());
    StoreDocking(reg, "MapForm", &form, form.MapWindow);
}

// The view's scale, layers and drawing mode.
void LoadViewSettings(TMainForm& form, TRegistryEx& reg, const TSettingsContext& context) {
    const int32_t zoom = reg.ReadIntegerDef("Zoom", 4);
    const int32_t scale = NearestZoom(zoom);
    form.View->RestoreScale(scale);
    if (scale != zoom)
        context.Note(QString::fromUtf8("Zvětšení %1 nebylo mocninou dvou od 1 do 64; použito %2.")
                         .arg(zoom)
                         .arg(scale));
    form.View->SetLayers(reg.ReadIntegerDef("Layers", LayerFood | LayerOrgs));
}

void StoreViewSettings(const TMainForm& form, TRegistryEx& reg) {
    reg.WriteInteger("Zoom", form.View->Scale());
    reg.WriteInteger("Layers", form.View->Layers());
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
    TSettingsContext context;
    context.Main = this;
    context.Screens = ScreenAreas();
    context.Note = [this](const QString& text) { NoteSetting(text); };

    LoadMainWindowSettings(*this, reg, context);
    LoadToolsWindowSettings(*this, reg, context);
    LoadMapWindowSettings(*this, reg, context);
    if (Secondary.Graph) Secondary.Graph->LoadSettings(reg, context);
    if (Secondary.Info) Secondary.Info->LoadSettings(reg, context);
    if (Secondary.NewWorld) Secondary.NewWorld->LoadSettings(reg);
    LoadViewSettings(*this, reg, context);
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

    StoreMainWindowSettings(*this, reg);
    StoreToolsWindowSettings(*this, reg);
    StoreMapWindowSettings(*this, reg);
    if (Secondary.Graph) Secondary.Graph->StoreSettings(reg, this);
    if (Secondary.Info) Secondary.Info->StoreSettings(reg, this);
    if (Secondary.NewWorld) Secondary.NewWorld->StoreSettings(reg);
    StoreViewSettings(*this, reg);
    Runner().StoreSettings(reg);
    reg.WriteBool("StatusBar.Visible", !StatusBar->isHidden());
    reg.WriteString("AddOrgSpecies", ToolOptions->Get().AddSpecies);
    reg.WriteBool("DoubleBuffer", View->DoubleBuffer());
    reg.WriteInteger("Tool", ToolOptions->Get().Tool);
    StoreSimulationOptions(reg, Env().Options());
    reg.WriteString("RecentFiles", JoinQuotedList(RecentFiles));

    if (!reg.Close()) reportFailure();
}
