/*
 * Sets up a named, titled tool window that can be closed, moved and floated, and turns an accepted
 * close into the Closed signal.
 */
#include "ui/widgets/ToolDock.h"

#include <QCloseEvent>

TToolDock::TToolDock(const char* name, const QString& title, QWidget* parent)
    : QDockWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
}

void TToolDock::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // The base class decides first; an ignored close sends no signal.
    if (event->isAccepted()) emit Closed();
}
