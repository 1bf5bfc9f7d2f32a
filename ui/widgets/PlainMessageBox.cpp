#include "ui/widgets/PlainMessageBox.h"

#include <QScreen>

QMessageBox::StandardButton ShowPlainMessage(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // A box asked for before its window is on screen (a note while loading
    // the settings) would stand at the screen's top left: centre it over
    // where that window will be.
    if (parent && !parent->window()->isVisible()) {
        box.adjustSize();
        QRect over = parent->window()->geometry();
        if (QScreen* screen = parent->screen();
            screen && !screen->availableGeometry().intersects(over))
            over = screen->availableGeometry();
        box.move(over.center() - box.rect().center());
    }
    return QMessageBox::StandardButton(box.exec());
}
