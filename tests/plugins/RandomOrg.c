/*
 * A test-only species that does random things: every operation of the
 * interface, with arguments inside and outside their contract (bytes above
 * 255, negative distances, radii below -1, memory sizes out of range). It
 * feeds itself most of the time so that a population lasts, and divides only
 * when heavy enough, so that it does not outgrow the world. Its generator is
 * its own (xorshift32) and restarts with ZymTestSeedActions, so a run with a
 * seeded world repeats exactly.
 */
#include "TestPluginHooks.h"

#include <string.h>

static uint32_t State = 1;

static uint32_t Next(void) {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
}

/* A value in lo..hi. */
static int32_t Between(int32_t lo, int32_t hi) {
    return lo + (int32_t)(Next() % (uint32_t)(hi - lo + 1));
}

ZYM_EXPORT void ZymTestSeedActions(uint32_t seed) {
    State = seed ? seed : 1;
}

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

static void Act(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    TOrgOptions options;
    switch (Next() % 19) {
    case 0: v->Eat(o, Next() % 512); break;
    case 1: v->VacuoleToMass(o, Next() % 512); break;
    case 2: v->VacuoleToEnergy(o, Next() % 512); break;
    case 3: v->MassToVacuole(o, Next() % 512); break;
    case 4: v->Excrete(o, Next() % 512); break;
    case 5: v->Move(o, Next() % 6, Between(-3, 8)); break;
    case 6:
        if ((v->GetMass(o) & 0xFF) >= 8) v->Divide(o);
        break;
    case 7: v->Attack(o); break;
    case 8:
        if (Next() % 8 == 0) v->Die(o);
        break;
    case 9: v->EmitChem(o, Between(-4, 12), Next() % 512); break;
    case 10: v->SetMemorySize(o, Between(-20, 280)); break;
    case 11: v->SetMemory(o, Next() % 300, (int32_t)Next()); break;
    case 12: v->SetNeighbourMemory(o, Next() % 300, (int32_t)Next()); break;
    case 13:
        v->GetNeighbourMemory(o, Next() % 300);
        v->GetNeighbourMemorySize(o);
        v->GetMemory(o, Next() % 300);
        break;
    case 14:
        /* The texts must be readable: a bad pointer shows up under the
         * sanitizers. */
        (void)strlen(v->GetSpeciesAt(o, Between(-2, 2), Between(-2, 2)));
        (void)strlen(v->GetSpecies(o));
        break;
    case 15:
        v->GetFoodAt(o, Between(-2, 2), Between(-2, 2));
        v->GetChemAt(o, Between(-2, 2), Between(-2, 2));
        break;
    case 16: v->SetColor(o, Next() % 300, Next() % 300, Next() % 300); break;
    case 17: v->GetOptions(o, &options); break;
    default: {
        void* out = 0;
        ZymGuid zero;
        memset(&zero, 0, sizeof zero);
        if (v->QueryInterface(o, &zero, &out) == 0) v->Release(o);
        break;
    }
    }
}

ZYM_EXPORT void OrgRun(IOrg* o) {
    const IOrgVtbl* v = o->lpVtbl;
    int actions;
    if (Next() % 4 != 0) {
        v->Eat(o, 40 + Next() % 40);
        v->VacuoleToEnergy(o, 10 + Next() % 20);
        v->VacuoleToMass(o, Next() % 20);
    }
    for (actions = (int)(Next() % 5); actions > 0; --actions)
        Act(o);
}
