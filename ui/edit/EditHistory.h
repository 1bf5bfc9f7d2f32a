// TEditHistory: undo and redo of the user's edits of the world, on Qt's
// QUndoStack. Every edit a tool or a command makes runs through Edit and
// becomes one command of the stack, named for the Edit menu ("tah štětcem");
// a stroke's later paints join the stroke's command. Steps are not edits;
// Clear empties the stack when the world is replaced (New, Open, a
// recovered world).
//
// Each command undoes exactly (byte for byte, WorldEdit.h) while the world
// is exactly as the command left it: no step and no inexact undo or redo of
// any command since. After steps it reverses only the edit.
//
// Bounded memory: at most Limit commands (QUndoStack::setUndoLimit) and, at
// each new command, at most ByteBudget bytes of records; the oldest commands
// go first. The newest command is kept whatever its size: its organisms
// were in the world a moment ago, so it holds no more than the world did.
// Undo and redo mark the document modified, also when they lead back to
// the world as saved.
#pragma once

#include "document/WorldEdit.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class QUndoStack;
class TAppDocument;

class TEditHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int Limit = 50;
    static constexpr size_t ByteBudget = size_t(64) << 20;

    TEditHistory(TAppDocument& document, QObject* parent = nullptr);
    ~TEditHistory() override;

    QUndoStack& Stack() const { return *UndoStack; }
    // The byte budget in force: ByteBudget, unless a test sets less.
    size_t Budget = ByteBudget;

    // Runs `work`, which changes the world through the document, as an edit
    // of `kind`: with `join`, part of the last edit when that is of the
    // same kind and still open (nothing was undone or begun since), else a
    // new one. An edit that changed nothing is not kept. Raises what the
    // work raises, after keeping what it changed.
    void Edit(TWorldEditKind kind, bool join, const std::function<void()>& work);
    // Forgets every edit.
    void Clear();

    // Runs its argument, an undo or redo with what follows it, while the
    // world is this thread's alone (the window's TWorldHold); unset: runs
    // it as it is.
    std::function<void(const std::function<void()>& use)> UseWorld;
    // An undo (`undone`) or a redo changed the world.
    std::function<void(const TWorldEdit& edit, bool undone)> OnWorldChanged;
    // An undo or redo failed with this text; the world is consistent, the
    // edit partly reversed.
    std::function<void(const QString& text)> OnError;

private:
    struct TEntry;
    class TCommand;
    friend class TCommand;

    // The world's version: it moves on with every step and every inexact
    // undo or redo, never with an exact one.
    uint64_t Version() const;
    void Apply(TEntry& entry, bool redo);
    void ApplyNow(TEntry& entry, bool redo);
    // Makes room for `entry` under the limits, then pushes it, already done.
    void Push(const std::shared_ptr<TEntry>& entry);

    TAppDocument& Doc;
    QUndoStack* UndoStack;
    uint64_t InexactChanges = 0;
    std::shared_ptr<TEntry> Open; // the edit later parts may join
    bool OpenPushed = false;
};
