#pragma once
// The "Available Programmes" menu: started with the data chosen by the data-set selection, it dispatches the
// programs by their letters and returns on Esc.
#include <string>

#include "data/faultdata.h"

void availableProgrammes(std::string& fileName, FaultDataList& list, std::string& areaName);
