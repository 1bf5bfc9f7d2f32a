// What every window needs to load and store its own settings keys: the
// key names "<window>.<value>", the place of a tool window (visible,
// bounds, floating or docked into a named site) and the context of one
// loading (the main window, its restored bounds, the screens, and where a
// correction is noted).
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QDockWidget;
class QMainWindow;
class TRegistryEx;
class TUpDown;

struct TSettingsContext {
    QMainWindow* Main = nullptr;
    QRect MainBounds;     // the main window's bounds as restored
    QList<QRect> Screens; // the available areas, the primary screen's first
    // Records a correction made while loading (one Czech line).
    std::function<void(const QString&)> Note;
};

// Where a tool window stood, as read; applied once its docking is known.
struct TPlace {
    bool Visible = false;
    QRect Bounds;
    bool Sized = false; // the width and height were stored
};

// "<window>.<value>".
QString SettingsKey(const char* window, const char* value);

// The screens' available areas, the primary screen's first: a window off
// every screen is moved there.
QList<QRect> ScreenAreas();

// Where a tool window of `size` (its client area) first stands, wanted at
// `topLeft`: moved as little as needed to lie whole on the primary screen's
// free area, with room for the frame the window manager adds. A window
// larger than the screen keeps its top left corner on it.
QPoint DefaultPlace(const TSettingsContext& context, QPoint topLeft, QSize size);

// `size` cut down to what lies whole on the primary screen's free area with
// room for the window manager's frame (unchanged without screens).
QSize FitOnScreen(const TSettingsContext& context, QSize size);

// Places a tool window after its "<name>.Floating" value: docked into the
// site "<name>.HostDockSite.Name" names, or floating at the bounds of `at`
// (moved onto a screen if needed, noted); then shown or hidden. Docked, a
// stored size is the window's share of its dock bar.
void LoadPlace(TRegistryEx& reg, const TSettingsContext& context, const char* name,
               QDockWidget* window, const TPlace& at, bool floatingDefault,
               const QString& siteDefault);

// "<name>.Visible", ".Left", ".Top", and with `size` ".Width", ".Height".
void StorePlace(TRegistryEx& reg, const char* name, const QDockWidget* window, bool size);
// "<name>.Floating", and the dock site only while docked: a name stored by
// an earlier run stays in the file while the window floats.
void StoreDocking(TRegistryEx& reg, const char* name, const QMainWindow* main,
                  const QDockWidget* window);

// Spin positions are stored as the 16-bit numbers the controls hold.
int32_t SpinValue(const TUpDown* upDown);
