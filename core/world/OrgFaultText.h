// What a fault report says about the organism whose plug-in call failed: its
// species, place, age, generation and place in the world's list, and the
// cycle. The plug-in side (core/plugin/PluginError.h) describes the fault
// itself; the world composes the two.
#pragma once

#include <cstdint>
#include <string>

class TOrg;
struct TPluginFault;

// Where the organism stands in the world's Orgs as the user sees it after the
// step has packed the list: during a step, the listed organisms before it.
int32_t VisibleListIndex(const TOrg& org);

// "Organismus druhu "Cuchac" na [12, 40] (stáří 5, generace 2, pořadí v
// seznamu 17) způsobil v cyklu 120 chybu: <what>." The cycle is the world's
// Cycle, the number of steps completed before the failing one.
std::string PluginErrorText(const TOrg& org, const std::string& what);

// A call abandoned at its time limit: "Organismus druhu "Cuchac" na [12, 40]
// (stáří 5, ...) neodpověděl do 5 s (cyklus 120, přerušen v Cuchac.so+0x11a9
// (HledejPotravu, cuchac.c:42))." `limit` as DescribeCallLimit gives it; the
// place is where the call was interrupted. Reads the library's file.
std::string PluginTimeoutText(const TOrg& org, const std::string& limit,
                              const TPluginFault& interrupted);
