/*
 * Roj - a swarming grazer that talks to its kin.
 *
 * Grazes like a plain grazer, but it remembers the direction in which it last
 * found rich food (memory entry 0, -1 for none) and shares that with a
 * kinsman it meets in its cell: it reads the kinsman's hint with
 * GetNeighbourMemory, hands its own over with SetNeighbourMemory, and follows
 * a hint when its own cell is poor. On a rich cell it lays a faint chemical
 * trail (value 64) that its kin follow - and that predators can follow too.
 */
#include <zymora_org.h>

#include <string.h>

#define NO_HINT (-1)
#define TRAIL 64
#define RICH_CELL 150
#define POOR_CELL 30
#define DIVIDE_MASS 100
#define DIVIDE_ENERGY 30

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

static int IsKin(IOrg* o, const char* species) {
    return species[0] != 0 && strcmp(species, o->lpVtbl->GetSpecies(o)) == 0;
}

/* The direction (0..3) of the richest of the four side cells, or NO_HINT. */
static int RichestSide(IOrg* o) {
    static const int dx[4] = {0, -1, 0, 1};
    static const int dy[4] = {-1, 0, 1, 0};
    uint32_t best = o->lpVtbl->GetFoodAt(o, 0, 0) & 0xFF;
    int dir = NO_HINT;
    for (int d = 0; d < 4; ++d) {
        uint32_t food = o->lpVtbl->GetFoodAt(o, dx[d], dy[d]) & 0xFF;
        /* A trail of kin counts like extra food. */
        if ((o->lpVtbl->GetChemAt(o, dx[d], dy[d]) & 0xFF) == TRAIL) food += 32;
        if (food > best) {
            best = food;
            dir = d;
        }
    }
    return dir;
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    if (v->GetMemorySize(o) < 1) {
        v->SetMemorySize(o, 1);
        v->SetMemory(o, 0, NO_HINT);
    }

    v->Eat(o, 255);
    if ((v->GetEnergy(o) & 0xFF) < 40) v->VacuoleToEnergy(o, 40 - (v->GetEnergy(o) & 0xFF));
    v->VacuoleToMass(o, 255);

    int hint = v->GetMemory(o, 0);
    if (IsKin(o, v->GetSpeciesAt(o, 0, 0)) && v->GetNeighbourMemorySize(o) >= 1) {
        int theirs = v->GetNeighbourMemory(o, 0);
        v->SetNeighbourMemory(o, 0, hint);
        if (theirs != NO_HINT) hint = theirs;
    }

    uint32_t food = v->GetFoodAt(o, 0, 0) & 0xFF;
    if (food >= RICH_CELL && (v->GetEnergy(o) & 0xFF) > 20) v->EmitChem(o, 0, TRAIL);
    if (food < POOR_CELL) {
        int dir = RichestSide(o);
        if (dir == NO_HINT) dir = hint != NO_HINT ? hint : (v->GetAge(o) & 3);
        if (v->Move(o, (uint32_t)dir, 2) > 0) {
            v->Eat(o, 255);
            v->VacuoleToMass(o, 255);
        }
        hint = dir;
    }
    v->SetMemory(o, 0, hint);

    if ((v->GetMass(o) & 0xFF) >= DIVIDE_MASS && (v->GetEnergy(o) & 0xFF) >= DIVIDE_ENERGY)
        v->Divide(o);
}
