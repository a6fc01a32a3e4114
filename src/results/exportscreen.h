#pragma once
// The export dialog: the selected data (or the fault planes with their theoretical shears) to the plane file
// ".FPL" or the slip-line file ".STR" of the external programs. Kept with the results writer, below the
// methods, so the programs menu and the optimisation's results menu both reach it.
#include <string>
#include <vector>

// Repeats the choice menu (P planes, S slip lines) until Esc. Arrays are indexed 1..count (element 0 unused);
// title is the proposed title (the area name). fileName, the current data file name, is the same on return,
// and so is the data directory: a file written into another folder does not move the data file.
void exportData(std::string& fileName, const std::string& title, const std::vector<int>& dataType,
                const std::vector<float>& planeDips, const std::vector<float>& planeDipDirections,
                const std::vector<float>& linePlunges, const std::vector<float>& lineAzimuths,
                const std::vector<float>& weights, int count);
