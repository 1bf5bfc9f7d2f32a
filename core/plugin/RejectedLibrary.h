// A file in a species folder that was not loaded as a species, and why.
#pragma once

#include <string>

struct TRejectedLibrary {
    std::string Path;   // the file as found (folder + name)
    std::string Reason; // Czech, one line, e.g. "chybí export OrgRun"
};
