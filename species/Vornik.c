/*
 * Vornik - a grazer.
 *
 * The simplest kind of species, and the prey of the example world. It shows
 * the basic operations: eating from the own cell into the vacuole, digesting
 * the vacuole into energy and mass, looking at the food of the eight cells
 * around, moving, dividing, and setting an own colour.
 *
 * Each turn it fills its stomach (the vacuole) from its cell, keeps a small
 * energy reserve and grows a little mass. When its own cell runs low it
 * steps towards the richest of the eight cells around it, or strides on when
 * none is better. Once it has grown to DIVIDE_MASS it divides.
 *
 * Its body is its part in the example world: a full stomach and little
 * energy make it a rich meal that is easy to kill (a fight's strength counts
 * mass and energy, not the vacuole), so the hunters thrive where it is many;
 * and the slow growth means that a herd thinned out by them takes a while to
 * come back - long enough for the hunters to starve in between.
 *
 * A freshly placed Vornik (mass 1, nothing in the vacuole, no energy) eats
 * and digests in its first turn, so it survives being put down on any cell
 * with food.
 */
#include <zymora_org.h>

/* Energy the grazer holds: little, and paid from the vacuole just before a
 * move. Energy is half of an organism's strength in a fight, so a grazer
 * that keeps its food in the vacuole instead is weak and rich - good prey. */
#define ENERGY_RESERVE 4
/* Food it keeps undigested in the vacuole, as a store for lean times. */
#define STOMACH 100
/* Mass it builds per turn at most: growing takes time. */
#define GROWTH 4
/* Mass at which it divides, when it also holds at least DIVIDE_ENERGY. */
#define DIVIDE_MASS 80
#define DIVIDE_ENERGY 8
/* Vornik does not bother with crumbs smaller than this. The energy every
 * organism spends each step comes back as food scattered in single units
 * over the world: those crumbs it leaves to Roj, which roams and picks them
 * up. */
#define SMALLEST_BITE 3
/* Food below which the own cell is no longer worth staying on. */
#define POOR_CELL 20

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

/* Eats only what fills its stomach, and leaves crumbs (less than
 * SMALLEST_BITE) lying; the rest stays on the cell. */
static void Feed(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    uint32_t vacuole = v->GetVacuole(o) & 0xFF;
    if (vacuole < STOMACH && (v->GetFoodAt(o, 0, 0) & 0xFF) >= SMALLEST_BITE)
        v->Eat(o, STOMACH - vacuole);
}

/* Vacuole into energy up to the reserve, and at most GROWTH into mass. */
static void Digest(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    uint32_t energy = v->GetEnergy(o) & 0xFF;
    if (energy < ENERGY_RESERVE) v->VacuoleToEnergy(o, ENERGY_RESERVE - energy);
    v->VacuoleToMass(o, GROWTH);
}

/* Steps one cell towards the richest neighbour cell when it beats the own
 * cell; a diagonal cell takes two moves. */
static void Wander(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    uint32_t best = v->GetFoodAt(o, 0, 0) & 0xFF;
    int bestDx = 0, bestDy = 0;
    v->VacuoleToEnergy(o, 4); /* fuel for up to two moves */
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

/* Blue, brighter the heavier it is. (Blue is also the colour the program
 * gives the third species of a folder, and with Lovec and Roj beside it
 * Vornik is the third: the list of species and the map agree.) */
static void Paint(IOrg* o) {
    uint32_t mass = o->lpVtbl->GetMass(o) & 0xFF;
    uint32_t blue = 90 + 2 * mass;
    o->lpVtbl->SetColor(o, 30, 60 + mass / 2, blue > 255 ? 255 : blue);
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    Feed(o);
    Digest(o);
    if ((v->GetFoodAt(o, 0, 0) & 0xFF) < POOR_CELL) {
        Wander(o);
        Feed(o);
    }
    if ((v->GetMass(o) & 0xFF) >= DIVIDE_MASS && (v->GetEnergy(o) & 0xFF) >= DIVIDE_ENERGY)
        v->Divide(o);
    Paint(o);
}
