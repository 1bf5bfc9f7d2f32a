// The error a species plug-in caused in an organism's turn (a fault or an
// escaped exception), with the message that points at the organism and, for
// a fault, at the place in the library's code.
#pragma once

#include "core/base/ZymError.h"
#include "core/plugin/PluginFault.h"

#include <string>

class TOrg;
struct TSpecies;

class EPluginError : public EZymError {
public:
    EPluginError(const std::string& message, TOrg* org, TSpecies* species)
        : EZymError(message), Org(org), Species(species) {}

    // The organism whose turn failed. It is alive and listed in the world's
    // Orgs when the error arrives; the pointer is good until the world
    // changes next (a step, a kill, a new world, a file opened).
    TOrg* Org;
    TSpecies* Species;
    // The fault or the time-out's interruption that ended the call (where its
    // code ran: LocateCode(Fault.InstructionAddress)); Signal 0 when the call
    // ended by an exception or a failed interface operation.
    TPluginFault Fault;
};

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

// The fault's Czech description followed by where it struck: "neplatný
// přístup do paměti v Cuchac.so+0x11a9 (HledejPotravu, cuchac.c:42)", or
// "... na adrese 0x0" when the instruction lies in no loaded library. Reads
// the library's file: call it after the fault, never on the hot path.
std::string DescribeFaultPlace(const TPluginFault& fault);
