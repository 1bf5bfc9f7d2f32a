/*
 * Flattens a plug-in error into strings and numbers that stay valid after the organism is gone.
 * Species, cell and code location are filled in only when known; otherwise they keep their empty
 * or zero defaults.
 */
#include "python/StepFailure.h"

#include "core/plugin/CodeLocation.h"
#include "core/plugin/PluginError.h"
#include "core/world/Env.h"
#include "core/world/Org.h"

TPluginFailure DescribeFailure(const TEnv& env, const EPluginError& e) {
    TPluginFailure f;
    f.Message = e.what();
    f.Cycle = env.Cycle;
    if (e.Species) f.Species = e.Species->Name;
    if (e.Org) {
        f.X = e.Org->X;
        f.Y = e.Org->Y;
    }
    if (e.Fault.Signal != 0)
        if (auto place = LocateCode(e.Fault.InstructionAddress)) {
            f.LibraryOffset = place->Offset;
            f.Library = place->LibraryPath;
            f.Symbol = place->Function;
        }
    return f;
}
