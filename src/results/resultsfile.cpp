/*
 * Builds the new contents of a data file in memory from its old lines plus a request, then
 * replaces the target in one step. Header lines are copied with small changes; each data line is
 * looked up by its number among the selected data and is copied, patched in one column, or
 * recomposed by fixed columns, depending on the mode. Columns are counted from 1 throughout, while
 * string positions count from 0. The weights in memory are changed by a separate call, which
 * belongs after a successful write.
 */
#include "results/resultsfile.h"

#include <cerrno>
#include <cmath>
#include <unordered_map>

#include "data/codes.h"
#include "data/notations.h"
#include "geometry/common.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

// Three rows are filled; the fourth holds null pointers, so the range check in resultsClassLabel
// must keep the set within 1-3.
const char* const classLabels[4][4] = {
    {" Conjugated faults --------------------->", " Reactivated faults (Conj.Dev. > max  )->",
     " Non activated (friction angle < min  )->", " Non compatible (Slip.Dev.     > max  )->"},
    {" movement plane (composite function <) ->", " auxilliary plane (composite funct. >) ->",
     " incompatible mechanism (alpha  > max) ->", " compatible (function difference< min) ->"},
    {" very compatible   (CD < Mean + ½s) --->", " poorly compatible (CD = Mean + ½-1s) ->",
     " incompatible      (CD = Mean + 1-2s) ->", " very incompatible (CD > Mean + 2s) --->"},
};

// Cuts at the first dot, then at 8 characters: "SITENORTH.DAT" gives "SITENORT".
std::string baseName(const std::string& fileName) {
    size_t dot = fileName.find('.');
    return fileName.substr(0, std::min<size_t>(dot == std::string::npos ? fileName.size() : dot, 8));
}

std::string extensionOf(const std::string& fileName) {
    size_t dot = fileName.find('.');
    return dot == std::string::npos ? "" : fileName.substr(dot);
}

// Continues text at a fixed column. A data line is never split in two (that would shift every line after
// it): a text already reaching that column is cut there instead.
void tabTo(std::string& text, size_t column) {
    // Leaves column - 1 characters, so the next append starts exactly at that column.
    text.resize(column - 1, ' ');
}

// The size test matters because substr throws when its start lies beyond the end of a short line.
std::string from(const std::string& line, size_t column) {
    return line.size() >= column ? line.substr(column - 1) : "";
}

// A direction reduced by the declination, back in 0-360 so the field keeps its three digits.
float reduced(float direction, float declination) {
    // One turn either way is enough for a direction in 0-360 and a small declination: 3 less 5 is
    // -2, written as 358.
    float d = direction - declination;
    if (d < 0) d += 360;
    if (d >= 360) d -= 360;
    return d;
}

} // namespace

bool isIndexMode(const std::string& mode) {
    return mode == "A" || mode == "B" || mode == "M" || mode == "AR";
}

int resultsIndexColumn(const std::string& mode) {
    return !mode.empty() && mode[0] == 'B' ? 60 : 58;
}

int resultsLabelSet(const std::string& mode) {
    if (!mode.empty() && mode.back() == 'R') return 3;
    if (!mode.empty() && mode[0] == 'M') return 2;
    return 1;
}

std::string resultsClassLabel(int labelSet, int k) {
    if (labelSet < 1 || labelSet > 3 || k < 1 || k > 4) return "";
    return cp437(classLabels[labelSet - 1][k - 1]);
}

std::string resultsTargetName(const std::string& fileName, const std::string& mode) {
    if (mode == "C") return baseName(fileName) + ".bak";
    if (mode == "R") return baseName(fileName) + ".rot";
    // The four characters include the dot, so "A.DATA" becomes "A.DAT".
    return baseName(fileName) + extensionOf(fileName).substr(0, 4);
}

std::string informationFilePath(const std::string& directory, const std::string& fileName) {
    return directory + baseName(fileName) + ".INF";
}

// The sign suits the subtraction in reduced: with "5W" a direction of 100 is written as 95, with
// "2E" as 102.
float declinationOf(const std::string& field7) {
    std::string two = field7.substr(0, 2);
    if (two.find('W') != std::string::npos) return textValue(two);
    if (two.find('E') != std::string::npos) return -textValue(two);
    return 0;
}

namespace {
// Columns 45-55 of a written line: the line of the datum (declination taken off) and its type code.
void appendLineAndCode(std::string& text, const ResultsRequest& request, int datum, float declination) {
    tabTo(text, 45);
    text += axisText(valueAt(request.values3, datum), reduced(valueAt(request.values4, datum), declination));
    tabTo(text, 53);
    text += textFromCode(static_cast<float>(valueAt(request.typeCodes, datum)));
}
} // namespace

std::string resultsFileBytes(const ResultsRequest& request, const DataFile& data,
                             const ResultsProgress& progress) {
    const std::string& mode = request.mode;
    DataFileHeader header;
    headerFromFile(data, header);
    const float declination = declinationOf(header[7]);
    std::unordered_map<int, int> selected;
    // emplace keeps the first entry, so if a line number occurs twice the lower datum index is
    // used.
    for (int i = 1; i <= request.count; ++i)
        selected.emplace(valueAt(request.lineNumbers, i), i);

    std::string out;
    // Every written line, changed or not, takes the line end of the source line it comes from.
    auto emit = [&](const std::string& line, size_t index) {
        out += line;
        out += data.ends[index];
    };
    size_t total = data.lines.size();
    for (size_t n = 0; n < total && n < static_cast<size_t>(headerLineCount); ++n) {
        std::string line = data.lines[n];
        if (n == 0) line = line.substr(0, 31) + upperCase(request.targetName);
        if (n == 14 && mode == "C") line += request.note;
        if (n == 14 && mode == "R") line = line.substr(0, 27) + request.note;
        emit(line, n);
    }
    for (size_t n = headerLineCount; n < total; ++n) {
        const std::string& line = data.lines[n];
        // Data lines are numbered from 1 after the header, the same numbering as
        // request.lineNumbers.
        int w = static_cast<int>(n) - headerLineCount + 1;
        auto found = selected.find(w);
        int datum = found == selected.end() ? 0 : found->second;
        if (progress) progress(w, datum);
        if (datum == 0) {
            // A rotated file holds the selected data alone; the other modes copy unselected lines
            // as they are.
            if (mode != "R") emit(line, n);
            continue;
        }
        if (isIndexMode(mode)) {
            int k = valueAt(request.classes, datum);
            // A class outside 1-4 is treated like "X", which also keeps the index into classValues
            // within bounds.
            std::string value = k >= 1 && k <= 4 ? request.classValues[k] : "X";
            if (value.empty() || value == "X") {
                emit(line, n);
            } else {
                emit(withColumn(line, resultsIndexColumn(mode), value[0]), n);
            }
        } else if (mode == "C") {
            std::string text = line.substr(0, 44);
            appendLineAndCode(text, request, datum, declination);
            tabTo(text, 56);
            // Columns 56-58 come from the old line and column 59 is left blank before the class in
            // column 60.
            text += line.size() >= 56 ? line.substr(55, 3) : "";
            tabTo(text, 60);
            text += numberText(static_cast<float>(valueAt(request.classes, datum)));
            // Cuts the class number to one character, so the old text from column 61 on keeps its
            // place.
            tabTo(text, 61);
            text += from(line, 61);
            emit(text, n);
        } else if (mode == "R") {
            std::string text = line.substr(0, 34);
            tabTo(text, 37);
            // The plane starts at column 37; the call below cuts or pads it to 44 characters
            // before adding the line.
            text += formatOrientation(valueAt(request.values1, datum),
                                      reduced(valueAt(request.values2, datum), declination), 0, 0, 11, 1);
            appendLineAndCode(text, request, datum, declination);
            tabTo(text, 56);
            text += from(line, 56);
            emit(text, n);
        } else {
            emit(line, n);
        }
    }
    return out;
}

int writeResultsFile(const ResultsRequest& request, const std::string& dataPath,
                     const std::string& targetPath, const ResultsProgress& progress) {
    // Only an index mode rewrites the data file itself; the others would replace the field data by a part.
    if (!isIndexMode(request.mode) && sameFile(dataPath, targetPath)) return errorCodeFromErrno(EEXIST);
    // The source is read completely before anything is written, which is what lets an index mode
    // use the same path for both.
    DataFile data;
    int err = readDataFile(dataPath, data);
    if (err) return err;
    std::string bytes = resultsFileBytes(request, data, progress);
    return replaceFileContents(targetPath, bytes);
}

// Follows the same tests as the writer, so a class left at "X" or empty keeps its weights.
void zeroClassWeights(const ResultsRequest& request, std::vector<float>& weights) {
    if (!isIndexMode(request.mode)) return;
    for (int i = 1; i <= request.count && i < static_cast<int>(weights.size()); ++i) {
        int k = valueAt(request.classes, i);
        if (k < 1 || k > 4) continue;
        const std::string& value = request.classValues[k];
        if (value.empty() || value == "X") continue;
        // Class 1 keeps its weights in every mode; class 2 loses them for "M" alone, where it
        // holds the auxiliary planes.
        if (k == 3 || k == 4 || (k == 2 && request.mode == "M")) weights[i] = 0;
    }
}
