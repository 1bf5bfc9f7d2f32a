/*
 * Builds the help menu's three actions once and wires them in the constructor; each command asks
 * for its path or texts only when it is triggered, so nothing about the help is kept between
 * calls.
 */
#include "ui/mainwindow/HelpController.h"

#include "ui/mainwindow/FileController.h"
#include "ui/mainwindow/MenuActions.h"
#include "ui/windows/AboutBox.h"
#include "ui/windows/HelpBrowser.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

// The window, as parent, deletes this controller; `file` is only borrowed and must stay alive as
// long as the menu can be used.
THelpController::THelpController(IFileMenu& file, QWidget* window)
    : QObject(window), File(file), Window(window) {
    HelpMenu = new QMenu(QString::fromUtf8("&Nápověda"), window);
    HelpMenu->setObjectName("HelpMenu");
    HelpContentsItem = MakeAction(window, "HelpContentsItem", "O&bsah",
                                  "Obsah|Zobrazí obsah nápovědy.", QKeySequence(Qt::Key_F1));
    ExampleWorldItem = MakeAction(window, "ExampleWorldItem", "&Ukázkový svět",
                                  "Ukázkový svět|Otevře ukázkové prostředí se všemi třemi "
                                  "ukázkovými druhy.");
    AboutItem =
        MakeAction(window, "AboutItem", "&O aplikaci...", "Info|Zobrazí informace o aplikaci.");
    HelpMenu->addAction(HelpContentsItem);
    HelpMenu->addAction(ExampleWorldItem);
    HelpMenu->addSeparator();
    HelpMenu->addAction(AboutItem);
    connect(HelpContentsItem, &QAction::triggered, this, &THelpController::ShowContents);
    // `this` is also the connection's context: the lambda is disconnected when the controller
    // goes, so it cannot reach File through a dead object.
    connect(ExampleWorldItem, &QAction::triggered, this,
            [this] { File.OpenExample(ExampleWorldPath()); });
    connect(AboutItem, &QAction::triggered, this, &THelpController::ShowAbout);
}

void THelpController::ShowContents() {
    // Without the help folder the command does nothing and says nothing.
    const QString index = HelpIndexPath();
    // Checked before the browser is tried, since a desktop may accept a URL whose file does not
    // exist, and the fallback window would then never be reached.
    if (!QFileInfo::exists(index)) return;
    // Without a browser of the desktop the help shows in a window of ours.
    if (!TAboutDlg::OpenUrl(QUrl::fromLocalFile(index))) ShowHelpWindow(Window, index);
}

void THelpController::ShowAbout() {
    ShowAboutBox(QStringLiteral("Zymora"), ZymoraVersionText(), ZymoraCopyright(),
                 ZymoraAdditionalNote(), ZymoraEmail(), ZymoraWeb());
}
