#include "ui/widgets/TitleFit.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>

int TitleFitWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A title bar button is about a line and a half high and as wide; the
    // icon is one more, and the margins another.
    const int button = metrics.height() + metrics.height() / 2;
    return metrics.horizontalAdvance(window.windowTitle()) + 5 * button;
}

bool TTitleFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && !dialog->windowTitle().isEmpty()) {
            const int fit = TitleFitWidth(*dialog);
            if (dialog->minimumWidth() == dialog->maximumWidth()) {
                if (dialog->width() < fit) dialog->setFixedWidth(fit);
            } else if (dialog->width() < fit) {
                dialog->setMinimumWidth(fit);
                dialog->resize(fit, dialog->height());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
