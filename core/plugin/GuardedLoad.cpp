#include "core/plugin/GuardedLoad.h"

#include "core/plugin/CallWatchdog.h"
#include "core/plugin/PluginFault.h"
#include "core/plugin/PluginLibrary.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <stdexcept>

namespace {

// The species name as messages give it: the file name without folder and extension.
std::string NameOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

// Calls fn; returns AbandonNone with its answer in `version`, AbandonFault,
// AbandonTimeout, or -1 for an exception (its text in `what`). As in the call
// of OrgRun, locals are not modified between sigsetjmp and the jump back.
int Call(ZymOrgRequiredVersionFn fn, const char* name, const TCodeRange* code, uint32_t& version,
         std::string& what) {
    const std::exception_ptr handled = std::current_exception();
    TAbandonPoint point;
    switch (sigsetjmp(point.Jump, 0)) {
    case AbandonNone: break;
    case AbandonTimeout:
        EndPluginCall();
        PendingCallEnd = 0;
        NoteAbandonedCall(name, "neodpověděl v časovém limitu");
        while (std::current_exception() != handled)
            abi::__cxa_end_catch();
        return AbandonTimeout;
    default:
        EndPluginCall();
        PendingCallEnd = 0;
        NoteAbandonedCall(name, PluginFaultCause(LastPluginFault));
        while (std::current_exception() != handled)
            abi::__cxa_end_catch();
        return AbandonFault;
    }
    LastPluginFault.StackAnchor = __builtin_frame_address(0);
    BeginPluginCall(&point, name, code);
    try {
        version = fn();
    } catch (const std::exception& e) {
        EndPluginCall();
        PendingCallEnd = 0;
        what = " (" + std::string(e.what()) + ")";
        return -1;
    } catch (...) {
        EndPluginCall();
        PendingCallEnd = 0;
        return -1;
    }
    EndPluginCall();
    // A refused fork or a time-out while in the C library: failed all the same.
    if (const int why = PendingCallEnd) {
        PendingCallEnd = 0;
        return why;
    }
    return AbandonNone;
}

} // namespace

void* LoadWatchedPluginLibrary(const std::string& path) {
    InstallPluginFaultHandlers();
    const std::string name = NameOf(path);
    BeginPluginCall(nullptr, name.c_str(), nullptr);
    void* module = LoadPluginLibrary(path);
    EndPluginCall();
    return module;
}

uint32_t GuardedRequiredVersion(ZymOrgRequiredVersionFn fn, const std::string& path,
                                std::vector<TRejectedLibrary>& rejected) {
    InstallPluginFaultHandlers();
    const std::string name = NameOf(path);
    const TCodeRange code = CodeRangeOf(reinterpret_cast<const void*>(fn));
    uint32_t version = 0;
    std::string what;
    int why = Call(fn, name.c_str(), &code, version, what);
    if (why == AbandonNone) return version;

    std::string reason;
    switch (why) {
    case AbandonFault:
        RestoreSignalMaskAfterFault(LastPluginFault.Signal);
        reason = "při načítání: " + DescribePluginFault(LastPluginFault);
        break;
    case AbandonTimeout:
        RestoreSignalMaskAfterFault(LastPluginFault.Signal);
        reason = "neodpověděla do " + DescribeCallLimit(PluginCallTimeout());
        break;
    default: reason = "při načítání: výjimka" + what;
    }
    rejected.push_back({path, reason});
    AbandonedCallRecovered();
    // Marks the library never to be unmapped, so unloading it runs none of its code.
    if (void* again = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(again);
    return 0;
}
