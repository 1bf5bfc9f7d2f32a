// The tools window's settings keys "ToolsForm.*": its place, the edit kind,
// the brushes, sizes and value of the edit-map and mass-kill pages, and the
// species checked for mass killing. The key names are those of earlier
// versions' files (the mass-kill controls keep the "...2" names they had).
#include "ui/settings/IniStore.h"
#include "ui/settings/QuotedList.h"
#include "ui/settings/WindowPlace.h"
#include "ui/widgets/UpDown.h"
#include "ui/windows/ToolsWindow.h"

#include <QListWidget>
#include <QMainWindow>
#include <QToolButton>

#include <algorithm>

void TToolsForm::LoadSettings(TRegistryEx& reg, const TSettingsContext& context) {
    TPlace at;
    at.Visible = reg.ReadBoolDef("ToolsForm.Visible", true);
    at.Bounds =
        QRect(reg.ReadIntegerDef("ToolsForm.Left", 0), reg.ReadIntegerDef("ToolsForm.Top", 0),
              reg.ReadIntegerDef("ToolsForm.Width", width()),
              reg.ReadIntegerDef("ToolsForm.Height", context.Main->centralWidget()->height()));
    at.Sized = true;
    LoadPlace(reg, context, "ToolsForm", this, at, false, QStringLiteral("LeftDock"));
    SetEditKind(std::clamp(reg.ReadIntegerDef("ToolsForm.EditKindGroup.ItemIndex", 2), 0, 3));
    // A button of an exclusive group cannot be raised by itself: only the
    // one read as down counts, as with buttons pressed by hand.
    RoundBrushBtn->setChecked(reg.ReadBoolDef("ToolsForm.RoundBrushBtn.Down", true));
    SquareBrushBtn->setChecked(reg.ReadBoolDef("ToolsForm.SquareBrushBtn.Down", false));
    SprayBrushBtn->setChecked(reg.ReadBoolDef("ToolsForm.SprayBrushBtn.Down", false));
    SizeUpDown->SetPosition(reg.ReadIntegerDef("ToolsForm.SizeUpDown.Position", 25));
    ValueUpDown->SetPosition(reg.ReadIntegerDef("ToolsForm.ValueUpDown.Position", 255));
    KillSizeUpDown->SetPosition(reg.ReadIntegerDef("ToolsForm.SizeUpDown2.Position", 25));
    KillRoundBtn->setChecked(reg.ReadBoolDef("ToolsForm.RoundBrushBtn2.Down", true));
    KillSquareBtn->setChecked(reg.ReadBoolDef("ToolsForm.SquareBrushBtn2.Down", false));
    // Checks the named species that are installed; checks nothing off.
    const QStringList checked =
        SplitQuotedList(reg.ReadStringDef("ToolsForm.SquareBrushBtn2.Checked", QString()));
    for (const QString& name : checked)
        for (int i = 0; i < OrgsToKillList->count(); ++i)
            if (OrgsToKillList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
                OrgsToKillList->item(i)->setCheckState(Qt::Checked);
}

void TToolsForm::StoreSettings(TRegistryEx& reg, const QMainWindow* main) const {
    StorePlace(reg, "ToolsForm", this, true);
    StoreDocking(reg, "ToolsForm", main, this);
    reg.WriteInteger("ToolsForm.EditKindGroup.ItemIndex", EditKind());
    reg.WriteBool("ToolsForm.RoundBrushBtn.Down", RoundBrushBtn->isChecked());
    reg.WriteBool("ToolsForm.SquareBrushBtn.Down", SquareBrushBtn->isChecked());
    reg.WriteBool("ToolsForm.SprayBrushBtn.Down", SprayBrushBtn->isChecked());
    reg.WriteInteger("ToolsForm.SizeUpDown.Position", SpinValue(SizeUpDown));
    reg.WriteInteger("ToolsForm.ValueUpDown.Position", SpinValue(ValueUpDown));
    reg.WriteInteger("ToolsForm.SizeUpDown2.Position", SpinValue(KillSizeUpDown));
    reg.WriteBool("ToolsForm.RoundBrushBtn2.Down", KillRoundBtn->isChecked());
    reg.WriteBool("ToolsForm.SquareBrushBtn2.Down", KillSquareBtn->isChecked());
    reg.WriteString("ToolsForm.SquareBrushBtn2.Checked", JoinQuotedList(CheckedSpecies()));
}
