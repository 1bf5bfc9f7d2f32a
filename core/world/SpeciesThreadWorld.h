// A world whose species run on a TSpeciesThread (core/plugin/SpeciesThread.h)
// while the calling thread owns it between steps: the world is made there
// (its species loaded inside the sandbox) and every step is taken there.
//
// Contracts: called by the world's owner; the world is the caller's again
// when either returns, also when the step raised (the error is raised again
// here). Costs a handover to the thread and back per step, no allocation.
#pragma once

#include "core/plugin/SpeciesThread.h"
#include "core/world/Env.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

std::unique_ptr<TEnv> MakeWorldOn(TSpeciesThread& species, int32_t width, int32_t height,
                                  const std::vector<std::string>& orgDirs);

void StepOn(TSpeciesThread& species, TEnv& env);

// `job` (a reload or an append of species, whose library constructors are
// species code) run on the thread with the world handed to it and back.
void ChangeSpeciesOn(TSpeciesThread& species, TEnv& env, const std::function<void()>& job);
