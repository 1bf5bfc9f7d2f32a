#include "ui/mainwindow/FloatingWindows.h"

#include <QDockWidget>
#include <QEvent>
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
            if (!Remapped) {
                dock->hide();
                dock->show();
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
