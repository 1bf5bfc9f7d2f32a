// The main window's commands that open its modal dialogs, and the Help
// menu's commands.
#include "ui/mainwindow/AppMainForm.h"

#include "core/world/Env.h"
#include "ui/run/SimulationRunner.h"
#include "ui/view/EnvView.h"
#include "ui/windows/AboutBox.h"
#include "ui/windows/HelpBrowser.h"
#include "ui/windows/OptionsDialog.h"

#include <QFileInfo>
#include <QUrl>

// "Nás&troje | &Možnosti...".
void TMainForm::ToolsOptions() {
    TOptionsForm* options = Secondary.Options;
    if (!options) return;
    {
        // While the dialog is open, whole ticks go on.
        const TWorldHold hold(Runner());
        options->LoadControls();
    }
    const bool accepted = options->exec() == QDialog::Accepted;
    View->FollowCursor();
    if (!accepted) return;
    const TWorldHold hold(Runner());
    options->StoreOptions();
    DrawView();
}

void TMainForm::HelpAbout() {
    ShowAboutBox(QStringLiteral("Zymora"), ZymoraVersionText(), ZymoraCopyright(),
                 ZymoraAdditionalNote(), ZymoraEmail(), ZymoraWeb());
}

void TMainForm::HelpContents() {
    // Without the help folder the command does nothing and says nothing.
    const QString index = HelpIndexPath();
    if (!QFileInfo::exists(index)) return;
    // Without a browser of the desktop the help shows in a window of ours.
    if (!TAboutDlg::OpenUrl(QUrl::fromLocalFile(index))) ShowHelpWindow(this, index);
}

void TMainForm::HelpExampleWorld() {
    OpenExampleWorld(ExampleWorldPath());
}

// Opens like a dropped file (asking first about unsaved changes; a missing or
// unreadable file is reported), then forgets the file name, so that Save asks
// where to put the user's world instead of overwriting the shipped example.
void TMainForm::OpenExampleWorld(const QString& fileName) {
    bool opened = false;
    Guarded([&] { opened = Commands->FileDropped({fileName.toStdString()}); });
    if (!opened) return;
    Doc().HasFile = false;
    UpdateCaption();
}
