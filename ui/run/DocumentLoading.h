// The window's document made with its species loaded on a thread of their
// own, inside the species sandbox when it is on (SpeciesSandbox.h), so that
// no species code (the libraries' constructors, OrgRequiredVersion) runs on
// the UI thread. The UI thread waits meanwhile and shows each library's name
// as it is loaded (`progress`, called on the UI thread; "" at the end). With
// `copyFolder` every library is first copied there on the calling thread
// (the sandbox lets species only read that folder) and loaded from its copy
// (TEnv::LoadSpecies). The world is the calling thread's when it returns; an
// error of the loading is raised here.
#pragma once

#include "document/AppDocument.h"

#include <functional>
#include <memory>
#include <string>

std::unique_ptr<TAppDocument>
MakeDocumentOnSpeciesThread(bool sandboxed, const std::string& orgDir,
                            const std::function<void(const std::string&)>& progress,
                            const std::string& copyFolder = {});
