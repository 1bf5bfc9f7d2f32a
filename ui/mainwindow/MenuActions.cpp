/*
 * Builds icons and actions for menus and tool bars, reading captions and hints as UTF-8 but
 * object, theme and resource names as Latin-1.
 */
#include "ui/mainwindow/MenuActions.h"

#include "ui/widgets/Hint.h"

#include <QAction>

QIcon ThemeIcon(const char* themeName, const char* resource) {
    QIcon own(QString::fromLatin1(resource));
    if (!themeName) return own;
    // `own` is the fallback when the theme has no such icon.
    return QIcon::fromTheme(QString::fromLatin1(themeName), own);
}

QAction* MakeAction(QObject* parent, const char* name, const char* caption, const char* hint,
                    QKeySequence shortcut) {
    auto* action = new QAction(QString::fromUtf8(caption), parent);
    action->setObjectName(QString::fromLatin1(name));
    if (hint) SetHint(action, QString::fromUtf8(hint));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}
