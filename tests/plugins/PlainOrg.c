/*
 * A test-only species that does nothing. Built under several file names to
 * test how species are found, sorted and named; ZYM_TEST_VERSION makes
 * variants that report another interface version.
 */
#include <zymora_org.h>

#ifndef ZYM_TEST_VERSION
#define ZYM_TEST_VERSION ZYM_ORG_VERSION
#endif

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_TEST_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* org) {
    (void)org;
}
