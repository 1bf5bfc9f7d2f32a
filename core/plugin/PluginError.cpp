/*
 * Joins a fault's description with its place: file and function where LocateCode finds them, else
 * the bare instruction address.
 */
#include "core/plugin/PluginError.h"

#include "core/plugin/CodeLocation.h"
#include "core/plugin/PluginFault.h"

#include <cstdio>

std::string DescribeFaultPlace(const TPluginFault& fault) {
    std::string text = DescribePluginFault(fault);
    if (auto place = LocateCode(fault.InstructionAddress))
        return text + " v " + FormatCodeLocation(*place);
    char address[48];
    std::snprintf(address, sizeof address, " na adrese %p", fault.InstructionAddress);
    return text + address;
}
