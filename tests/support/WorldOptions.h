// Test helper: changes one option of a world, leaving the others as they are.
//   SetOption(env, &TSimOptions::ChemGoAway, false);
#pragma once

#include "core/world/Env.h"

#include <type_traits>

template <typename T>
void SetOption(TEnv& env, T TSimOptions::*field, std::type_identity_t<T> value) {
    TSimOptions options = env.Options();
    options.*field = value;
    env.ApplyOptions(options);
}
