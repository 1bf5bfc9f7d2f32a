/*
 * Carries the view tools' requests to the current document. Questions about cells and organisms
 * read its world directly, while changes run as a callback inside Edit, itself inside Guarded. The
 * callbacks hand results back through captured locals, so Edit has to run them before it returns.
 */
#include "ui/tools/DocumentToolEnvironment.h"

#include "core/world/Env.h"
#include "document/AppDocument.h"
#include "ui/tools/ViewTools.h"

bool TDocumentToolEnvironment::Inside(QPoint cell) {
    const TEnv& env = *Document().Env;
    return cell.x() >= 0 && cell.x() < env.Width && cell.y() >= 0 && cell.y() < env.Height;
}

// Takes a pixel of the view, which Scale() relates to the world, unlike the cell coordinates of
// the other methods.
TOrg* TDocumentToolEnvironment::OrgAt(QPoint p) {
    return OrgAtPixel(*Document().Env, Scale(), p.x(), p.y());
}

uint8_t TDocumentToolEnvironment::FoodAt(QPoint cell) {
    return Document().Env->GetFood(cell.x(), cell.y());
}

TOrg* TDocumentToolEnvironment::AddOrganism(const QByteArray& species, QPoint cell) {
    TOrg* org = nullptr;
    if (!Guarded([&] {
            Edit(TWorldEditKind::AddOrganism, false,
                 [&] { org = Document().AddOrganism(species.constData(), cell.x(), cell.y()); });
        }))
        return nullptr;
    return org;
}

QRect TDocumentToolEnvironment::PaintFood(QPoint cell, const TFoodBrush& brush, bool join) {
    // Stays an empty rectangle when the edit ends before the brush has returned its cells.
    QRect cells;
    Guarded([&] {
        Edit(TWorldEditKind::FoodStroke, join,
             [&] { cells = ApplyFoodBrush(Document(), cell.x(), cell.y(), brush); });
    });
    return cells;
}

void TDocumentToolEnvironment::KillInBrush(QPoint cell, int32_t size, bool square,
                                           const QStringList& species) {
    Guarded([&] {
        Edit(TWorldEditKind::MassKill, false, [&] {
            MassKill(Document(), cell.x(), cell.y(), size, square, species,
                     [this](int32_t position, int32_t total) { Progress(position, total); });
        });
    });
}
