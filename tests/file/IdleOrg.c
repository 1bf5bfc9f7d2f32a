/* A test-only species that does nothing; the file tests need only its name. */
#include <zymora_org.h>

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* org) {
    (void)org;
}
