// A test species whose every turn throws a C++ exception.
#include <zymora_org.h>

#include <stdexcept>

extern "C" ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

extern "C" ZYM_EXPORT void OrgRun(IOrg* o) {
    // Stay alive from turn to turn, so that every turn fails the same way.
    o->lpVtbl->Eat(o, 20);
    o->lpVtbl->VacuoleToEnergy(o, 10);
    throw std::runtime_error("porucha");
}
