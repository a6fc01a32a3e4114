#pragma once
// The table import and export of the command line: no terminal, messages on the given streams, exit status 0
// or 2 (bad input).
#include <ostream>
#include <string>

struct ImportCommand {
    std::string table, output, area;
    bool mechanisms = false, skipBad = false, force = false;
};

// Reads the table and writes the data file (never over an existing one without force, and then through a
// complete temporary file). Every bad row is listed on err; with any of them nothing is written unless
// skipBad.
int runImport(const ImportCommand& command, std::ostream& out, std::ostream& err);
// Writes the data lines of a data file as a table (never over an existing file without force).
int runExportCsv(const std::string& dataFile, const std::string& output, bool force, std::ostream& out,
                 std::ostream& err);
