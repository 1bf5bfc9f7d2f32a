// The map window's settings keys: its place "MapForm.*" and its colour
// choice, stored under the main window's names "MainForm.OwnColorCheck" and
// "MainForm.SpeciesColorCheck" as earlier versions did.
#include "ui/settings/IniStore.h"
#include "ui/settings/WindowPlace.h"
#include "ui/windows/MapWindow.h"

#include <QRadioButton>

void TMapForm::LoadSettings(TRegistryEx& reg, const TSettingsContext& context) {
    const QRect main = context.MainBounds;
    TPlace at;
    at.Visible = reg.ReadBoolDef("MapForm.Visible", true);
    const QSize size = frameGeometry().size().expandedTo(minimumSizeHint());
    const QPoint place = DefaultPlace(
        context, QPoint(main.left() + main.width() - size.width() - 50, main.top() + 100), size);
    at.Bounds = QRect(reg.ReadIntegerDef("MapForm.Left", place.x()),
                      reg.ReadIntegerDef("MapForm.Top", place.y()), size.width(), size.height());
    // Both read as chosen: the second wins, as a click on it would.
    if (reg.ReadBoolDef("MainForm.OwnColorCheck.Checked", true)) OwnColorRadio->setChecked(true);
    if (reg.ReadBoolDef("MainForm.SpeciesColorCheck.Checked", false))
        SpeciesColorRadio->setChecked(true);
    LoadPlace(reg, context, "MapForm", this, at, true, QString());
}

void TMapForm::StoreSettings(TRegistryEx& reg, const QMainWindow* main) const {
    StorePlace(reg, "MapForm", this, false);
    reg.WriteBool("MainForm.OwnColorCheck.Checked", OwnColorRadio->isChecked());
    reg.WriteBool("MainForm.SpeciesColorCheck.Checked", SpeciesColorRadio->isChecked());
    StoreDocking(reg, "MapForm", main, this);
}
