#pragma once
// The options dialog of the rotational optimisation.
#include <string>

#include "platform/settings.h"

// The mode menu line of a mode 1-9 (" <5> : Composite Function       MIN "), empty otherwise.
std::string modeMenuLine(int mode);

// Edits the optimisation fields of settings, the initial data count nT and the mode text in place.
void optimisationOptions(Settings& settings, int& initialDataCount, std::string& modeText);
