/*
 * Compiled as C11 and as C++20 with every warning an error: the plug-in
 * header must stay plain, portable C that both languages accept, with the
 * operation table and the options record laid out as plug-ins expect.
 */
#include <zymora_org.h>

#include <stddef.h>

#ifdef __cplusplus
#define ZYM_CHECK(cond, what) static_assert(cond, what)
#else
#define ZYM_CHECK(cond, what) _Static_assert(cond, what)
#endif

ZYM_CHECK(sizeof(IOrgVtbl) == 40 * sizeof(void*), "40 entries");
ZYM_CHECK(offsetof(IOrgVtbl, QueryInterface) == 0, "entry 1");
ZYM_CHECK(offsetof(IOrgVtbl, GetMaxY) == 8 * sizeof(void*), "entry 9");
ZYM_CHECK(offsetof(IOrgVtbl, GetMaxX) == 9 * sizeof(void*), "entry 10");
ZYM_CHECK(offsetof(IOrgVtbl, Eat) == 23 * sizeof(void*), "entry 24");
ZYM_CHECK(offsetof(IOrgVtbl, Die) == 31 * sizeof(void*), "entry 32");
ZYM_CHECK(offsetof(IOrgVtbl, SetMemorySize) == 39 * sizeof(void*), "entry 40");
ZYM_CHECK(offsetof(IOrg, lpVtbl) == 0, "the table pointer is the first word");
ZYM_CHECK(sizeof(TOrgOptions) == 12, "12-byte options record");
ZYM_CHECK(offsetof(TOrgOptions, EnergyPerStep) == 4, "EnergyPerStep at 4");
ZYM_CHECK(offsetof(TOrgOptions, DistributeEnergy) == 8, "DistributeEnergy at 8");
ZYM_CHECK(offsetof(TOrgOptions, ChemGoAway) == 9, "ChemGoAway at 9");
ZYM_CHECK(sizeof(ZymGuid) == 16, "16-byte identifier");

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* org) {
    TOrgOptions options;
    org->lpVtbl->GetOptions(org, &options);
    if (options.DistributeEnergy) org->lpVtbl->Eat(org, 1);
}
