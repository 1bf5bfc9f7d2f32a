// The simulation core's chief header: the world (TEnv), the organism (TOrg)
// with the interface plug-ins receive (IOrg, TOrgOptions), the species
// (TSpecies), the options and the error type.
#pragma once

#include "Env.h"
#include "Options.h"
#include "Org.h"
#include "Random.h"
#include "Species.h"
#include "ZymError.h"

#include <zymora_org.h>
