/*
 * Vornik - a grazer.
 *
 * Eats what its cell offers, keeps a small energy reserve and puts the rest
 * into mass. When its own cell runs low it steps towards the richest of the
 * eight cells around it. Once it is heavy and well fed it divides. A freshly
 * placed Vornik (mass 1, nothing in the vacuole, no energy) eats and converts
 * in its first turn, so it survives being put down on any cell with food.
 */
#include <zymora_org.h>

/* Energy the grazer tries to hold; enough for a few moves and a division. */
#define ENERGY_RESERVE 40
/* Mass at which it divides, when it also holds at least DIVIDE_ENERGY. */
#define DIVIDE_MASS 120
#define DIVIDE_ENERGY 30
/* Food below which the own cell is no longer worth staying on. */
#define POOR_CELL 24

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

static void Digest(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    uint32_t energy = v->GetEnergy(o) & 0xFF;
    if (energy < ENERGY_RESERVE) v->VacuoleToEnergy(o, ENERGY_RESERVE - energy);
    v->VacuoleToMass(o, v->GetVacuole(o) & 0xFF);
}

/* Steps one cell towards the richest neighbour cell when it beats the own cell. */
static void Wander(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    uint32_t best = v->GetFoodAt(o, 0, 0) & 0xFF;
    int bestDx = 0, bestDy = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            uint32_t food = v->GetFoodAt(o, dx, dy) & 0xFF;
            if (food > best) {
                best = food;
                bestDx = dx;
                bestDy = dy;
            }
        }
    if (bestDx < 0) v->Move(o, ZYM_LEFT, 1);
    if (bestDx > 0) v->Move(o, ZYM_RIGHT, 1);
    if (bestDy < 0) v->Move(o, ZYM_UP, 1);
    if (bestDy > 0) v->Move(o, ZYM_DOWN, 1);
    if (bestDx == 0 && bestDy == 0) {
        /* Nothing better in sight: stride in the direction of the age, so a
         * starving grazer still covers ground. */
        v->Move(o, (uint32_t)v->GetAge(o) & 3, 2);
    }
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    v->Eat(o, 255);
    Digest(o);
    if ((v->GetFoodAt(o, 0, 0) & 0xFF) < POOR_CELL) {
        Wander(o);
        v->Eat(o, 255);
        Digest(o);
    }
    if ((v->GetMass(o) & 0xFF) >= DIVIDE_MASS && (v->GetEnergy(o) & 0xFF) >= DIVIDE_ENERGY)
        v->Divide(o);
}
