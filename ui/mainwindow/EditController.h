// The menu "Úpravy" between "Soubor" and "Zobrazit": undo and redo of the
// user's edits of the world ("Zpět", "Znovu"), made from the edit history's
// stack, and the one way the window's commands and tools edit the world.
#pragma once

#include "document/WorldEdit.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TEditHistory;
class TWorldSession;

// What the other parts of the window ask of the edit menu.
class IEditMenu {
public:
    virtual ~IEditMenu() = default;
    // Runs `work` as an undoable edit of `kind` inside the session's
    // Guarded, showing an error it raises; false when it raised.
    virtual bool EditWorld(TWorldEditKind kind, const std::function<void()>& work) = 0;
    // The edit history itself (EditHistory.h): for the tools' joined
    // strokes, and to forget every edit when the world is replaced.
    virtual TEditHistory& History() const = 0;
};

class TEditController : public QObject, public IEditMenu {
    Q_OBJECT
public:
    TEditController(TWorldSession& session, QWidget* window);

    QMenu* Menu() const { return EditMenu; }
    bool EditWorld(TWorldEditKind kind, const std::function<void()>& work) override;
    TEditHistory& History() const override { return *Edits; }

signals:
    // An undo or redo changed the world: show it as it now is.
    void WorldChanged();

private:
    TWorldSession& Session;
    TEditHistory* Edits;
    QMenu* EditMenu;
    QAction* UndoItem;
    QAction* RedoItem;
};
