/*
 * A test species whose fault report can be checked line by line: it lives
 * on what it eats; at age 2 the organism on cell (0, 0) dies, the one on
 * (1, 1) carries on, and every other one writes through a null pointer inside
 * a static function, on the line marked below.
 */
#include <zymora_org.h>

#include <stddef.h>

static volatile int* volatile Nowhere = NULL;

__attribute__((noinline)) static void SearchForFood(IOrg* o) {
    *Nowhere = o->lpVtbl->GetAge(o); /* the fault */
}

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    o->lpVtbl->Eat(o, 20);
    o->lpVtbl->VacuoleToEnergy(o, 10);
    if (o->lpVtbl->GetAge(o) != 2) return;
    const int32_t x = o->lpVtbl->GetX(o), y = o->lpVtbl->GetY(o);
    if (x == 0 && y == 0) o->lpVtbl->Die(o);
    if (x == 1 && y == 1) return;
    SearchForFood(o);
}
