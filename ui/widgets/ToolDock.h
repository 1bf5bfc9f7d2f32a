// TToolDock: a tool window of the main window (map, graph, information,
// tools) that docks or floats and tells when the user closed it.
#pragma once

#include <QDockWidget>

class TToolDock : public QDockWidget {
    Q_OBJECT
public:
    explicit TToolDock(QWidget* parent = nullptr) : QDockWidget(parent) {}

signals:
    // The user closed the window with its close box; it is only hidden.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};
