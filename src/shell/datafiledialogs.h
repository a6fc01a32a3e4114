#pragma once
// Loading and saving the current data file with the screens around it: the file dialog, the progress box, the
// error dialog, the confirmation of a replacement, and the settings file that remembers the file.
#include <string>

#include "data/datafile.h"

enum LoadStatus { loadLoaded = 0, loadCancelled = 1, loadNewFile = 2 };

// Loads shared().dataDirectory + name. With askName the " Load DATA file " dialog comes first and may change
// the directory and the name. status: loadLoaded, loadCancelled (the name from before is restored) or
// loadNewFile (F2: name cleared, count 0). Loading refills the header for page 0 only, the page always, sets
// count (the data lines the screens work on, 500 at most) and the settings' inputMode from field 16, and
// writes the settings file back. linesInFile, when given, receives every data line of the file, also those
// beyond 500.
void loadDataFile(std::string& name, DataFileHeader& header, DataPage& page, int& count, bool askName,
                  int& status, int pageNumber, int* linesInFile = nullptr);
// Saves the edited page into the file. Without silent the " Save DATA file " dialog asks the name, a
// replacement is confirmed and a progress box is shown. The old lines are read from the file that was loaded
// (directory and name at the call). Returns true when the file was written; failures show the error and leave
// the files as they were.
bool saveDataFile(std::string& name, DataFileHeader& header, DataPage& page, int count, bool silent,
                  int pageNumber);
