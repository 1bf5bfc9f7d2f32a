// Where the file dialogs start when the settings name no folder.
#pragma once

#include <QString>

// The folder "Env" beside the program where it exists (a build tree or an
// unpacked copy); else the user's documents folder, else the home folder
// (an installed program sits in a system folder with no worlds of the user).
QString DefaultWorldFolder();
