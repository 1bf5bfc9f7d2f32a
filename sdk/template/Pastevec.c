/*
 * Pastevec: a grazer in plain C. It steps to the richest neighbouring cell
 * when its own runs low, eats, keeps a reserve of energy, grows and divides.
 */
#include <zymora_org.h>

enum {
    PoorCell = 20,     /* food below which it looks for a better cell */
    EnergyReserve = 40 /* energy it keeps before it grows */
};

/* Offsets of the cells in the directions ZYM_UP, ZYM_LEFT, ZYM_DOWN, ZYM_RIGHT. */
static const int32_t Dx[4] = {0, -1, 0, 1};
static const int32_t Dy[4] = {-1, 0, 1, 0};

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;

    /* A move costs 1 energy per cell and an organism whose energy is 0 at
     * the end of its turn dies, so it moves only with energy to spare. */
    if (v->GetFoodAt(o, 0, 0) < PoorCell && v->GetEnergy(o) > 1) {
        uint32_t best = 0;
        int direction = -1;
        for (int d = 0; d < 4; ++d) {
            uint32_t food = v->GetFoodAt(o, Dx[d], Dy[d]);
            if (food > best) {
                best = food;
                direction = d;
            }
        }
        /* Nothing in reach: wander, in a direction that depends only on the
         * organism's own state, so that the same seed gives the same run. */
        if (direction < 0) direction = (v->GetAge(o) / 8 + v->GetGeneration(o)) % 4;
        v->Move(o, (uint32_t)direction, 1);
    }

    /* Byte results are always 0..255: no masking needed. */
    v->Eat(o, 255);
    uint32_t energy = v->GetEnergy(o);
    if (energy < EnergyReserve) v->VacuoleToEnergy(o, EnergyReserve - energy);
    v->VacuoleToMass(o, v->GetVacuole(o));

    /* The child takes half of everything and first runs in the next step. */
    if (v->GetMass(o) >= 60 && v->GetEnergy(o) >= 20) v->Divide(o);
}
