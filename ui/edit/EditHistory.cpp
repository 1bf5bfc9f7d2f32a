#include "ui/edit/EditHistory.h"

#include "document/AppDocument.h"

#include <QUndoStack>

#include <exception>
#include <vector>

struct TEditHistory::TEntry {
    explicit TEntry(TWorldEditKind kind) : Edit(kind) {}
    TWorldEdit Edit;
    // The world is exactly this edit's state (done or undone) while the
    // version is ExactAt.
    bool Exact = true;
    uint64_t ExactAt = 0;
};

// The stack's command: the record it undoes and redoes. It is pushed after
// its edit was made, so the redo of its push does nothing.
class TEditHistory::TCommand : public QUndoCommand {
public:
    TCommand(TEditHistory& history, std::shared_ptr<TEntry> entry)
        : QUndoCommand(QString::fromUtf8(WorldEditName(entry->Edit.Kind()))), History(history),
          Entry(std::move(entry)) {}

    void undo() override { History.Apply(*Entry, false); }
    void redo() override {
        if (Pushed) {
            Pushed = false;
            return;
        }
        History.Apply(*Entry, true);
    }
    const std::shared_ptr<TEntry>& Record() const { return Entry; }

private:
    TEditHistory& History;
    std::shared_ptr<TEntry> Entry;
    bool Pushed = true;
};

TEditHistory::TEditHistory(TAppDocument& document, QObject* parent)
    : QObject(parent), Doc(document), UndoStack(new QUndoStack(this)) {
    UndoStack->setObjectName("EditStack");
    UndoStack->setUndoLimit(Limit);
}

TEditHistory::~TEditHistory() = default;

uint64_t TEditHistory::Version() const {
    return uint64_t(Doc.StepsTaken()) + InexactChanges;
}

void TEditHistory::Edit(TWorldEditKind kind, bool join, const std::function<void()>& work) {
    if (!(join && Open && Open->Edit.Kind() == kind)) {
        Open = std::make_shared<TEntry>(kind);
        Open->ExactAt = Version();
        OpenPushed = false;
    }
    // A step between two parts: the edit can no more be undone exactly.
    if (Open->ExactAt != Version()) Open->Exact = false;
    std::shared_ptr<TEntry> entry = Open;
    auto keep = [&] {
        if (!OpenPushed && !entry->Edit.Empty()) Push(entry);
    };
    try {
        entry->Edit.Record(Doc, work);
    } catch (...) {
        keep();
        throw;
    }
    keep();
}

void TEditHistory::Push(const std::shared_ptr<TEntry>& entry) {
    // Room first: the commands that stay are those done (the push drops
    // the ones undone).
    std::vector<std::shared_ptr<TEntry>> done;
    for (int i = 0; i < UndoStack->index(); ++i)
        done.push_back(static_cast<const TCommand*>(UndoStack->command(i))->Record());
    size_t bytes = entry->Edit.Bytes();
    for (const auto& e : done)
        bytes += e->Edit.Bytes();
    size_t drop = 0;
    while (drop < done.size() && (done.size() - drop + 1 > size_t(Limit) || bytes > Budget)) {
        bytes -= done[drop]->Edit.Bytes();
        ++drop;
    }
    if (drop > 0) {
        // QUndoStack drops its oldest commands only at its limit: the ones
        // that stay are pushed anew, already done.
        UndoStack->clear();
        for (size_t i = drop; i < done.size(); ++i)
            UndoStack->push(new TCommand(*this, done[i]));
    }
    UndoStack->push(new TCommand(*this, entry));
    OpenPushed = true;
}

void TEditHistory::Apply(TEntry& entry, bool redo) {
    if (UseWorld) {
        UseWorld([&] { ApplyNow(entry, redo); });
        return;
    }
    ApplyNow(entry, redo);
}

void TEditHistory::ApplyNow(TEntry& entry, bool redo) {
    Open.reset();
    const bool exact = entry.Exact && entry.ExactAt == Version();
    try {
        if (redo)
            entry.Edit.Redo(Doc, exact);
        else
            entry.Edit.Undo(Doc, exact);
        if (!exact) ++InexactChanges;
        // A redo after steps records the edit anew: exact from here.
        entry.Exact = exact || redo;
    } catch (const std::exception& e) {
        ++InexactChanges;
        entry.Exact = false;
        if (OnError) OnError(QString::fromUtf8(e.what()));
    }
    entry.ExactAt = Version();
    Doc.Modified = true;
    if (OnWorldChanged) OnWorldChanged(entry.Edit, !redo);
}

void TEditHistory::Clear() {
    Open.reset();
    OpenPushed = false;
    UndoStack->clear();
}
