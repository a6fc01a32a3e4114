#pragma once
// The separation of the stress states mixed in the selected data, from the programmes menu: the states side
// by side; W writes them into the index column of the data file (0 unassigned, 1..K), T appends their tensors
// to the tensor list, F1 help, Esc back.
#include <string>

#include "data/faultdata.h"

void separationProgram(const std::string& fileName, const FaultDataList& list, int initialCount);
