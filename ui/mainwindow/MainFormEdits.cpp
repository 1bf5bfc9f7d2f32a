// The main window's menu "Úpravy": undo and redo of the user's edits of the
// world, and the one way the window's own commands edit it.
#include "ui/mainwindow/AppMainForm.h"

#include "ui/edit/EditHistory.h"
#include "ui/run/SimulationRunner.h"
#include "ui/tools/OrgSelection.h"
#include "ui/widgets/Hint.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// The item says what it will undo or redo: "Zpět: tah štětcem".
void FollowStackText(QAction* item, const QString& caption, const QString& text) {
    item->setText(text.isEmpty() ? caption : caption + QStringLiteral(": ") + text);
}

} // namespace

void TMainForm::CreateEditMenu() {
    Edits = new TEditHistory(Doc(), this);
    Edits->OnWorldChanged = [this](const TWorldEdit& edit, bool undone) {
        EditsChangedWorld(edit, undone);
    };
    Edits->OnError = [this](const QString& text) { ShowError(text); };
    Edits->UseWorld = [this](const std::function<void()>& use) {
        const TWorldHold hold(Runner());
        use();
    };

    EditMenu = new QMenu(QString::fromUtf8("Úpr&avy"), this);
    EditMenu->setObjectName("EditMenu");
    menuBar()->insertMenu(ViewMenu->menuAction(), EditMenu);
    QUndoStack& stack = Edits->Stack();
    const QString undo = QString::fromUtf8("&Zpět"), redo = QString::fromUtf8("&Znovu");
    UndoItem = stack.createUndoAction(this, undo);
    UndoItem->setObjectName("UndoItem");
    UndoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    SetHint(UndoItem, QString::fromUtf8("Zpět|Vrátí poslední úpravu prostředí."));
    RedoItem = stack.createRedoAction(this, redo);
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

bool TMainForm::EditWorld(TWorldEditKind kind, const std::function<void()>& work) {
    return Guarded([&] { Edits->Edit(kind, false, work); });
}

void TMainForm::EditsChangedWorld(const TWorldEdit& edit, bool undone) {
    // The organism Delete took is selected again when it comes back.
    if (undone && edit.Kind() == TWorldEditKind::DeleteOrganism && !edit.Restored().empty())
        Selection->Select(edit.Restored().front());
    RefreshAll();
    emit FoodEdited();
}
