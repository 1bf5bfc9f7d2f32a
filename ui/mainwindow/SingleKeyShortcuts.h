// Shortcuts of a single key (P, C, O, N, M, G, I ... without Ctrl or Alt)
// are easy to press by accident: they act only while the main window is the
// active window and no modal dialog is up, so a key typed while a dialog is
// still opening does not toggle a layer or a window behind it.
#pragma once

class QMainWindow;

// Guards every action of `window` whose shortcut is one key without Ctrl,
// Alt or Meta. The menus still trigger those actions as before.
void GuardSingleKeyShortcuts(QMainWindow& window);
