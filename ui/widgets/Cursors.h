// The program's mouse cursors, registered under fixed numbers at start-up:
// 0 is the system's arrow, 1..5 the program's own pictures.
#pragma once

#include <QCursor>

enum TCursorNumber : int {
    crDefault = 0,
    crDragHand = 1, // dragging the view with the right button
    crDropper = 2,  // dropper tool
    crEditMap = 3,  // edit-map tool
    crAddOrg = 4,   // add-organism tool
    crMassKill = 5, // mass-kill tool
};

// Loads the five cursor pictures from the program's resources; run once at
// start-up after the application object exists.
void RegisterCursors();
// The cursor registered under `number`; the arrow for 0 and for any number
// that has none.
QCursor ScreenCursor(int number);
