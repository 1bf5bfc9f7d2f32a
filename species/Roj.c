/*
 * Roj - a swarming grazer that talks to its kin.
 *
 * Shows memory (SetMemorySize, GetMemory, SetMemory), the neighbour
 * operations (GetSpeciesAt, GetNeighbourMemory, SetNeighbourMemory) and the
 * chemical layer (EmitChem, GetChemAt).
 *
 * It grazes like a plain grazer, but it remembers the direction in which it
 * last found rich food (memory entry 0, NO_HINT for none) and trades that
 * with a kinsman it meets in its cell: it reads the kinsman's hint with
 * GetNeighbourMemory, hands its own over with SetNeighbourMemory, and follows
 * a hint when its own cell is poor. On a rich cell it lays a small chemical
 * mark (TRAIL) that draws its kin to the place - so a swarm gathers where the
 * food is and eats it bare, then moves on.
 *
 * The same mark spaces its brood: Roj divides only on a cell that carries no
 * mark, and marks the cell it divides on. Chemicals fade at random cells
 * every step, and the hunter's scent covers the marks where it passes, so a
 * swarm grows no faster than its marks go: it does not boom on a rich world
 * only to starve, and Vornik keeps its share of the food. Its body stops
 * growing at DIVIDE_MASS, so a Roj waiting for a free cell does not hoard
 * food.
 *
 * It keeps away from the hunter: when it sees a HUNTER in the eight cells
 * around (GetSpeciesAt), it flees FLIGHT cells the other way. Vornik it
 * lets be.
 *
 * Memory entry 1 holds the steps it has stayed on poor ground; after
 * RESTLESS of them it takes a long stride in its remembered direction.
 */
#include <zymora_org.h>

#include <string.h>

#define NO_HINT (-1)
/* The chemical value of the mark Roj lays; every other value is ignored. */
#define TRAIL 64
/* Radius of the mark: the own cell only, paid with 1 energy. */
#define TRAIL_RADIUS 0
/* Food on which it lays a mark, and below which it moves on. */
#define RICH_CELL 200
#define POOR_CELL 24
/* Energy it holds, food it keeps in the vacuole, mass it builds per turn. */
#define ENERGY_RESERVE 10
#define STOMACH 80
#define GROWTH 4
/* Mass at which it divides (on a cell without its mark), when it also
 * holds at least DIVIDE_ENERGY; it grows no heavier. */
#define DIVIDE_MASS 40
#define DIVIDE_ENERGY 10
/* Turns on poor ground after which it takes a long stride. */
#define RESTLESS 6
/* The species it flees from, and the cells it flees in one turn. */
#define HUNTER "Lovec"
#define FLIGHT 2

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

static int IsKin(IOrg* o, const char* species) {
    return species[0] != 0 && strcmp(species, o->lpVtbl->GetSpecies(o)) == 0;
}

/* The direction (ZYM_UP..ZYM_RIGHT) of the best of the four side cells, or
 * NO_HINT when none beats the own cell. A mark of kin counts like extra
 * food. */
static int BestSide(IOrg* o) {
    static const int dx[4] = {0, -1, 0, 1};
    static const int dy[4] = {-1, 0, 1, 0};
    uint32_t best = o->lpVtbl->GetFoodAt(o, 0, 0) & 0xFF;
    int dir = NO_HINT;
    for (int d = 0; d < 4; ++d) {
        uint32_t food = o->lpVtbl->GetFoodAt(o, dx[d], dy[d]) & 0xFF;
        if ((o->lpVtbl->GetChemAt(o, dx[d], dy[d]) & 0xFF) == TRAIL) food += 40;
        if (food > best) {
            best = food;
            dir = d;
        }
    }
    return dir;
}

/* The direction away from a hunter in one of the eight cells around, or
 * NO_HINT when there is none. */
static int AwayFromHunters(IOrg* o) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (strcmp(o->lpVtbl->GetSpeciesAt(o, dx, dy), HUNTER) != 0) continue;
            if (dx != 0) return dx < 0 ? ZYM_RIGHT : ZYM_LEFT;
            return dy < 0 ? ZYM_DOWN : ZYM_UP;
        }
    return NO_HINT;
}

/* Eats only what fills its stomach; the rest stays on the cell. */
static void Feed(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    uint32_t vacuole = v->GetVacuole(o) & 0xFF;
    if (vacuole < STOMACH) v->Eat(o, STOMACH - vacuole);
}

/* Vacuole into energy up to the reserve, and at most GROWTH into mass up to
 * DIVIDE_MASS. */
static void Digest(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    uint32_t energy = v->GetEnergy(o) & 0xFF;
    if (energy < ENERGY_RESERVE) v->VacuoleToEnergy(o, ENERGY_RESERVE - energy);
    if ((v->GetMass(o) & 0xFF) < DIVIDE_MASS) v->VacuoleToMass(o, GROWTH);
}

/* Green, lighter the more energy it holds. */
static void Paint(IOrg* o) {
    uint32_t energy = o->lpVtbl->GetEnergy(o) & 0xFF;
    uint32_t light = energy > 57 ? 114 : 2 * energy;
    o->lpVtbl->SetColor(o, light / 2, 140 + light, light / 2);
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    if (v->GetMemorySize(o) < 2) {
        v->SetMemorySize(o, 2);
        v->SetMemory(o, 0, NO_HINT);
    }

    Feed(o);
    Digest(o);

    /* Trade hints with a kinsman in the same cell. */
    int hint = v->GetMemory(o, 0);
    if (IsKin(o, v->GetSpeciesAt(o, 0, 0)) && v->GetNeighbourMemorySize(o) >= 1) {
        int theirs = v->GetNeighbourMemory(o, 0);
        v->SetNeighbourMemory(o, 0, hint);
        if (theirs != NO_HINT) hint = theirs;
    }

    uint32_t food = v->GetFoodAt(o, 0, 0) & 0xFF;
    int restless = v->GetMemory(o, 1);
    if (food >= RICH_CELL) v->EmitChem(o, TRAIL_RADIUS, TRAIL);
    int away = AwayFromHunters(o);
    if (away != NO_HINT) {
        v->VacuoleToEnergy(o, 4); /* fuel for the flight */
        if (v->Move(o, (uint32_t)away, FLIGHT) > 0) Feed(o);
    } else if (food < POOR_CELL) {
        int dir = BestSide(o);
        int stride = 1;
        if (dir == NO_HINT) {
            dir = hint != NO_HINT ? hint : (v->GetAge(o) & 3);
            /* Poor ground for a while: a long stride to somewhere else. */
            if (++restless >= RESTLESS) {
                stride = 4;
                restless = 0;
            }
        }
        v->VacuoleToEnergy(o, (uint32_t)stride * 2); /* fuel for the move */
        if (v->Move(o, (uint32_t)dir, stride) > 0) Feed(o);
        hint = dir;
    } else {
        restless = 0;
    }
    v->SetMemory(o, 0, hint);
    v->SetMemory(o, 1, restless);

    if ((v->GetMass(o) & 0xFF) >= DIVIDE_MASS && (v->GetEnergy(o) & 0xFF) >= DIVIDE_ENERGY &&
        (v->GetChemAt(o, 0, 0) & 0xFF) != TRAIL) {
        v->EmitChem(o, TRAIL_RADIUS, TRAIL);
        v->Divide(o);
    }
    Paint(o);
}
