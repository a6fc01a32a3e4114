#pragma once
// Choice I of the results menu: the fault plane of each focal mechanism of the data chosen by its
// instability, jointly with the stress and the friction, shown in a box before its codes are written.
#include <vector>

#include "data/faultdata.h"

// The codes of the choice for the results writer, per datum (1-based): 1 the plane taken, 2 the other
// plane of its mechanism, 0 a datum in no mechanism. Empty (nothing to write) with fewer than 4 mechanisms,
// where the stress stays undetermined, or after Esc on the box.
std::vector<int> instabilityPlaneCodes(const FaultDataList& list);
