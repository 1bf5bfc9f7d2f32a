// The help shown in a window of the program, for when no browser of the
// desktop opens it.
#pragma once

#include <QString>

class QTextBrowser;
class QWidget;

// Shows the help page `indexPath` (an HTML file; its links within the help
// folder follow) in a window owned by `owner`: the same window again on a
// later call, raised; first sized from its font and page within the screen and
// centred over `owner`. Returns that window (object name "HelpBrowser").
QTextBrowser* ShowHelpWindow(QWidget* owner, const QString& indexPath);
