#include "ui/mainwindow/FloatingWindows.h"

#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>

namespace {

class TRaiseOnActivate : public QObject {
public:
    TRaiseOnActivate(QMainWindow& window) : QObject(&window), Window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &Window || event->type() != QEvent::WindowActivate)
            return QObject::eventFilter(watched, event);
        for (QDockWidget* dock : Window.findChildren<QDockWidget*>()) {
            if (!dock->isFloating() || !dock->isVisible()) continue;
            // A tool window mapped before the main window was known to the
            // window manager stays a stranger to it: a click on the main
            // window then stacks it below. Mapped again once, now that the
            // main window is managed, it is kept above like the windows
            // shown later.
            // (Only X11 window managers keep that distinction; the window
            // comes back without taking the focus from the main window.)
            if (!Remapped && QGuiApplication::platformName() == QLatin1String("xcb")) {
                const bool quiet = dock->testAttribute(Qt::WA_ShowWithoutActivating);
                dock->setAttribute(Qt::WA_ShowWithoutActivating);
                dock->hide();
                dock->show();
                dock->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
            }
            dock->raise();
        }
        Remapped = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow& Window;
    bool Remapped = false; // the first activation has mapped the tool windows again
};

} // namespace

void KeepFloatingWindowsAbove(QMainWindow& window) {
    window.installEventFilter(new TRaiseOnActivate(window));
}
