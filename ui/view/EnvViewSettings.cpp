// The view's settings keys "Zoom" and "Layers". A stored zoom that is not a
// power of two from 1 to 64 is replaced by the nearest that is, and noted.
#include "ui/settings/IniStore.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/settings/WindowPlace.h"
#include "ui/view/EnvView.h"

void TEnvView::LoadSettings(TRegistryEx& reg, const TSettingsContext& context) {
    const int32_t zoom = reg.ReadIntegerDef("Zoom", 4);
    const int32_t scale = NearestZoom(zoom);
    RestoreScale(scale);
    if (scale != zoom)
        context.Note(QString::fromUtf8("Zvětšení %1 nebylo mocninou dvou od 1 do 64; použito %2.")
                         .arg(zoom)
                         .arg(scale));
    SetLayers(reg.ReadIntegerDef("Layers", LayerFood | LayerOrgs));
}

void TEnvView::StoreSettings(TRegistryEx& reg) const {
    reg.WriteInteger("Zoom", Scale());
    reg.WriteInteger("Layers", Layers());
}
