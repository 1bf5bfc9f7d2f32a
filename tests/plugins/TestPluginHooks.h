/*
 * The extra exports of the test-only species, shared by the plug-ins and the
 * suites that load them. Plain C, like the plug-in header it builds on.
 */
#ifndef ZYM_TEST_PLUGIN_HOOKS_H
#define ZYM_TEST_PLUGIN_HOOKS_H

#include <zymora_org.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a test runs inside OrgRun of the scripted species. */
typedef void (*ZymTestScript)(IOrg* org);

/* How the scripted species' OrgRun calls ended, counted by the plug-in. */
typedef struct ZymTestRunCounts {
    int32_t Entered;    /* OrgRun calls begun */
    int32_t Returned;   /* calls that reached the end of OrgRun */
    int32_t Destructed; /* destructors of OrgRun's local guard that ran */
    int32_t Caught;     /* exceptions OrgRun caught */
} ZymTestRunCounts;

/* Scripted species: `void ZymTestSetScript(ZymTestScript)` sets the script
 * (NULL: OrgRun does nothing); `ZymTestRunCounts* ZymTestCounts(void)` gives
 * the counters, which the test may reset. */
#define ZYM_TEST_SET_SCRIPT "ZymTestSetScript"
#define ZYM_TEST_COUNTS "ZymTestCounts"
typedef void (*ZymTestSetScriptFn)(ZymTestScript script);
typedef ZymTestRunCounts* (*ZymTestCountsFn)(void);

/* Random-action species: `void ZymTestSeedActions(uint32_t)` restarts its
 * own generator, so a run is reproducible. */
#define ZYM_TEST_SEED_ACTIONS "ZymTestSeedActions"
typedef void (*ZymTestSeedActionsFn)(uint32_t seed);

#ifdef __cplusplus
}
#endif

#endif /* ZYM_TEST_PLUGIN_HOOKS_H */
