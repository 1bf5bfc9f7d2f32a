// Species libraries with one mistake each, for the loader's diagnostics. One
// source, built once per mistake:
//   BAD_MISSPELT       the run entry exported as OrgRunn
//   BAD_MANGLED        the run entry is a C++ function, its name mangled
//   BAD_NO_VERSION     OrgRequiredVersion left out
//   BAD_OLD_VERSION    OrgRequiredVersion answers 0x00030000
//   BAD_UNDEFINED      calls a function no library defines (linked without -z defs)
#include <zymora_org.h>

#ifdef BAD_OLD_VERSION
#define VERSION 0x00030000u
#else
#define VERSION ZYM_ORG_VERSION
#endif

#ifdef BAD_UNDEFINED
extern "C" void ZymNoSuchFunction(IOrg* org);
#endif

#ifndef BAD_NO_VERSION
extern "C" ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return VERSION;
}
#endif

#if defined(BAD_MISSPELT)
extern "C" ZYM_EXPORT void OrgRunn(IOrg* org) {
    (void)org;
}
#elif defined(BAD_MANGLED)
namespace species {
ZYM_EXPORT void OrgRun(IOrg* org) {
    (void)org;
}
} // namespace species
#else
extern "C" ZYM_EXPORT void OrgRun(IOrg* org) {
#ifdef BAD_UNDEFINED
    ZymNoSuchFunction(org);
#else
    (void)org;
#endif
}
#endif
