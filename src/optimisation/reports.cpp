/*
 * Builds the text of the optimisation reports and sorts the two planes of focal mechanisms. Lines
 * are composed in a TabLines buffer that places items at fixed columns; the same row writer serves
 * the single-datum listing and the blocks of the full report. The separation reads scores computed
 * earlier and returns codes and pairs, leaving data and scores unchanged.
 */
#include "optimisation/reports.h"

#include <cmath>

#include "data/codes.h"
#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "platform/cp437.h"
#include "results/regime.h"

// Columns count from 1. When the line already reaches past the column, the item goes to a new line
// at that column: after 10 characters, column 7 starts a new line with 6 blanks, whereas after
// exactly 6 the item simply follows.
void TabLines::at(int column, const std::string& item) {
    if (column < 1) column = 1;
    size_t c = static_cast<size_t>(column - 1);
    if (lines.back().size() > c) lines.emplace_back();
    lines.back().resize(c, ' ');
    lines.back() += item;
}

namespace {

std::string wholeDegrees(float x) {
    return numberText(roundTo(x, 0));
}

std::string pairText(float a, float b) {
    return wholeDegrees(a) + "/" + wholeDegrees(b);
}

std::string oneDecimal(float x) {
    return numberItem(roundTo(x, 1));
}

// Writes one datum at fixed columns; an item too long for its column pushes the next one onto a
// new line, so a row can take more than one line.
void fracture(TabLines& t, const FaultDatum& d, const DatumScore& s, bool withValue) {
    t.text(numberItem(static_cast<float>(d.lineNumber)));
    t.at(7, pairText(d.planeDip, d.planeDipDirection));
    t.at(17, pairText(d.linePlunge, d.lineAzimuth));
    t.at(24, textFromCode(static_cast<float>(d.typeCode)));
    t.at(30, pairText(s.shearPlunge, s.shearAzimuth));
    t.at(37, textFromCode(static_cast<float>(s.theoreticalCode)) + "  " + characterText(s.character) + "  ");
    // a slip that is undefined (no line, no side to orient it, a plane normal to an axis) has no deviation:
    // the datum is left out of F
    t.at(49, s.undefinedSlip ? std::string(" undef ") : oneDecimal(s.alpha));
    t.at(56, oneDecimal(s.phi));
    t.at(64, oneDecimal(s.delta));
    if (withValue) t.at(72, oneDecimal(s.value));
}

const DatumScore& scoreOf(const std::vector<DatumScore>& scores, int i) {
    // Static, so the returned reference stays valid; an index past the end reads as a datum never
    // scored, with character 0.
    static const DatumScore none;
    return i < static_cast<int>(scores.size()) ? scores[i] : none;
}

} // namespace

std::vector<std::string> fractureLines(const FaultDatum& d, const DatumScore& s, bool withValue) {
    TabLines t;
    fracture(t, d, s, withValue);
    return t.lines;
}

std::string regimeOfFields(const TensorTexts& fields) {
    // Element 0 is unused, so that plunge[k] matches the axis text in fields[k].
    float plunge[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 3; ++k) {
        float azimuth = 0;
        readOrientationText(trim(fields[k]), plunge[k], azimuth);
    }
    // Only the three plunges and the ratio R in fields[9] decide the regime; the azimuths are read
    // and dropped.
    return stressRegime(plunge[1], plunge[2], plunge[3], textValue(fields[9])).regimeText;
}

std::vector<std::string> informationReport(const TensorTexts& fields, const std::string& comment,
                                           const std::string& modeText, const FaultDataList& list,
                                           const std::vector<DatumScore>& scores,
                                           const CategoryStatistics& statistics,
                                           const OptimisationOptions& options, char detail) {
    TabLines t;
    t.text(std::string(74, '*'));
    t.newLine();
    t.text(comment);
    t.newLine();
    t.text(modeText.size() > 3 ? modeText.substr(3) : "");
    t.newLine();
    t.newLine();
    int active = 0;
    for (int i = 1; i <= list.count(); ++i)
        if (activeDatum(list[i], options)) ++active;
    t.text(numberItem(static_cast<float>(active)) + "faults analysed : ");
    for (int i = 1; i <= list.count(); ++i) {
        // Fifteen numbers to a row: datum 15 has k = 15 and stands at column 70, datum 16 has k =
        // 1 and opens a new row. For k = 1 the column works out as 0, which TabLines::at raises to
        // 1.
        int k = (i - 1) % 15 + 1;
        if (k == 1) t.newLine();
        t.at(5 * k - 5, numberItem(static_cast<float>(list[i].lineNumber)));
    }
    t.newLine();
    t.newLine();
    t.text(" Stress axis | Orientation | Magnitude  ");
    t.newLine();
    t.text(" ----------------------------------------");
    const char* axisLabels[] = {"  sigma 1    |  ", "  sigma 2    |  ", "  sigma 3    |  "};
    for (int k = 1; k <= 3; ++k) {
        t.newLine();
        t.text(axisLabels[k - 1] + fields[k]);
        // fields holds the axis orientations at 1-3 and their magnitudes at 4-6.
        t.at(28, "|  " + fields[k + 3]);
    }
    t.newLine();
    t.text("  ratio R    |  " + fields[9]);
    t.at(28, "(s2-s3)/(s1-s3) ");
    t.newLine();
    t.text("  ratio omega|  " + fields[10]);
    t.at(28, "(s3/s1)");
    t.newLine();
    t.text("  mean  dev. |  " + numberItem(roundTo(statistics.meanAlpha[0], 2)));
    t.at(28, "(deviation angle alpha)");
    // The regime of the tensor, so the report names what the axes mean.
    t.newLine();
    t.text("  regime     |  " + regimeOfFields(fields));
    t.newLine();
    t.newLine();
    t.text("  Fracture / Angle |  Slip.Dev.    | Friction angle|    Delta    ");
    t.newLine();
    t.text(std::string(65, '-'));
    // In the order of DatumCategory, with 0 standing for all data, since k indexes both the labels
    // and the statistics.
    const char* labels[] = {"   All", "   Conjugated ", "   Reactivated", "   Unactivated", "   Rejected   "};
    for (int k = 0; k <= 4; ++k) {
        t.newLine();
        t.text(labels[k]);
        t.at(16, numberItem(static_cast<float>(statistics.count[k])));
        t.at(20, "| " + numberItem(roundTo(statistics.meanAlpha[k], 2)));
        t.at(36, "| " + numberItem(roundTo(statistics.meanPhi[k], 1)));
        t.at(52, "| " + numberItem(roundTo(statistics.meanDelta[k], 1)));
    }
    if (detail == 'B' || detail == 'C') {
        t.newLine();
        t.newLine(); // the empty line before the blocks
        const char* titles[] = {
            " All fractures", " Conjugated (Neoformed?)", " Reactivated (Conjugate deviation > δ max)",
            " Non activated (Friction angle < Ω min)", " Rejected (Slip deviation > α max)"};
        // B prints one block with all data, C one block for each of the categories 1-4; any other
        // letter ends the report after the table.
        int first = detail == 'B' ? 0 : 1, last = detail == 'B' ? 0 : 4;
        for (int k = first; k <= last; ++k) {
            t.newLine(); // the block's empty line
            t.text(cp437(titles[k]));
            t.newLine();
            t.text(" Fracture plane  Slip Striae  Theoretical Shear  Alpha Omega Delta   ");
            t.newLine();
            t.text(" " + std::string(68, '-'));
            for (int i = 1; i <= list.count(); ++i) {
                const DatumScore& s = scoreOf(scores, i);
                // Block 0 takes every datum with a non-zero weight; the others compare the
                // category, so a datum appears in at most one of them.
                if (list[i].weight == 0 || (k > 0 && s.category != k)) continue;
                t.newLine();
                fracture(t, list[i], s, false);
            }
            t.newLine();
            t.newLine(); // the empty line after the block
        }
        t.newLine();
        t.newLine();
    } else {
        t.newLine();
        t.newLine();
        t.newLine();
    }
    t.lines.pop_back(); // the last line end closes the last element
    return t.lines;
}

// Each odd line number is paired with the next even one, such as 7 with 8, wherever that stands in
// the list. The codes are 1 for the plane with the lower value, 2 for its partner, 3 for both when
// both deviate too much, 4 for both when the values are too close, and 0 for data in no pair.
FocalSeparation separateFocalPlanes(const FaultDataList& list, const std::vector<DatumScore>& scores,
                                    float alphaMax, float fctDiff) {
    FocalSeparation r;
    r.codes.assign(list.count() + 1, 0);
    for (int i = 1; i <= list.count(); ++i) {
        // Even numbers are reached through their odd partner, so no pair is handled twice.
        if (list[i].lineNumber % 2 == 0) continue;
        int j = 0;
        for (int m = 1; m <= list.count() && j == 0; ++m)
            if (list[m].lineNumber == list[i].lineNumber + 1) j = m;
        if (j == 0) continue;
        const DatumScore &a = scoreOf(scores, i), &b = scoreOf(scores, j);
        // A pair with an unscored plane is skipped, as its zero value would otherwise be compared
        // as if it were a result.
        if (a.character == 0 || b.character == 0) continue;
        FocalPair p;
        p.first = i, p.second = j;
        p.difference = std::fabs(a.value - b.value);
        // Tested before the values, and only when both planes exceed the limit; with one above it
        // the comparison below still decides.
        if (a.alpha > alphaMax && b.alpha > alphaMax) {
            // Neither plane is preferred here, however far apart their values are.
            p.firstCode = p.secondCode = 3;
        } else if (p.difference > fctDiff) {
            // Values 12 and 30 with fctDiff 10 differ by 18, so the first plane gets 1 and the
            // second 2; with fctDiff 20 both would get 4. Equal values get this far only if
            // fctDiff is negative; then the smaller alpha gets 1, and equal alphas give 1 to both.
            bool firstMoves = a.value < b.value || (a.value == b.value && a.alpha <= b.alpha);
            bool secondMoves = b.value < a.value || (a.value == b.value && b.alpha <= a.alpha);
            p.firstCode = firstMoves ? 1 : 2;
            p.secondCode = secondMoves ? 1 : 2;
        } else {
            p.firstCode = p.secondCode = 4;
        }
        // The codes are indexed by position in the list, not by line number.
        r.codes[i] = p.firstCode;
        r.codes[j] = p.secondCode;
        r.pairs.push_back(p);
    }
    return r;
}
