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
        if (watched == &Window && event->type() == QEvent::WindowActivate)
            for (QDockWidget* dock : Window.findChildren<QDockWidget*>())
                if (dock->isFloating() && dock->isVisible()) dock->raise();
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow& Window;
};

} // namespace

void KeepFloatingWindowsAbove(QMainWindow& window) {
    window.installEventFilter(new TRaiseOnActivate(window));
}
