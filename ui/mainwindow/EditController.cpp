#include "ui/mainwindow/EditController.h"

#include "ui/edit/EditHistory.h"
#include "ui/mainwindow/MainPrompts.h"
#include "ui/mainwindow/WorldSession.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/OrgSelection.h"
#include "ui/widgets/Hint.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>

namespace {

// The item says what it will undo or redo: "Zpět: tah štětcem".
void FollowStackText(QAction* item, const QString& caption, const QString& text) {
    item->setText(text.isEmpty() ? caption : caption + QStringLiteral(": ") + text);
}

} // namespace

TEditController::TEditController(TWorldSession& session, QWidget* window)
    : QObject(window), Session(session) {
    Edits = new TEditHistory(Session.Doc(), this);
    Edits->OnWorldChanged = [this](const TWorldEdit& edit, bool undone) {
        // The organism Delete took is selected again when it comes back.
        if (undone && edit.Kind() == TWorldEditKind::DeleteOrganism && !edit.Restored().empty())
            Session.Selection().Select(edit.Restored().front());
        emit WorldChanged();
    };
    Edits->OnError = [this](const QString& text) { Session.Prompts().ShowError(text); };
    Edits->UseWorld = [this](const std::function<void()>& use) {
        const TWorldHold hold(Session.Runner());
        use();
    };

    EditMenu = new QMenu(QString::fromUtf8("Úpr&avy"), window);
    EditMenu->setObjectName("EditMenu");
    QUndoStack& stack = Edits->Stack();
    const QString undo = QString::fromUtf8("&Zpět"), redo = QString::fromUtf8("&Znovu");
    UndoItem = stack.createUndoAction(window, undo);
    UndoItem->setObjectName("UndoItem");
    UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    SetHint(UndoItem, QString::fromUtf8("Zpět|Vrátí poslední úpravu prostředí."));
    RedoItem = stack.createRedoAction(window, redo);
    RedoItem->setObjectName("RedoItem");
    RedoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    SetHint(RedoItem, QString::fromUtf8("Znovu|Provede vrácenou úpravu prostředí znovu."));
    // Connected after the stack's own updates of the items, so these win.
    // They name the items, not the window: the stack goes after the window
    // has been taken apart, and may still tell of its last change.
    connect(&stack, &QUndoStack::undoTextChanged, UndoItem,
            [item = UndoItem, undo](const QString& text) { FollowStackText(item, undo, text); });
    connect(&stack, &QUndoStack::redoTextChanged, RedoItem,
            [item = RedoItem, redo](const QString& text) { FollowStackText(item, redo, text); });
    FollowStackText(UndoItem, undo, stack.undoText());
    FollowStackText(RedoItem, redo, stack.redoText());
    EditMenu->addAction(UndoItem);
    EditMenu->addAction(RedoItem);
}

bool TEditController::EditWorld(TWorldEditKind kind, const std::function<void()>& work) {
    return Session.Guarded([&] { Edits->Edit(kind, false, work); });
}
