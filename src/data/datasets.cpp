/*
 * Sorts data lines into ten sets by the digit in column 58, gathers chosen sets into one list, and
 * rewrites index columns by rule. For the list, the counts fix where each set begins, then one
 * pass in file order parses the lines and drops each datum into place. For a rewrite, the file is
 * read, its leading data lines go through the caller's function, and the file is replaced only if
 * some line came out different. No state is kept between calls.
 */
#include "data/datasets.h"

#include "data/codes.h"
#include "data/datacolumns.h"
#include "geometry/common.h"
#include "geometry/vectors.h"

int dataSetOfLine(const std::string& line) {
    char c = columnChar(line, column::currentIndex);
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

std::array<int, 10> dataSetCounts(const DataFile& file, int n) {
    std::array<int, 10> counts{};
    // Without this limit, dataLine would give "" past the end and each missing line would count as
    // set 0.
    n = std::min(n, file.dataLineCount());
    for (int w = 1; w <= n; ++w)
        ++counts[dataSetOfLine(file.dataLine(w))];
    return counts;
}

FaultDatum datumFromLine(const std::string& line, int w, int& previousType) {
    FaultDatum d;
    d.lineNumber = w;
    char t = columnChar(line, column::dataType);
    int type = (t >= '0' && t <= '9') ? t - '0' : 0;
    // A type left 0 or blank continues the one above, so a group typed once stays one kind down the column.
    if (type == 0) type = previousType;
    // The resolved type is stored, not the blank, so types 2, blank, 0, 4 read as 2, 2, 2, 4. This
    // holds only when lines are passed in file order.
    previousType = type;
    d.dataType = type;
    readCompiledField(columns(line, column::planeCompiled, column::planeCompiledEnd), d.planeDip,
                      d.planeDipDirection);
    readCompiledField(columns(line, column::lineCompiled, column::lineCompiledEnd), d.linePlunge,
                      d.lineAzimuth);
    d.typeCode = codeFromText(columns(line, column::typeCode, column::typeCodeEnd));
    switch (columnChar(line, column::senseCertainty)) {
    case 'C':
        d.senseWeight = 1;
        break;
    case 'P':
        d.senseWeight = 0.75f;
        break;
    case 'S':
        d.senseWeight = 0.5f;
        break;
    case 'X':
        d.senseWeight = 0.25f;
        break;
    default:
        // Blank or any other letter gives the sense no weight at all, less than the 0.25 of "X".
        d.senseWeight = 0;
    }
    char wd = columnChar(line, column::weight);
    d.weight = (wd >= '0' && wd <= '9') ? static_cast<float>(wd - '0') : 0;
    d.dataSet = dataSetOfLine(line);
    return d;
}

void buildDataList(const DataFile& file, int n, const std::array<bool, 10>& used, FaultDataList& list) {
    list.clear();
    n = std::min(n, file.dataLineCount());
    // Each line is read once: the counts give every set its place in the list, set 0 first.
    std::array<int, 10> counts = dataSetCounts(file, n);
    std::array<int, 10> next{};
    int total = 0;
    for (int s = 0; s <= 9; ++s) {
        // Places count from 1. With 3, 2 and 4 lines in sets 0, 1 and 2, and only 0 and 2 used,
        // set 0 starts at 1, set 2 at 4, and total ends at 7. An unused set gets a start too, but
        // it is never written to.
        next[s] = total + 1;
        if (used[s]) total += counts[s];
    }
    // One element more than the data, since element 0 stays unfilled.
    list.data.resize(static_cast<size_t>(total) + 1);
    int previousType = 0;
    for (int w = 1; w <= n; ++w) {
        const std::string& line = file.dataLine(w);
        // Lines of unused sets are parsed too: a used line below may continue their type.
        FaultDatum d = datumFromLine(line, w, previousType);
        if (used[d.dataSet]) list[next[d.dataSet]++] = d;
    }
}

char kinematicDigit(const std::string& line, float minInclination) {
    std::string code = columns(line, column::typeCode, column::typeCodeEnd);
    if (code == "MJ" || code == "SJ" || code == "DJ" || code == "NJ" || code == "IJ") return '7';
    if (code == "TJ") return '8';
    if (code == "CJ" || code == "SA") return '9';
    if (code == "XJ" || code == "XX" || code == "XA") return '0';

    float dip, dipDirection, plunge, azimuth;
    readCompiledField(columns(line, column::planeCompiled, column::planeCompiledEnd), dip, dipDirection);
    readCompiledField(columns(line, column::lineCompiled, column::lineCompiledEnd), plunge, azimuth);
    DirectionCosines pole = poleOfPlane(dip, dipDirection);
    std::string dipSlip, strikeSlip;
    DirectionCosines slip;
    slipSense(dip, dipDirection, plunge, azimuth, code.substr(0, 1), dipSlip, strikeSlip, slip);
    DirectionCosines b, p, t;
    vectorInPlane(pole, slip, 30, b, p, t);
    float plungeP = toOrientation(static_cast<const DirectionCosines&>(p)).plunge;
    float plungeT = toOrientation(static_cast<const DirectionCosines&>(t)).plunge;
    float plungeB = toOrientation(static_cast<const DirectionCosines&>(b)).plunge;

    char c1 = code[0], c2 = code[1];
    // The first match wins, so the order matters. With a least inclination of 60, code "NS" gives
    // '1' when P plunges 70; with P at 20 and B at 65 it gives '3'; with both below 60 it falls
    // through to '5'.
    if (c1 == 'N' && plungeP >= minInclination) return '1';
    if (c1 == 'I' && plungeT >= minInclination) return '2';
    if ((c2 == 'S' || c2 == 'D') && plungeB >= minInclination) return c2 == 'S' ? '3' : '4';
    if (c1 == 'N') return '5';
    if (c1 == 'I') return '6';
    return '0';
}

std::string indexRuleLine(const std::string& line, char rule, float minInclination) {
    switch (rule) {
    case 'I':
        return withColumn(line, column::currentIndex, columnChar(line, column::inputIndex));
    case 'R':
        return withColumn(line, column::currentIndex, columnChar(line, column::resultIndex));
    // The one rule that writes column 60 instead of 58; rule 'R' brings the saved index back.
    case 'S':
        return withColumn(line, column::resultIndex, columnChar(line, column::currentIndex));
    case 'A':
        return withColumn(line, column::currentIndex, columnChar(line, column::activation));
    case 'K':
        return withColumn(line, column::currentIndex, kinematicDigit(line, minInclination));
    default:
        return line;
    }
}

// The match is on the exact character, so a line with a blank column 31 is in none of 'U', 'N' and
// 'R'.
bool lineInClass(const std::string& line, char classLetter) {
    switch (classLetter) {
    case 'A':
        return true;
    case 'C':
    case 'P':
    case 'S':
    case 'X':
        return columnChar(line, column::senseCertainty) == classLetter;
    case 'U':
        return columnChar(line, column::activation) == '0';
    case 'N':
        return columnChar(line, column::activation) == '1';
    case 'R':
        return columnChar(line, column::activation) == '2';
    case 'J':
        return columnChar(line, column::dataType) == '4';
    default:
        return false;
    }
}

std::string rewrittenDataBytes(const DataFile& file, int count,
                               const std::function<std::string(const std::string&)>& change, bool* changed) {
    count = std::min(count, std::min(file.dataLineCount(), maxDataLines));
    std::string bytes;
    bool any = false;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        int w = static_cast<int>(i) - headerLineCount + 1;
        std::string line = (w >= 1 && w <= count) ? change(file.lines[i]) : file.lines[i];
        any = any || line != file.lines[i];
        bytes += line;
        bytes += file.ends[i];
    }
    if (changed) *changed = any;
    return bytes;
}

int rewriteDataLines(const std::string& path, int count,
                     const std::function<std::string(const std::string&)>& change) {
    DataFile file;
    int err = readDataFile(path, file);
    if (err) return err;
    bool changed = false;
    std::string bytes = rewrittenDataBytes(file, count, change, &changed);
    // With nothing changed the file is not written at all, and this still counts as success.
    if (!changed) return 0;
    return replaceFileContents(path, bytes);
}
