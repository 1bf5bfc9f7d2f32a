/*
 * Recomputes a world's totals from its maps and organisms and compares them with the counters the
 * world keeps. Findings gather in one stream, so a single call can report several faults; wrong
 * sizes end the check at once, because the later indexing relies on them. The tallies filled
 * during the pass over Orgs are what the cell lists, CellCount and History are then measured
 * against.
 */
#include "tests/support/WorldCheck.h"

#include "core/world/ZymObjects.h"

#include <sstream>
#include <vector>

std::string CheckWorld(const TEnv& env, bool checkOrgFood) {
    std::ostringstream err;
    if (env.Stepping()) err << "Stepping is on; ";
    if (env.Clearing()) err << "Clearing is on; ";
    if (!env.ReturnBodies) err << "ReturnBodies is off; ";

    const size_t cells = size_t(env.Width) * size_t(env.Height);
    // This has to come before the loop, which indexes both maps and both images with the same i.
    if (env.FoodMap().size() != cells || env.ChemMap().size() != cells ||
        env.FoodImage().size() != cells || env.ChemImage().size() != cells)
        return err.str() + "layers or images do not have the world's size";
    int64_t food = 0;
    size_t badFoodPixels = 0, badChemPixels = 0;
    for (size_t i = 0; i < cells; ++i) {
        food += env.FoodMap()[i];
        badFoodPixels += env.FoodImage()[i] != FoodPixel(env.FoodPalette(), env.FoodMap()[i]);
        badChemPixels += env.ChemImage()[i] != ChemPixel(env.ChemMap()[i]);
    }
    if (food != env.TotalFood()) err << "TotalFood " << env.TotalFood() << " != " << food << "; ";
    if (badFoodPixels) err << badFoodPixels << " food pixels off their value; ";
    if (badChemPixels) err << badChemPixels << " chemical pixels off their value; ";

    std::vector<int32_t> perCell(GridCells, 0);
    std::vector<int32_t> perSpecies(size_t(env.SpeciesCount()), 0);
    int64_t orgFood = 0;
    for (size_t i = 0; i < env.Orgs().size(); ++i) {
        const TOrg* o = env.Orgs()[i];
        if (!o) {
            err << "empty slot " << i << " in Orgs; ";
            continue;
        }
        if (o->ListIndex != int32_t(i))
            err << "organism " << i << " has ListIndex " << o->ListIndex << "; ";
        if (o->RefCount != 1) err << "organism " << i << " has RefCount " << o->RefCount << "; ";
        if (o->Running) err << "organism " << i << " is still Running; ";
        if (o->Killed) err << "organism " << i << " is Killed but alive; ";
        // The pointer must be set exactly when the size is above zero; either one without the
        // other is reported.
        if (o->MemorySize < 0 || o->MemorySize > MaxMemorySize ||
            (o->Memory != nullptr) != (o->MemorySize > 0))
            err << "organism " << i << " has a bad memory; ";
        // An organism outside the world is reported but not tallied, since its cell index could
        // fall outside perCell.
        if (o->X < 0 || o->X >= env.Width || o->Y < 0 || o->Y >= env.Height)
            err << "organism " << i << " outside the world; ";
        else
            ++perCell[size_t(TEnv::CellIndex(o->X, o->Y))];
        if (o->SpeciesRec) ++perSpecies[size_t(o->SpeciesRec->Index)];
        orgFood += o->Mass + o->Vacuole + o->Energy;
    }
    if (checkOrgFood && orgFood != env.OrgFood())
        err << "OrgFood " << env.OrgFood() << " != " << orgFood << "; ";

    for (int32_t cell = 0; cell < GridCells; ++cell) {
        const int32_t standing = perCell[size_t(cell)];
        const TCellList& list = env.CellOrgs()[size_t(cell)];
        int32_t listed = 0;
        const TOrg* prev = nullptr;
        // The walk stops one entry past the expected number, so a list that loops back on itself
        // still ends: with 2 standing, at most 3 entries are visited and the count mismatch is
        // reported below.
        for (const TOrg* o = list.First; o && listed <= standing; prev = o, o = o->CellNext()) {
            ++listed;
            if (o->CellPrev() != prev) err << "broken back link in cell " << cell << "; ";
            if (TEnv::CellIndex(o->X, o->Y) != cell) err << "stranger in cell " << cell << "; ";
            // ListIndex is range-checked before it is used, and the pointer comparison then proves
            // that the slot holds this very organism.
            if (o->ListIndex < 0 || size_t(o->ListIndex) >= env.Orgs().size() ||
                env.Orgs()[size_t(o->ListIndex)] != o)
                err << "cell " << cell << " lists an organism that is not in Orgs; ";
        }
        // prev is now the last entry visited, or null for an empty list, so an empty list must
        // have a null Last too.
        if (list.Last != prev) err << "wrong last entry in cell " << cell << "; ";
        if (listed != standing || env.CellCount()[size_t(cell)] != standing)
            err << "cell " << cell << ": " << listed << " listed, " << env.CellCount()[size_t(cell)]
                << " counted, " << standing << " standing; ";
    }

    // The size is confirmed before GetHistory reads from it; the findings so far are returned
    // along with this one.
    if (env.History().size() != size_t(env.SpeciesCount()) * HistorySlots)
        return err.str() + "History has the wrong size";
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        if (env.GetHistory(0, s) != perSpecies[size_t(s)])
            err << "History slot 0 of species " << s << " is " << env.GetHistory(0, s) << ", "
                << perSpecies[size_t(s)] << " live; ";
    return err.str();
}
