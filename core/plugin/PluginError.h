// The error a species plug-in caused in an organism's turn (a fault or an
// escaped exception), and the description of a fault's place in the
// library's code. The part of the message that points at the organism is the
// world's (core/world/OrgFaultText.h).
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

// The fault's Czech description followed by where it struck: "neplatný
// přístup do paměti v Cuchac.so+0x11a9 (HledejPotravu, cuchac.c:42)", or
// "... na adrese 0x0" when the instruction lies in no loaded library. Reads
// the library's file: call it after the fault, never on the hot path.
std::string DescribeFaultPlace(const TPluginFault& fault);
