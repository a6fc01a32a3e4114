#pragma once
// The data-file screen: the lines of the current data file 16 at a time, the current index of each line, the
// index rules (F5, F6), load and save, and with Enter the data-set selection and the programs menu.
#include <string>

// Called by the main loop with "C" or Enter; the caller keeps count between visits (0 at the first visit).
// Returns when the user leaves with Esc.
void dataFileScreen(std::string& fileName, int& count);
