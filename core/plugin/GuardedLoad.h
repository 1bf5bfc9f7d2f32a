// The load-time code of a species library run under the protection of
// plug-in calls: a fault, an exception or an overrun of the time limit in
// OrgRequiredVersion skips the library with its reason instead of taking the
// program down.
//
// The library's constructors run inside dlopen, which holds the loader's lock
// while they run: jumping out of them would leave that lock held, so they
// cannot be abandoned. They are watched instead: a fault there, or a run past
// twice the limit, ends the process with a line naming the library rather
// than silently or never.
#pragma once

#include "core/plugin/RejectedLibrary.h"

#include <zymora_org.h>

#include <string>
#include <vector>

// LoadPluginLibrary (PluginLibrary.h) with the library's constructors watched.
void* LoadWatchedPluginLibrary(const std::string& path);

// Returns what `fn` answers, or 0 when it faulted, threw or ran out of time;
// then `path` joins `rejected` with a Czech reason, and the library stays
// mapped (its destructors are not run on unloading: they are as suspect as
// the code that failed).
uint32_t GuardedRequiredVersion(ZymOrgRequiredVersionFn fn, const std::string& path,
                                std::vector<TRejectedLibrary>& rejected);
