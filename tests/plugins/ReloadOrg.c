/*
 * A species built in revisions, for reloading a rebuilt library into a
 * running world. Each turn it eats, turns its vacuole into energy, adds
 * RELOAD_STEP to memory entry 0 (what a revision changes: the behaviour) and
 * writes its library's own call count to entry 1 (a static: fresh in a
 * reloaded library). RELOAD_STEP 0 asks for another interface version: a
 * rebuild the program must refuse.
 */
#include <zymora_org.h>

#ifndef RELOAD_STEP
#define RELOAD_STEP 1
#endif

static int32_t Calls;

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return RELOAD_STEP == 0 ? ZYM_ORG_VERSION + 1 : ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    if (v->GetMemorySize(o) == 0) v->SetMemorySize(o, 2);
    int32_t sum = v->GetMemory(o, 0);
    v->SetMemory(o, 0, sum + RELOAD_STEP);
    v->SetMemory(o, 1, ++Calls);
    v->Eat(o, 255);
    v->VacuoleToEnergy(o, v->GetVacuole(o));
}
