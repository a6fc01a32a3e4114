#pragma once
// Data sets: the current index (column 58) of each data line names its set. The selection dialog turns the
// chosen sets into the FaultDataList; the index rules re-set column 58 of every line of the file.
#include <array>
#include <functional>
#include <string>

#include "data/datafile.h"
#include "data/faultdata.h"

// The data set of a line: the value of column 58, 0 for "X", blank or any other non-digit.
int dataSetOfLine(const std::string& line);
// Lines per set value 0-9 among the first n data lines: loadedLineCount (500 at most) for the screens,
// file.dataLineCount() for every line of the file (the script mode).
std::array<int, 10> dataSetCounts(const DataFile& file, int n);
// The datum of data line w; previousType is the data type of the line before (a type 0 or blank continues it)
// and is updated to this line's type.
FaultDatum datumFromLine(const std::string& line, int w, int& previousType);
// The data of the used sets among the first n lines (as for dataSetCounts: any number of them), set 0 first,
// file order within a set. Memory: the list alone.
void buildDataList(const DataFile& file, int n, const std::array<bool, 10>& used, FaultDataList& list);

// --- index rules -------------------------------------------------------------------------------------------
// The kinematic class digit of a line from its type code and, for faults, its kinematic axes (P, B, T between
// the pole and the slip vector at 30 degrees): '0'-'9'. minInclination is the least plunge of a vertical
// axis.
char kinematicDigit(const std::string& line, float minInclination);
// Line with column 58 set by the rule: 'I' from column 56, 'R' from 60, 'A' from 31, 'K' the kinematic digit;
// 'S' copies column 58 into column 60.
std::string indexRuleLine(const std::string& line, char rule, float minInclination);
// True when the line belongs to the class of the "Set index number to" dialog: 'A' all, 'C' 'P' 'S' 'X' the
// sense certainty in column 26, 'U' 'N' 'R' activation "0" "1" "2" in column 31, 'J' type "4" in column 5.
bool lineInClass(const std::string& line, char classLetter);

// The bytes of file with each of its first count data lines through change, every other line and every line
// end as they are (the pure part of rewriteDataLines); changed tells whether a line changed.
std::string rewrittenDataBytes(const DataFile& file, int count,
                               const std::function<std::string(const std::string&)>& change,
                               bool* changed = nullptr);
// Rewrites path: the header lines as they are, each of the first count data lines through change, the lines
// beyond unchanged; through a temporary file renamed over path. Returns the error code (0 on success).
[[nodiscard]] int rewriteDataLines(const std::string& path, int count,
                                   const std::function<std::string(const std::string&)>& change);
