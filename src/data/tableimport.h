#pragma once
// Data files made from tables, and tables made from data files, so measurements kept in spreadsheets, field
// apps and earthquake catalogues come in, and data go out to plotting and statistics tools.
#include <string>
#include <vector>

#include "data/csvtable.h"
#include "data/datafile.h"

enum class ImportKind { faults, mechanisms };

struct ImportOptions {
    std::string fileName;     // name of the data file written (header line 1), without folder
    std::string area;         // header field "Area name" (UTF-8)
    std::string encodingDate; // header field "Incoding date", e.g. "12-25-2026"
    ImportKind kind = ImportKind::faults;
};

// One row the import could not take: the file line of the row, the column (its header text) and why.
struct ImportProblem {
    int line = 0;
    std::string column;
    std::string reason;
};

// Bad rows kept with their reasons; a table of millions of bad rows is counted beyond them, not gathered.
constexpr size_t maxListedProblems = 1000;

struct ImportResult {
    std::string error;                   // a fault of the whole table ("" when none)
    int fileError = 0;                   // importTableFile: the error code of a table that cannot be read
    std::vector<ImportProblem> problems; // bad rows, in file order (the first maxListedProblems)
    int badRows = 0;                     // every bad row, also those beyond the ones listed
    std::string bytes;                   // the data file (CP437, CR LF) made of the good rows
    int rows = 0;                        // rows taken
    int dataLines = 0;                   // data lines written (two per focal mechanism), any number
};

// Reads a table (see csvtable.h) into a data file. Columns are found by their header names, ignoring case,
// blanks and punctuation: dip; dip direction (dipdir, dip azimuth, azimuth of dip) or strike (right-hand
// rule); plunge; trend (azimuth); rake (pitch: the rake of the slip in its plane); sense (N, I or R, D, S, X,
// the words normal, reverse, dextral ..., or a two-letter fracture code); type (a digit, or fault, joint,
// stylolite, focal); certainty (C, P, S, X); weight (0-9); index (0-9, X); remark. A number is a cell that is
// all a decimal number, with a decimal point or a decimal comma (no hexadecimal, nothing after it). With kind
// mechanisms every row is one focal mechanism (strike or dip direction, dip, rake) and gives both nodal
// planes on consecutive lines, the first on an odd line. The table is read row by row: memory grows with the
// data lines written, not with the table, and a table that cannot be imported (no such columns, a row that is
// no row) is refused as soon as that shows. A table too large for the memory left is refused too (error set,
// no bytes), never an end of the program.
ImportResult importTable(CsvReader& table, const ImportOptions& options);
ImportResult importTable(const std::string& table, const ImportOptions& options);
// The table file at path (resolved ignoring case; a regular file only), read as a stream.
ImportResult importTableFile(const std::string& path, const ImportOptions& options);
// For a file of more data lines than the screens work on, what becomes of the rest ("the 100 data lines
// beyond 500 are kept in the file; ..."); "" otherwise.
std::string beyondLoadedText(int dataLines);
// "line 7, column dip: dip 95 is outside 0-90".
std::string problemText(const ImportProblem& p);

// The data lines of a data file as a comma-separated table (UTF-8, CR LF) with the columns dip,
// dip_direction, plunge, azimuth, sense (the fracture code), type, certainty, weight, index, remark; a
// missing plane or line (also the line 00/000, which the program reads as none) leaves its two cells empty.
// Importing the table again gives the same data lines.
std::string exportTable(const DataFile& file);
