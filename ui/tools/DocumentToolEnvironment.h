// TDocumentToolEnvironment: the tools' reads and edits (IToolEnvironment)
// carried out on a document. A derived environment says where the document
// is, how an error is shown and how an edit is kept for undo; it provides
// the rest of IToolEnvironment (the view, the options, the redraws).
#pragma once

#include "document/WorldEdit.h"
#include "ui/tools/ToolEnvironment.h"

#include <functional>

class TAppDocument;

class TDocumentToolEnvironment : public IToolEnvironment {
public:
    bool Inside(QPoint cell) override;
    TOrg* OrgAt(QPoint p) override;
    uint8_t FoodAt(QPoint cell) override;
    TOrg* AddOrganism(const QByteArray& species, QPoint cell) override;
    QRect PaintFood(QPoint cell, const TFoodBrush& brush, bool join) override;
    void KillInBrush(QPoint cell, int32_t size, bool square, const QStringList& species) override;

protected:
    // The document whose world the tools edit, the world being this
    // thread's (a step in progress has ended).
    virtual TAppDocument& Document() = 0;
    // Runs `work`; an error it raises is shown to the user. Returns whether
    // it succeeded.
    virtual bool Guarded(const std::function<void()>& work) = 0;
    // Runs `work`, which changes the world through Document(), as a user
    // edit of `kind` that can be undone (ui/edit/EditHistory.h); with `join`,
    // as a part of the last edit when that is a stroke still open. Raises
    // what the work raises. Without undo it just runs the work.
    virtual void Edit(TWorldEditKind kind, bool join, const std::function<void()>& work) {
        (void)kind, (void)join;
        work();
    }
};
