#pragma once
// The data-set selection: which sets of the current data file the programs work on.
#include "data/faultdata.h"

// Reads the first count data lines of shared().dataDirectory + dataFileName, asks for every set that has data
// "Use it ?" (Enter yes, Esc keeps it, "N" drops it) and fills list; a file that cannot be read is shown and
// leaves list empty.
void selectDataSets(int count, FaultDataList& list);
