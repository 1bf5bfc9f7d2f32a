/*
 * A test-only library that defines OrgRun but not OrgRequiredVersion, so it
 * is not a species.
 */
#include <zymora_org.h>

ZYM_EXPORT void OrgRun(IOrg* org) {
    (void)org;
}
