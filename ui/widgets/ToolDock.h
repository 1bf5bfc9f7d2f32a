// TToolDock: a tool window of the main window (map, graph, information,
// tools): named, titled, in the windows' 8-point Tahoma, closable, movable
// and floatable; it tells when the user closed it.
#pragma once

#include <QDockWidget>

class TToolDock : public QDockWidget {
    Q_OBJECT
public:
    // `name` is the object name the settings and tests know it by.
    TToolDock(const char* name, const QString& title, QWidget* parent);

signals:
    // The user closed the window with its close box; it is only hidden.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};
