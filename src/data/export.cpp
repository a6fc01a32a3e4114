/*
 * Builds the text lines of an export file from parallel arrays of orientations and weights, and
 * writes them to disk. exportLines makes one pass over the data, rounding angles with wholeDegrees
 * and placing the later fields with tabTo, which may itself push a finished line into the result.
 * The lines then go to writeExportFile, which is separate so that building them touches no file.
 */
#include "data/export.h"

#include <cmath>

#include "geometry/common.h"
#include "platform/files.h"

namespace {

// Moves to a column as the printed files do: blanks up to it, or that column of a new line when the text
// already reaches it.
void tabTo(std::string& line, std::vector<std::string>& lines, int column) {
    // Column 10 means 9 characters before it. A text of 7 gets two blanks and one of 9 stays as it
    // is; a text of 10 is pushed as its own line, and the next starts with 9 blanks.
    std::string::size_type at = static_cast<std::string::size_type>(column - 1);
    if (line.size() > at) {
        lines.push_back(line);
        line.clear();
    }
    line.resize(at, ' ');
}

std::string wholeDegrees(float value) {
    return signedNumberText(std::floor(value + 0.5f));
}

} // namespace

std::string exportProposedName(const std::string& dataFileName, const std::string& letters) {
    // The last three characters are cut without looking for a dot, so the length test keeps short
    // names from being cut away.
    if (dataFileName.size() <= 4) return dataFileName;
    return dataFileName.substr(0, dataFileName.size() - 3) + letters;
}

std::vector<std::string> exportLines(char kind, const std::string& title, const std::string& information,
                                     const std::vector<float>& planeDips,
                                     const std::vector<float>& planeDipDirections,
                                     const std::vector<float>& linePlunges,
                                     const std::vector<float>& lineAzimuths,
                                     const std::vector<float>& weights, int count) {
    std::vector<std::string> lines;
    int written = 0;
    for (int i = 1; i <= count; ++i) {
        float first, second;
        std::string line;
        if (kind == 'P') {
            first = valueAt(planeDips, i);
            second = valueAt(planeDipDirections, i);
            line = "D";
        } else {
            first = valueAt(linePlunges, i);
            second = valueAt(lineAzimuths, i);
            // A missing line reads as 0 and 0. Both must be 0 to skip: plunge 0 with azimuth 90 is
            // kept.
            if (first == 0 && second == 0) continue;
            line = "L";
        }
        line += wholeDegrees(first) + wholeDegrees(second);
        tabTo(line, lines, 10);
        line += signedNumberText(valueAt(weights, i));
        ++written;
        // Counts orientations written, not i: if data 1 and 2 are skipped, the title goes with
        // datum 3.
        if (written <= 2) {
            tabTo(line, lines, 20);
            line += written == 1 ? title : information;
        }
        lines.push_back(line);
    }
    return lines;
}

int writeExportFile(const std::string& path, const std::vector<std::string>& lines) {
    return writeLinesAtomically(resolveFileName(path), lines, ".tmp");
}
