/*
 * Splits a hint at its first bar and sets the parts as tool tip and status tip.
 */
#include "ui/widgets/Hint.h"

#include <QAction>
#include <QWidget>

QString ShortHint(const QString& hint) {
    qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
    qsizetype bar = hint.indexOf(u'|');
    // Later bars stay in the text: "A|B|C" gives "B|C", and "A|" gives an empty long hint.
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QAction* action, const QString& hint) {
    action->setToolTip(ShortHint(hint));
    action->setStatusTip(LongHint(hint));
}

void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(ShortHint(hint));
    widget->setStatusTip(LongHint(hint));
}
