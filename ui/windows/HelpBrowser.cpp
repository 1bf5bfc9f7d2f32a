#include "ui/windows/HelpBrowser.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

QTextBrowser* ShowHelpWindow(QWidget* owner, const QString& indexPath) {
    auto* browser =
        owner->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"), Qt::FindDirectChildrenOnly);
    if (!browser) {
        // A window of its own, but owned by the main window: it stays above
        // it and closes with it.
        browser = new QTextBrowser(owner);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setWindowFlag(Qt::Window);
        browser->setWindowTitle(QString::fromUtf8("Nápověda"));
        browser->setOpenExternalLinks(true);
        browser->resize(720, 560);
    }
    browser->setSearchPaths({QFileInfo(indexPath).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(indexPath));
    browser->show();
    browser->raise();
    browser->activateWindow();
    return browser;
}
