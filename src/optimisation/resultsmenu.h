#pragma once
// F4 of the optimisation screen: the results of the last processing into the data file (current or result
// index, movement planes of focal mechanisms by misfit or by instability), into a file of theoretical shears,
// or exported with the theoretical shears as lines.
#include "optimisation/graphicsmenu.h"

// fctDiff is the minimal function difference of the focal-plane separation, kept from one call to the next.
// Weights zeroed by the results writer go back into the list. Returns true when a weight changed so: the
// results no longer belong to the data as they now stand.
bool resultsMenu(const ProcessedResults& results, FaultDataList& list, float& fctDiff);
