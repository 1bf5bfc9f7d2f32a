// The world the fuzzer reads into and its fingerprint.
#pragma once

#include "core/world/Env.h"

#include <cstdint>
#include <memory>

// A small world on the shipped species (Vornik, Lovec, Roj).
std::unique_ptr<TEnv> MakeFuzzWorld();

// A hash of everything a file read may change except FileVersion and
// MaxCount: size, layers, images, Cycle, organisms with every field and their
// order, History, TotalFood, OrgFood.
uint64_t WorldFingerprint(const TEnv& env);

// True when the cell counts and lists hold exactly the organisms standing on
// each cell, History slot 0 counts them, MaxCount holds every History entry
// and OrgFood and TotalFood are exact.
bool WorldConsistent(const TEnv& env);
