// Hints of the form "short|long": the short part is the tool tip, the long
// part is shown in the status bar.
#pragma once

#include <QString>

// The part before the first bar (the whole hint when it has none).
QString ShortHint(const QString& hint);
// The part after the first bar (the whole hint when it has none).
QString LongHint(const QString& hint);

class QAction;
class QWidget;
// Sets the action's tool tip and status tip from the hint.
void SetHint(QAction* action, const QString& hint);
void SetHint(QWidget* widget, const QString& hint);
