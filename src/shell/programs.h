#pragma once
// The "Available Programmes" menu: started with the data chosen by the data-set selection, it dispatches the
// programs by their letters and returns on Esc.
#include <string>

#include "data/faultdata.h"

void availableProgrammes(std::string& fileName, FaultDataList& list, std::string& areaName);
// The key box at the foot of the main menu and of this one: its row of keys between the sides.
void drawMenuKeys(const std::string& keys);
