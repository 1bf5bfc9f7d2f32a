/*
 * Puts one shared event filter on the window's actions that have a bare digit or letter as
 * shortcut. The filter swallows their Shortcut events at the wrong moment and passes other events
 * on, so a menu choice is unaffected.
 */
#include "ui/mainwindow/SingleKeyShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

namespace {

class TSingleKeyFilter : public QObject {
public:
    TSingleKeyFilter(QMainWindow& window) : QObject(&window), Window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) return QObject::eventFilter(watched, event);
        const bool allowed =
            !QApplication::activeModalWidget() && QApplication::activeWindow() == &Window;
        return !allowed; // eaten: the action does not trigger
    }

private:
    QMainWindow& Window;
};

// An empty shortcut and a sequence of several keys both fail the count. Shift is not excluded, so
// Shift+A still counts as a single key.
bool SingleKey(const QKeySequence& sequence) {
    if (sequence.count() != 1) return false;
    const QKeyCombination key = sequence[0];
    if (key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int code = key.key();
    return (code >= Qt::Key_0 && code <= Qt::Key_9) || (code >= Qt::Key_A && code <= Qt::Key_Z);
}

} // namespace

// Actions or shortcuts added after this call are not guarded. The window owns the filter.
void GuardSingleKeyShortcuts(QMainWindow& window) {
    auto* filter = new TSingleKeyFilter(window);
    for (QAction* action : window.findChildren<QAction*>())
        if (SingleKey(action->shortcut())) action->installEventFilter(filter);
}
