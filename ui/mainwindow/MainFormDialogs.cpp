// The main window's commands that open its modal dialogs.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/windows/OptionsDialog.h"

// "Nás&troje | &Možnosti...".
void TMainForm::ToolsOptions() {
    TOptionsForm* options = Secondary.Options;
    if (!options) return;
    options->LoadControls();
    if (options->exec() != QDialog::Accepted) return;
    options->StoreOptions();
    Env().UpdateFoodPalette();
    DrawView();
}
