/*
 * Translates between dock sites and their names through one table, and uses it to tell where a
 * window is docked or to dock it by name.
 */
#include "ui/settings/DockSites.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {
struct TSite {
    const char* Name;
    Qt::DockWidgetArea Area;
};
constexpr TSite Sites[] = {
    {"TopDock", Qt::TopDockWidgetArea},
    {"LeftDock", Qt::LeftDockWidgetArea},
    {"RightDock", Qt::RightDockWidgetArea},
    {"BottomDock", Qt::BottomDockWidgetArea},
};
} // namespace

std::optional<Qt::DockWidgetArea> DockAreaByName(const QString& name) {
    for (const TSite& site : Sites)
        if (name == QLatin1String(site.Name)) return site.Area;
    return std::nullopt;
}

QString DockSiteName(Qt::DockWidgetArea area) {
    for (const TSite& site : Sites)
        if (site.Area == area) return QString::fromLatin1(site.Name);
    return {};
}

QString HostDockSiteName(const QMainWindow* main, const QDockWidget* window) {
    // Tested first because a floating window can still have a dock area in the main window.
    if (window->isFloating()) return {};
    return DockSiteName(main->dockWidgetArea(const_cast<QDockWidget*>(window)));
}

bool DockInto(QMainWindow* main, QDockWidget* window, const QString& siteName) {
    std::optional<Qt::DockWidgetArea> area = DockAreaByName(siteName);
    if (!area) {
        // An unknown name, the empty one of a floating window included, leaves the window's dock
        // area as it was.
        window->setFloating(true);
        return false;
    }
    // Gives the window its area before floating ends, so that it lands in the named site.
    main->addDockWidget(*area, window);
    window->setFloating(false);
    return true;
}
