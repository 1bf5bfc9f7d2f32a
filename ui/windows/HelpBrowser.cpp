#include "ui/windows/HelpBrowser.h"

#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Lines of text the window first shows, where the screen has room.
constexpr int FirstLines = 40;

// The window's first size, from its font and page: as wide as the widest
// line that cannot wrap (the command lines and code of the help) needs, at
// least 60 average characters, and FirstLines lines high, within 90 % of
// the screen's free area; then centred over `owner`.
void FitFirstSize(QTextBrowser* browser, QWidget* owner) {
    // The page laid out as narrow as it goes: only what cannot wrap is left.
    // (The browser lays it out to its own width again once resized.)
    QTextDocument* page = browser->document();
    page->setTextWidth(1);
    const double narrowest = page->idealWidth();
    const QFontMetrics metrics = browser->fontMetrics();
    const int chrome = 2 * browser->frameWidth() + browser->verticalScrollBar()->sizeHint().width();
    // Two characters to spare: glyphs drawn at a fractional scale run a
    // little wider than the layout measures.
    int width = std::max(int(std::ceil(narrowest)) + 2 * metrics.averageCharWidth(),
                         60 * metrics.averageCharWidth()) +
                chrome;
    int height = FirstLines * metrics.lineSpacing() + 2 * browser->frameWidth();
    QScreen* screen = owner->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    if (!free.isEmpty()) {
        width = std::min(width, free.width() * 9 / 10);
        height = std::min(height, free.height() * 9 / 10);
    }
    browser->resize(width, height);
    QRect place(QPoint(0, 0), browser->size());
    place.moveCenter(owner->frameGeometry().center());
    if (!free.isEmpty()) {
        place.moveLeft(std::clamp(place.left(), free.left(), free.right() - place.width()));
        place.moveTop(std::clamp(place.top(), free.top(), free.bottom() - place.height()));
    }
    browser->move(place.topLeft());
}

} // namespace

QTextBrowser* ShowHelpWindow(QWidget* owner, const QString& indexPath) {
    auto* browser =
        owner->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"), Qt::FindDirectChildrenOnly);
    const bool first = !browser;
    if (first) {
        // A window of its own, but owned by the main window: it stays above
        // it and closes with it.
        browser = new QTextBrowser(owner);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setWindowFlag(Qt::Window);
        browser->setWindowTitle(QString::fromUtf8("Nápověda"));
        browser->setOpenExternalLinks(true);
    }
    browser->setSearchPaths({QFileInfo(indexPath).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(indexPath));
    if (first) FitFirstSize(browser, owner);
    browser->show();
    browser->raise();
    browser->activateWindow();
    return browser;
}
