/*
 * A lean species for the checker's tests: it eats, keeps an energy reserve,
 * stays where it was put and divides now and then, so its population stays
 * small and every case runs quickly. CHECKED_FAULT adds one mistake:
 *   0  none
 *   1  writes through a null pointer, but only in the bottom-right corner
 *   2  loops forever when it is alone in a 1x1 world
 *   3  keeps the interface of a child that died and reads its mass later
 *   4  asks to eat 300, which the byte rule turns into 44
 *   5  calls exit in its constructor, while the program loads it
 */
#include <zymora_org.h>

#include <stddef.h>
#include <stdlib.h>

#ifndef CHECKED_FAULT
#define CHECKED_FAULT 0
#endif

#if CHECKED_FAULT == 5
__attribute__((constructor)) static void ExitOnLoad(void) {
    exit(0);
}
#endif

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

#if CHECKED_FAULT == 3
/* The interface of the last child that died: never valid after its death. */
static IOrg* DeadChild;
#endif

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
#if CHECKED_FAULT == 1
    if (v->GetX(o) == v->GetMaxX(o) && v->GetY(o) == v->GetMaxY(o)) *(volatile int*)NULL = 1;
#elif CHECKED_FAULT == 2
    if (v->GetMaxX(o) == 0 && v->GetMaxY(o) == 0 && v->GetNeighbourMemorySize(o) < 0) {
        volatile int spin = 1;
        while (spin) {}
    }
#elif CHECKED_FAULT == 3
    if (v->GetGeneration(o) > 0 && v->GetAge(o) == 0) {
        DeadChild = o;
        v->Die(o);
    }
    if (DeadChild && v->GetAge(o) == 2) v->GetMass(DeadChild);
    if (v->GetAge(o) == 0) v->Divide(o);
#endif
#if CHECKED_FAULT == 4
    v->Eat(o, 300);
#else
    v->Eat(o, 255);
#endif
    uint32_t energy = v->GetEnergy(o);
    if (energy < 60) v->VacuoleToEnergy(o, 60 - energy);
    v->VacuoleToMass(o, 10);
    if (v->GetMass(o) > 150 && v->GetEnergy(o) > 50 && v->GetAge(o) % 16 == 15) v->Divide(o);
}
