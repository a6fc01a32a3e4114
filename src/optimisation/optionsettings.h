#pragma once
// The optimisation options as the settings file keeps them.
#include "optimisation/misfit.h"
#include "platform/settings.h"

OptimisationOptions optionsFromSettings(const Settings& s);
void optionsToSettings(const OptimisationOptions& o, Settings& s);
