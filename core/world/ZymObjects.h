// The simulation core's chief header: the world (TEnv), the organism (TOrg)
// with the interface plug-ins receive (IOrg, TOrgOptions), the species
// (TSpecies), the options and the error type.
#pragma once

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "core/world/Options.h"
#include "core/world/Org.h"
#include "core/world/Random.h"
#include "core/world/Species.h"

#include <zymora_org.h>
