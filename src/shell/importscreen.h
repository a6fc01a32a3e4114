#pragma once
// F2 of the data-file screen: a table (spreadsheet export) becomes a new data file of the data directory.
#include <string>

// Asks for the table with the file dialog, imports it, lists bad rows and asks whether to leave them out,
// confirms replacing an existing data file, and writes "NAME.DAT" beside the table. Returns true with the
// new file's name when one was written.
bool importTableDialog(std::string& dataFileName);
