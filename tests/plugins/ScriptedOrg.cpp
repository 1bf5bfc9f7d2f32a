// A test-only species whose behaviour the test supplies: OrgRun runs the
// script set through ZymTestSetScript and counts how each call ended. The
// local guard and the catch block show whether any plug-in code ran after a
// call that must not return (Die, a lost Attack).
#include "TestPluginHooks.h"

namespace {

ZymTestScript Script = nullptr;
ZymTestRunCounts Counts = {};

struct Guard {
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++Counts.Destructed; }
};

} // namespace

extern "C" {

ZYM_EXPORT void ZymTestSetScript(ZymTestScript script) {
    Script = script;
}
ZYM_EXPORT ZymTestRunCounts* ZymTestCounts(void) {
    return &Counts;
}

ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

ZYM_EXPORT void OrgRun(IOrg* org) {
    ++Counts.Entered;
    Guard guard;
    try {
        if (Script) Script(org);
    } catch (...) {
        ++Counts.Caught;
    }
    ++Counts.Returned;
}

} // extern "C"
