/*
 * Follows one organism of a world and streams its calls to a file. The constructor turns the
 * request into an organism by walking its cell's chain, opens the file and hands both to the trace
 * object, which writes through Out until Finish ends it.
 */
#include "cli/CallTraceFile.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "core/world/Org.h"

namespace {

// The index-th organism (from 1) that arrived on cell (x, y), or nullptr.
TOrg* NthOrgOnCell(const TEnv& env, int32_t x, int32_t y, int32_t index, int32_t& found) {
    // With two organisms on the cell and index 3, found ends at 2, which the caller reports; 0
    // stands for an empty cell or one outside the world.
    found = 0;
    if (x >= env.Width || y >= env.Height) return nullptr;
    for (TOrg* org = env.CellOrgs()[size_t(TEnv::CellIndex(x, y))].First; org;
         org = org->CellNext())
        if (++found == index) return org;
    return nullptr;
}

} // namespace

TCallTraceFile::TCallTraceFile(TEnv& env, const TTraceRequest& request) : FileName(request.File) {
    int32_t found = 0;
    TOrg* org = NthOrgOnCell(env, request.X, request.Y, request.Index, found);
    const std::string cell =
        "[" + std::to_string(request.X) + ", " + std::to_string(request.Y) + "]";
    if (!org && found == 0) throw EZymError("Na buňce " + cell + " není žádný organismus.");
    if (!org)
        throw EZymError("Na buňce " + cell + " není " + std::to_string(request.Index) +
                        ". organismus (je jich tam " + std::to_string(found) + ").");
    // Opening truncates the file, so it waits until the organism is known to exist.
    Out.open(FileName, std::ios::binary | std::ios::trunc);
    if (!Out) throw EZymError("Soubor \"" + FileName + "\" nelze zapsat.");
    Trace = std::make_unique<TCallTrace>(env, *org, Out);
}

void TCallTraceFile::Finish() {
    // The trace holds the stream, so it goes before the close; a failed earlier write stays in the
    // stream's state and shows below.
    Trace.reset();
    Out.close();
    if (!Out) throw EZymError("Soubor \"" + FileName + "\" nelze zapsat.");
}
