#include "ui/widgets/ToolDock.h"

#include <QCloseEvent>

void TToolDock::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    if (event->isAccepted()) emit Closed();
}
