// The main window's picture and movie commands: made once the view and the
// runner exist, placed in the File menu above "Konec".
#include "ui/mainwindow/AppMainForm.h"
#include "ui/mainwindow/PictureCommands.h"

#include <QMenu>

void TMainForm::CreatePictureCommands() {
    Pictures = new TPictureCommands(
        this, [this]() -> const TEnv& { return Env(); }, *View, *SimulationRunner);
    FileMenu->insertAction(QuitItem, Pictures->ExportPictureItem());
    FileMenu->insertAction(QuitItem, Pictures->RecordMovieItem());
    FileMenu->insertSeparator(QuitItem);
}
