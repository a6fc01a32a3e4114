#pragma once
// Results written back into data files, pure of screens: a class index per datum into the data file itself
// (modes "A", "B", "M", "AR"), or new compiled orientations into a new file (theoretical shears "C", rotated
// data "R"). Every file is replaced through the atomic writer; the caller shows the dialogs.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/datafile.h"

// Index modes carry a class value per class; "C" and "R" write orientations.
bool isIndexMode(const std::string& mode);
// The column an index mode writes: 60 for "B", 58 for the others.
int resultsIndexColumn(const std::string& mode);
// Label set of the class dialog: 1 optimisation classes, 2 focal-mechanism classes, 3 counting-deviation
// classes.
int resultsLabelSet(const std::string& mode);
// Class label k (1-4) of a label set (CP437).
std::string resultsClassLabel(int labelSet, int k);

// The name the results go to: base (up to the first ".", at most 8 characters) + the data file's extension
// for the index modes, ".bak" for "C", ".rot" for "R".
std::string resultsTargetName(const std::string& fileName, const std::string& mode);
// The information file of a data file: directory + base + ".INF" (any letter case names the same file).
std::string informationFilePath(const std::string& directory, const std::string& fileName);

// The declination of header field 7: its first two characters as a number, positive when they hold "W",
// negative when they hold "E", 0 otherwise ("5W" 5, "2E" -2, "12W" 0).
float declinationOf(const std::string& field7);

struct ResultsRequest {
    std::string mode;
    std::string targetName;              // the final file name, as header line 1 names it
    int count = 0;                       // selected data
    std::vector<int> lineNumbers;        // 1..count
    std::vector<int> classes;            // 1..count
    std::vector<float> values1, values2; // plane written by "R"
    std::vector<float> values3, values4; // line written by "R" and "C"
    std::vector<int> typeCodes;          // codes written by "R" and "C"
    std::array<std::string, 5> classValues{"", "X", "X", "X", "X"}; // 1-4: one character, "X" leaves the line
    std::string note;                                               // header line 15
};

// Called per data line read (line number, and the datum index of a selected line or 0).
using ResultsProgress = std::function<void(int line, int datum)>;

// The lines of the results file made from the data file's lines (line ends kept for copied lines, CR LF for
// changed ones), as bytes.
std::string resultsFileBytes(const ResultsRequest& request, const DataFile& data,
                             const ResultsProgress& progress = {});

// Reads dataPath, writes the results to targetPath through its temporary file (targetPath itself only by
// rename; when it is the data file, the data file is replaced only once the new one is complete). Returns 0
// or the error code (data file unreadable: nothing written; "C" or "R" onto the data file itself, by any
// name or link: 58, nothing written).
int writeResultsFile(const ResultsRequest& request, const std::string& dataPath,
                     const std::string& targetPath, const ResultsProgress& progress = {});

// After an index mode: weight 0 for the data of classes 3 and 4 whose value was set ("M": also class 2).
// Other modes change no weight.
void zeroClassWeights(const ResultsRequest& request, std::vector<float>& weights);
