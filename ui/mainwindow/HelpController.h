// The menu "Nápověda": the help's contents (in the desktop's browser, else in
// a window of ours), the example world with the three example species, and
// the about box.
#pragma once

#include <QObject>

class IFileMenu;
class QAction;
class QMenu;
class QWidget;

class THelpController : public QObject {
    Q_OBJECT
public:
    // The example world opens through `file`, as a dropped file would.
    THelpController(IFileMenu& file, QWidget* window);

    QMenu* Menu() const { return HelpMenu; }

private:
    void ShowContents();
    static void ShowAbout();

    IFileMenu& File;
    QWidget* Window;
    QMenu* HelpMenu;
    QAction *HelpContentsItem, *ExampleWorldItem, *AboutItem;
};
