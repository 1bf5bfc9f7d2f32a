/*
 * Saves and restores where tool windows stand, and fits first-time places and sizes to the primary
 * screen. Loading decides the docking first, then applies bounds to a floating window or a share
 * of the dock area to a docked one. Corrections are reported through the context's Note, and the
 * screens come from the context too, so these functions do not query the display themselves,
 * except ScreenAreas, which does just that.
 */
#include "ui/settings/WindowPlace.h"

#include "ui/settings/DockSites.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/widgets/UpDown.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

QString SettingsKey(const char* window, const char* value) {
    return QString::fromLatin1(window) + u'.' + QString::fromLatin1(value);
}

QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    // The primary screen is skipped here because it was added above; FitOnScreen and DefaultPlace
    // rely on it being first.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) areas.append(screen->availableGeometry());
    return areas;
}

namespace {

// A window manager's title bar and borders, which Qt cannot know before the
// window is first shown: ample for the usual themes.
constexpr int FrameWidth = 8, FrameHeight = 32;

} // namespace

QSize FitOnScreen(const TSettingsContext& context, QSize size) {
    if (context.Screens.isEmpty()) return size;
    const QRect screen = context.Screens.first();
    // On a free area of 1920 by 1080 a window gets at most 1912 by 1048.
    return size.boundedTo(QSize(screen.width() - FrameWidth, screen.height() - FrameHeight));
}

QPoint DefaultPlace(const TSettingsContext& context, QPoint topLeft, QSize size) {
    if (context.Screens.isEmpty()) return topLeft;
    const QRect screen = context.Screens.first();
    const int w = size.width() + FrameWidth, h = size.height() + FrameHeight;
    // The right edge is applied first and the left edge last, so the left wins when the window is
    // too wide. On a screen from 0 to 1920, a width of 400 wanted at 1800 gives w = 408 and x =
    // 1512; a width of 2000 gives min -88, raised to 0.
    const int x =
        std::max(screen.left(), std::min(topLeft.x(), screen.left() + screen.width() - w));
    const int y = std::max(screen.top(), std::min(topLeft.y(), screen.top() + screen.height() - h));
    return QPoint(x, y);
}

void LoadPlace(TRegistryEx& reg, const TSettingsContext& context, const char* name,
               QDockWidget* window, const TPlace& at, bool floatingDefault,
               const QString& siteDefault) {
    QMainWindow* main = context.Main;
    const bool floating = reg.ReadBoolDef(SettingsKey(name, "Floating"), floatingDefault);
    bool docked = false;
    if (!floating)
        docked = DockInto(main, window,
                          reg.ReadStringDef(SettingsKey(name, "HostDockSite.Name"), siteDefault));
    // Reached both when floating was stored and when the site name matched nothing. The window is
    // floated before its bounds are set, since the main window's layout rules the geometry of a
    // docked one.
    if (!docked) {
        window->setFloating(true);
        const QRect onScreen = OntoScreens(at.Bounds, context.Screens);
        if (onScreen != at.Bounds)
            context.Note(
                QString::fromUtf8("Okno „%1“ leželo mimo obrazovku a bylo na ni přesunuto.")
                    .arg(window->windowTitle()));
        window->resize(onScreen.size());
        window->move(onScreen.topLeft());
    }
    window->setVisible(at.Visible);
    // Only the size across the dock area is applied: the height at the top or bottom, the width at
    // the sides.
    if (docked && at.Sized) {
        const Qt::DockWidgetArea area = main->dockWidgetArea(window);
        if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
            main->resizeDocks({window}, {at.Bounds.height()}, Qt::Vertical);
        else
            main->resizeDocks({window}, {at.Bounds.width()}, Qt::Horizontal);
    }
}

void StorePlace(TRegistryEx& reg, const char* name, const QDockWidget* window, bool size) {
    // isHidden rather than isVisible: a docked window that was not hidden itself still counts as
    // visible while its main window is not shown.
    reg.WriteBool(SettingsKey(name, "Visible"), !window->isHidden());
    // The position is relative to the main window while docked and to the screen while floating.
    reg.WriteInteger(SettingsKey(name, "Left"), window->x());
    reg.WriteInteger(SettingsKey(name, "Top"), window->y());
    if (size) {
        reg.WriteInteger(SettingsKey(name, "Width"), window->width());
        reg.WriteInteger(SettingsKey(name, "Height"), window->height());
    }
}

void StoreDocking(TRegistryEx& reg, const char* name, const QMainWindow* main,
                  const QDockWidget* window) {
    reg.WriteBool(SettingsKey(name, "Floating"), window->isFloating());
    if (!window->isFloating())
        reg.WriteString(SettingsKey(name, "HostDockSite.Name"), HostDockSiteName(main, window));
}

int32_t SpinValue(const TUpDown* upDown) {
    // The cast keeps the low 16 bits as a signed number, so 40000 would become -25536.
    return int16_t(upDown->Position());
}
