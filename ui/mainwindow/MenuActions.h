// Making the main window's menu items and tool bar buttons alike: a named
// action with its Czech caption, its hint ("short|long", ui/widgets/Hint.h)
// and its shortcut, and the icons from the desktop's theme.
#pragma once

#include <QIcon>
#include <QKeySequence>

class QAction;
class QObject;

// A theme icon where the desktop has a fitting one (`themeName` may be
// null), else our own picture `resource`.
QIcon ThemeIcon(const char* themeName, const char* resource);
// An action named `name` (its object name, which tests and the screenshot
// program look it up by), with the UTF-8 `caption` and `hint` (may be null).
QAction* MakeAction(QObject* parent, const char* name, const char* caption, const char* hint,
                    QKeySequence shortcut = {});
