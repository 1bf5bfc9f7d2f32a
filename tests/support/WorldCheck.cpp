#include "WorldCheck.h"

#include <ZymObjects.h>

#include <sstream>
#include <vector>

std::string CheckWorld(const TEnv& env) {
    std::ostringstream err;
    if (env.Stepping) err << "Stepping is on; ";
    if (env.Clearing) err << "Clearing is on; ";
    std::vector<int32_t> perCell(GridCells, 0);
    std::vector<int32_t> perSpecies(size_t(env.SpeciesCount), 0);
    int64_t orgFood = 0;
    for (size_t i = 0; i < env.Orgs.size(); ++i) {
        const TOrg* o = env.Orgs[i];
        if (!o) {
            err << "empty slot " << i << " in Orgs; ";
            continue;
        }
        if (o->ListIndex != int32_t(i))
            err << "organism " << i << " has ListIndex " << o->ListIndex << "; ";
        if (o->Running) err << "organism " << i << " is still Running; ";
        if (o->X < 0 || o->X >= env.Width || o->Y < 0 || o->Y >= env.Height)
            err << "organism " << i << " outside the world; ";
        else
            ++perCell[size_t(TEnv::CellIndex(o->X, o->Y))];
        if (o->SpeciesRec) ++perSpecies[size_t(o->SpeciesRec->Index)];
        orgFood += o->Mass + o->Vacuole + o->Energy;
    }
    for (int32_t cell = 0; cell < GridCells; ++cell) {
        int32_t listed = 0;
        const TCellList& list = env.CellOrgs[size_t(cell)];
        const TOrg* prev = nullptr;
        for (const TOrg* o = list.First; o; prev = o, o = o->CellNext) {
            ++listed;
            if (o->CellPrev != prev) err << "broken back link in cell " << cell << "; ";
            if (TEnv::CellIndex(o->X, o->Y) != cell) err << "stranger in cell " << cell << "; ";
        }
        if (list.Last != prev) err << "wrong last entry in cell " << cell << "; ";
        if (listed != perCell[size_t(cell)] || env.CellCount[size_t(cell)] != perCell[size_t(cell)])
            err << "cell " << cell << ": " << listed << " listed, " << env.CellCount[size_t(cell)]
                << " counted, " << perCell[size_t(cell)] << " standing; ";
    }
    for (int32_t s = 0; s < env.SpeciesCount; ++s)
        if (env.GetHistory(0, s) != perSpecies[size_t(s)])
            err << "History slot 0 of species " << s << " is " << env.GetHistory(0, s) << ", "
                << perSpecies[size_t(s)] << " live; ";
    if (orgFood != env.OrgFood) err << "OrgFood " << env.OrgFood << " != " << orgFood << "; ";
    int64_t food = 0;
    for (uint8_t v : env.FoodMap)
        food += v;
    if (food != env.TotalFood) err << "TotalFood " << env.TotalFood << " != " << food << "; ";
    return err.str();
}
