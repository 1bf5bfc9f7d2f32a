// The main window's dock sites by name: "TopDock", "LeftDock", "RightDock"
// and "BottomDock" are the tool bar and dock areas on the four sides.
#pragma once

#include <QString>
#include <Qt>

#include <optional>

class QDockWidget;
class QMainWindow;

// The dock area a site name stands for; none for any other name.
std::optional<Qt::DockWidgetArea> DockAreaByName(const QString& name);
// The site name of a dock area; empty for no area.
QString DockSiteName(Qt::DockWidgetArea area);
// The name of the site the window is docked in; empty while it floats.
QString HostDockSiteName(const QMainWindow* main, const QDockWidget* window);
// Docks the window into the named site; a name that matches no site leaves
// it floating. Returns whether it was docked.
bool DockInto(QMainWindow* main, QDockWidget* window, const QString& siteName);
