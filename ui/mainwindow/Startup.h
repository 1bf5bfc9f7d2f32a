// The program's start-up: the application-wide set-up and the windows made
// in their order.
#pragma once

#include "ui/mainwindow/AppMainForm.h"

class QApplication;

// Title, program icon, Czech texts of Qt's own dialogs, the display's colour
// depth, the cursors and the options' state before loading. Run once, after
// the application object exists and before any window.
void SetUpApplication(QApplication& app);

// Makes the main window (which loads the species while the splash window
// shows each name), then the windows that belong to it. The caller owns the
// main window.
TMainForm* CreateForms(TSplashScreen* splash, TStartOptions options);
// Makes the map, graph, tools and information windows and the options and
// new-environment dialogs of a main window just made, hands them to it, and
// connects the graph and information windows to its runner's and its own
// signals.
void CreateToolWindows(TMainForm* main);
