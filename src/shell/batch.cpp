/*
 * Computes a stress tensor from a data file or a focal-mechanism catalogue without any screens.
 * batch checks the options, builds the data list, runs the automatic optimisation and, for the
 * "best" search, refines its result, then scores the tensor both exact and rounded. The outcome
 * goes to a BatchResult, to JSON or to a text report, with an optional stress-map file beside it.
 * Unusable input is thrown as BadInput from wherever it is noticed, and the public functions at
 * the end turn it into a message. The data list, its prepared vectors and the scores share one
 * 1-based index, so they must come from the same list.
 */
#include "shell/batch.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "data/datafile.h"
#include "data/datasets.h"
#include "data/notations.h"
#include "data/tableimport.h"
#include "geometry/common.h"
#include "inversion/bestfit.h"
#include "inversion/bootstrap.h"
#include "inversion/linearinversion.h"
#include "inversion/shmax.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/misfit.h"
#include "optimisation/optionsettings.h"
#include "optimisation/search.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "results/regime.h"
#include "shell/confidencekeys.h"

namespace {

// Ends a run from any depth with a text for the user. The public functions catch this type only;
// other exceptions pass through to their callers. The text carries no program name, as runBatch
// adds it.
struct BadInput {
    std::string message;
};

// What the tensor table shows after processing a tensor: F, the category counts, regime and quality.
struct Processed {
    float F = 0;
    int undefined = 0; // data of undefined slip, left out of F
    CategoryStatistics statistics;
    StressRegime regime;
    QualityRank quality;
    int n = 0;
    std::vector<DatumScore> scores;
};

// Changes list: inactive data get zero orientations, so callers pass a copy if they still need the
// data. vectors must have been prepared from the same list. Scoring comes first, while the
// orientations are still intact.
Processed process(FaultDataList& list, const PreparedData& vectors, const OptimisationOptions& options,
                  const BestFitTensor& t, double ratioS3S1) {
    Processed p;
    DirectionCosines axes[4];
    bestFitAxes(t, axes);
    const StressMagnitudes m = bestFitMagnitudes(t, ratioS3S1);
    std::vector<DatumScore> scores = scoreData(list, vectors, axes, m, options);
    double sw = 0, sense = 0, type = 0;
    float previousType = 0;
    for (int i = 1; i <= list.count(); ++i) {
        FaultDatum& d = list[i];
        if (!activeDatum(d, options)) {
            // as on the screen: inactive data lose their orientations before the spread is measured
            d.planeDip = d.planeDipDirection = d.linePlunge = d.lineAzimuth = 0;
            continue;
        }
        ++p.n;
        float w = datumWeight(d, options);
        // typeWeight is given the weight of the active datum before, so the order of the data
        // matters and inactive data do not alter the chain.
        previousType = typeWeight(d.dataType, d.typeCode, previousType);
        sw += w;
        sense += w * d.senseWeight;
        type += w * previousType;
    }
    p.statistics = categoriseData(list, scores, options);
    p.scores = scores;
    p.F = functionF(list, scores, options);
    p.undefined = undefinedSlipCount(scores);
    // Weighted means of the sense and type weights: two data of weight 1 with sense weights 1 and
    // 0.5 give 0.75. Without any weight the mean is 0 instead of a division by zero.
    float CLw = sw == 0 ? 0 : roundTo(static_cast<float>(sense / sw), 2);
    float DTw = sw == 0 ? 0 : roundTo(static_cast<float>(type / sw), 2);
    int count = list.count();
    // One element more than the data, since meanOrientation is given the same 1-based indexes as
    // the list. Inactive data are included, with the zeros set above.
    std::vector<float> dips(count + 1), dipDirections(count + 1), plunges(count + 1), azimuths(count + 1);
    for (int i = 1; i <= count; ++i) {
        dips[i] = list[i].planeDip, dipDirections[i] = list[i].planeDipDirection;
        plunges[i] = list[i].linePlunge, azimuths[i] = list[i].lineAzimuth;
    }
    // Only the two lengths go into the quality ranking; spread and mean are overwritten by the
    // second call and not read.
    float Plen = 0, Slen = 0, spread = 0;
    DirectionCosines mean;
    if (count >= 1) {
        meanOrientation(count, "P", dips, dipDirections, mean, Plen, spread);
        meanOrientation(count, "L", plunges, azimuths, mean, Slen, spread);
    }
    p.quality = qualityRanking(p.n, p.n, CLw, p.statistics.meanAlpha[0], DTw, Plen, Slen);
    Axis a1 = axisOf(t.S1), a2 = axisOf(t.S2), a3 = axisOf(t.S3);
    p.regime = stressRegime(static_cast<float>(a1.plunge), static_cast<float>(a2.plunge),
                            static_cast<float>(a3.plunge), static_cast<float>(t.R));
    return p;
}

} // namespace

// Makes a text acceptable to the JSON library, whose dump throws on bytes that are not UTF-8.
// Well-formed sequences are copied, and each other byte becomes the four visible characters \xNN:
// a lone byte E9 gives \xe9. Quotes and backslashes are left for the library to escape.
std::string jsonText(const std::string& s) {
    std::string out;
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length: C3 shifted by 5 is 6, so two bytes; E2 shifted by 4 is
        // 14, so three; F0 shifted by 3 is 30, so four. A continuation byte such as 80 cannot lead
        // and gives 0.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // no overlong forms, surrogates or values past U+10FFFF
            const unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (length == 2) valid = c >= 0xC2;
            if (length == 3) valid = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d >= 0xA0);
            if (length == 4) valid = !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d >= 0x90) && c <= 0xF4;
        }
        if (valid) {
            out.append(s, i, length);
            i += length;
        } else {
            // Only this one byte is replaced and skipped, so the byte after it is tried as the
            // start of a new sequence and valid text following a bad byte survives.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
            ++i;
        }
    }
    return out;
}

namespace {

// Besides being displayed, this text is read back by readOrientationText when batch rounds the
// axes, so its form must stay one that function can read.
std::string axisText(const Axis& a) {
    return number(a.plunge, 2) + "/" + number(a.azimuth, 2);
}

// One row of the stress-map record, with its header: SHmax, the kind of data, the rank, the regime, the axes,
// R, the count, the standard deviation of SHmax over the resamples and the site's position where the file has
// one.
std::string stressMapRecord(const std::string& type, const std::string& quality, const Axis a[3], double R,
                            int n, const Shmax& shmax, const Confidence& confidence, bool resampled,
                            const DataFileHeader& header) {
    // Stays an empty cell, not 0, when no resampling was done, SHmax is undefined or the spread
    // cannot be computed, so that a missing value is not taken for a perfect one.
    std::string sd;
    double spread = 0;
    if (resampled && shmax.defined && shmaxSpread(confidence.fits, spread)) sd = number(spread, 2);
    // Header texts are free text and may hold separators. A text with a comma, quote or line break
    // is put in quotes and its own quotes are doubled: 12,5 becomes "12,5". Other texts go out
    // trimmed but unquoted.
    auto cell = [](std::string t) {
        t = trimmed(t);
        if (t.find_first_of(",\"\r\n") == std::string::npos) return t;
        std::string q = "\"";
        for (char ch : t)
            q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return q + "\"";
    };
    // The cells appended below must follow this order. Azimuth comes before plunge here, the
    // reverse of axisText.
    std::string row = "AZI,TYPE,QUALITY,REGIME,S1AZ,S1PL,S2AZ,S2PL,S3AZ,S3PL,R,N,SD,LAT,LON\r\n";
    row += (shmax.defined ? number(shmax.azimuth, 2) : std::string()) + "," + type + "," + quality + "," +
           stressMapRegime(a[0].plunge, a[1].plunge, a[2].plunge);
    for (int k = 0; k < 3; ++k)
        row += "," + number(a[k].azimuth, 2) + "," + number(a[k].plunge, 2);
    row += "," + number(R, 3) + "," + std::to_string(n) + "," + sd + "," + cell(header[8]) + "," +
           cell(header[9]) + "\r\n";
    return row;
}

// A catalogue of focal mechanisms as a data file in memory, both nodal planes of each event (the first on an
// odd line): a table of the import (strike or dip direction, dip, rake named in its first row), the meca
// layout (lon lat depth strike dip rake mag, whitespace separated) or the grid layout (x y dip-direction dip
// rake).
void catalogueFile(const std::string& path, const std::string& layout, DataFile& file) {
    ImportOptions options;
    options.fileName = "CATALOG.DAT";
    options.kind = ImportKind::mechanisms;
    ImportResult r;
    if (layout == "table") {
        // A table goes straight to the importer. The other layouts are first rewritten as a
        // comma-separated table with a heading row, so the same import rules apply to them.
        r = importTableFile(path, options);
    } else {
        std::string bytes;
        if (int code = readFileBytes(path, bytes)) throw BadInput{fileErrorText("cannot read", path, code)};
        const bool meca = layout == "meca";
        std::string table = meca ? "strike,dip,rake\n" : "dip direction,dip,rake\n";
        int lineNumber = 0;
        for (const std::string& line : splitLines(bytes)) {
            // Counted before blank and "#" lines are skipped, so the number in an error message is
            // the line of the user's file.
            ++lineNumber;
            std::stringstream in(line);
            std::vector<std::string> cells;
            for (std::string cell; in >> cell;)
                cells.push_back(cell);
            if (cells.empty() || cells[0][0] == '#') continue;
            const size_t needed = meca ? 6 : 5;
            if (cells.size() < needed)
                throw BadInput{path + ": line " + std::to_string(lineNumber) + " has " +
                               std::to_string(cells.size()) + " fields, the " + layout + " layout " +
                               std::to_string(needed) + " or more"};
            // Skips the position columns: three in the meca layout, so cells 3, 4 and 5 are taken,
            // and two in the grid layout, so cells 2, 3 and 4. That is why at least 6 or 5 fields
            // are needed; further ones, such as the magnitude, are ignored.
            const size_t first = meca ? 3 : 2;
            table += cells[first] + "," + cells[first + 1] + "," + cells[first + 2] + "\n";
        }
        r = importTable(table, options);
    }
    if (r.fileError != 0) throw BadInput{fileErrorText("cannot read", path, r.fileError)};
    if (!r.error.empty()) throw BadInput{path + ": " + r.error};
    // One bad row rejects the whole catalogue. The first problem is quoted and the rest are
    // counted: three bad rows give "(and 2 more bad rows)".
    if (!r.problems.empty())
        throw BadInput{path + ": " + problemText(r.problems.front()) +
                       (r.badRows > 1 ? " (and " + std::to_string(r.badRows - 1) + " more bad rows)" : "")};
    if (r.dataLines == 0) throw BadInput{path + ": no focal mechanisms"};
    // The importer delivers the bytes of a data file, parsed here as if read from disk. This is
    // the only step that touches file, so the earlier failures leave it as it was.
    if (dataFileFromBytes(r.bytes, file) != 0) throw BadInput{path + ": not read as focal mechanisms"};
}

// Returns 0 or throws BadInput. With a result the function fills it and returns before anything is
// written to out; the stress-map file comes earlier and is written in both cases.
int batch(const BatchOptions& o, std::ostream& out, BatchResult* result = nullptr) {
    if (o.search != "specified" && o.search != "best")
        throw BadInput{"--search must be \"specified\" or \"best\""};
    // Mode 0 means that none was asked for, and the mode of the settings is used.
    if (o.mode != 0 && (o.mode < 1 || o.mode > 9)) throw BadInput{"--mode must be 1 to 9"};
    if (o.bootstrap < 0) throw BadInput{"--bootstrap must not be negative"};
    std::array<bool, 10> used{};
    // A set named twice only sets its flag again, so its data are not taken twice. No sets at all
    // means all ten.
    for (int s : o.sets) {
        if (s < 0 || s > 9) throw BadInput{"data sets are 0 to 9"};
        used[s] = true;
    }
    if (o.sets.empty()) used.fill(true);

    // a missing settings file leaves the first-start values
    Settings settings = withSettingsFile(firstStartSettings());
    OptimisationOptions options = optionsFromSettings(settings);
    if (o.mode != 0) options.optimisationMode = o.mode;
    // Guards against a settings file with a mode out of range; a mode from the options has already
    // been checked above.
    if (options.optimisationMode < 1 || options.optimisationMode > 9) options.optimisationMode = 5;

    DataFile file;
    if (!o.catalogue.empty()) {
        catalogueFile(o.file, o.catalogue, file);
    } else {
        if (int code = readDataFile(o.file, file))
            throw BadInput{fileErrorText("cannot read data file", o.file, code)};
        if (file.lines.empty() || !isDataFileLine(file.lines[0]))
            throw BadInput{o.file + " is not a data file"};
    }
    // every data line of the file (the screens keep the first 500)
    FaultDataList list;
    buildDataList(file, file.dataLineCount(), used, list);
    // the sets named, or without names every set that holds data
    std::vector<int> setsUsed;
    std::array<int, 10> held = dataSetCounts(file, file.dataLineCount());
    // A set asked for by name must hold data, otherwise the run stops and the message lists the
    // sets that do. Without names, empty sets are simply passed over.
    for (int s : o.sets) {
        if (held[s] > 0) continue;
        std::string holding;
        for (int t = 0; t <= 9; ++t)
            if (held[t] > 0) holding += (holding.empty() ? "" : ", ") + std::to_string(t);
        // built step by step: one long expression trips a false overflow warning of the optimiser
        std::string why = "data set " + std::to_string(s) + " holds no data in " + o.file;
        why += holding.empty() ? std::string(" (no set does)") : " (sets holding data: " + holding + ")";
        throw BadInput{why};
    }
    // Walks the numbers and not o.sets, so the reported sets are in ascending order and without
    // repeats, whatever the order of the request.
    for (int s = 0; s <= 9; ++s)
        if (used[s] && (!o.sets.empty() || held[s] > 0)) setsUsed.push_back(s);
    // Entry i belongs to datum i of list, and the same vectors serve both scorings below, so list
    // must keep its length and order from here on.
    PreparedData vectors = prepareData(list);
    // usable: active, orientations within their ranges, and a defined slip where the mode scores it
    int active = 0, usable = 0;
    // The usable count only decides whether there are enough data; the search still receives the
    // whole list. Out-of-range angles and, depending on the mode, an undefined slip keep an active
    // datum from counting.
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& d = list[i];
        if (!activeDatum(d, options)) continue;
        ++active;
        const bool inRange = d.planeDip >= 0 && d.planeDip <= 90 && d.planeDipDirection >= 0 &&
                             d.planeDipDirection <= 360 && d.linePlunge >= 0 && d.linePlunge <= 90 &&
                             d.lineAzimuth >= 0 && d.lineAzimuth <= 360;
        if (inRange && !undefinedSlip(options.optimisationMode, d.typeCode, vectors.slipVectors[i], 1))
            ++usable;
    }
    if (usable < 4)
        throw BadInput{"only " + std::to_string(usable) + " of the " + std::to_string(active) + " data of " +
                       o.file +
                       " are usable (orientations within range, a slip line and sense where the mode scores "
                       "them): at least 4 are needed"};

    // The start of the tensor table: S1 vertical, S2 east, S3 north, R 0.5, sigma3 0.
    const double ratioS3S1 = 0;
    BestFitTensor found;
    // The prepared form of the data shared by the conversion of the state, the refinement and the
    // resampling, so that all of them work with the same data and options.
    FastData data = fastData(list, vectors, options);
    // The empty first text fills element 0, because the axes are numbered 1 to 3.
    AutomaticState state =
        automaticOptimum(list, vectors, options, automaticStart({"", "90.000", "00.090", "00.000"}, 0.5f, 0));
    found = tensorOfState(state, data, ratioS3S1);
    // Marks the automatic result as a valid tensor before it is handed to bestFit as a starting
    // point; with the "specified" search it is the final result.
    found.found = true;
    if (o.search == "best") {
        // refined from the automatic optimisation's result too, so never worse than it
        found = bestFit(data, ratioS3S1, {found});
        if (!found.found)
            throw BadInput{"no tensor gives the data any weight in mode " +
                           std::to_string(options.optimisationMode)};
    }
    Confidence confidence;
    if (o.bootstrap > 0) confidence = bootstrapConfidence(data, found, ratioS3S1, o.bootstrap, o.seed);
    // A copy, because process clears the orientations of inactive data, while list is needed
    // unchanged for the second scoring, the linear inversion and the returned result.
    FaultDataList scored = list;
    Processed p = process(scored, vectors, options, found, ratioS3S1);
    // the tensor as the tensor table and list hold it: axes in whole degrees, R to 0.001
    BestFitTensor whole = found;
    {
        DirectionCosines axes[4];
        bestFitAxes(found, axes);
        // These pointers lead into whole, so the loop overwrites its axes in place. bestFitAxes
        // numbers the axes from 1, hence k - 1. Each axis is rounded by itself, so the three need
        // not stay exactly perpendicular.
        double* v[3] = {whole.S1, whole.S2, whole.S3};
        for (int k = 1; k <= 3; ++k) {
            float plunge = 0, azimuth = 0;
            readOrientationText(axisText(axes[k]), plunge, azimuth);
            DirectionCosines u = toDirectionCosines(plunge, azimuth);
            v[k - 1][0] = u.x, v[k - 1][1] = u.y, v[k - 1][2] = u.z;
        }
        // whole.F still holds the search value of the unrounded tensor; the function of the
        // rounded one is pw.F, computed next.
        whole.R = rounded(found.R, 3);
    }
    FaultDataList wholeScored = list;
    Processed pw = process(wholeScored, vectors, options, whole, ratioS3S1);
    Axis a[3] = {axisOf(found.S1), axisOf(found.S2), axisOf(found.S3)};
    const Shmax shmax = shmaxOf(found);
    double shmaxLow = 0, shmaxHigh = 0;
    // The limits are passed on with this flag, since they mean something only if resampling ran
    // and shmaxInterval could find them.
    const bool shmaxBounded = o.bootstrap > 0 && shmaxInterval(shmax, confidence, shmaxLow, shmaxHigh);
    if (!o.wsm.empty()) {
        // focal mechanisms (type 6, a blank type taking the line's before) or fault-slip data
        bool focal = list.count() > 0;
        // Type 1 holds until a line names another. Types 6, 0, 6 count as focal mechanisms
        // throughout, while a single line of another type makes the record one of fault-slip data.
        char type = '1';
        for (int i = 1; i <= list.count(); ++i) {
            if (list[i].dataType != 0) type = static_cast<char>('0' + list[i].dataType);
            if (type != '6') focal = false;
        }
        DataFileHeader header;
        headerFromFile(file, header);
        const std::string record = stressMapRecord(focal ? "FMF" : "GFI", trimmed(p.quality.QRw), a, found.R,
                                                   p.n, shmax, confidence, o.bootstrap > 0, header);
        // Tested before the --force option is considered, so even --force cannot replace the input
        // file with the record.
        if (sameFile(o.wsm, o.file)) throw BadInput{o.wsm + " is the data file"};
        if (!o.force && std::filesystem::exists(o.wsm))
            throw BadInput{o.wsm + " exists (--force replaces it)"};
        if (int code = writeFileAtomically(o.wsm, {record}))
            throw BadInput{fileErrorText("cannot write", o.wsm, code)};
    }
    std::string regime = trimmed(p.regime.regimeText);
    // An independent linear inversion of the same data, compared with S1 and R of the result. It
    // only adds a report and a warning; the tensor found above is not changed by it.
    SecondOpinion linear = secondOpinion(list, a[0].plunge, a[0].azimuth, found.R);
    const LinearAxis* la[3] = {&linear.linear.s1, &linear.linear.s2, &linear.linear.s3};
    if (result) {
        BatchResult& r = *result;
        r.sets = setsUsed;
        r.mode = options.optimisationMode;
        r.search = o.search;
        r.n = p.n;
        for (int k = 0; k < 3; ++k)
            r.axes[k] = {static_cast<float>(a[k].plunge), static_cast<float>(a[k].azimuth)};
        r.R = rounded(found.R, 3);
        r.F = p.F;
        r.regime = regime;
        r.QRw = trimmed(p.quality.QRw);
        r.QRt = trimmed(p.quality.QRt);
        r.confidence = o.bootstrap > 0;
        r.samples = confidence.samples;
        // A radius of 0 stands for a cone that was not resolved, not for a perfectly known axis.
        for (int k = 0; k < 3; ++k)
            r.cone[k] = confidence.cone[k].resolved ? static_cast<float>(confidence.cone[k].radius) : 0;
        r.RResolved = confidence.RResolved;
        r.RLow = confidence.RLow, r.RHigh = confidence.RHigh;
        // The list with its orientations intact, not the scored copy. The scores belong to the
        // unrounded tensor and use the same indexes.
        r.list = list;
        r.scores = p.scores;
        r.options = options;
        return 0;
    }

    if (o.json) {
        using nlohmann::ordered_json;
        // The ordered type keeps the keys in the order of insertion, so the order of these
        // statements is the order in the output.
        ordered_json j;
        j["file"] = jsonText(o.file);
        ordered_json sets = ordered_json::array();
        for (int s : setsUsed)
            sets.push_back(s);
        j["sets"] = sets;
        j["mode"] = options.optimisationMode;
        j["search"] = o.search;
        j["n"] = p.n;
        const char* names[3] = {"S1", "S2", "S3"};
        for (int k = 0; k < 3; ++k)
            j[names[k]] = {{"plunge", a[k].plunge}, {"azimuth", a[k].azimuth}};
        j["R"] = rounded(found.R, 3);
        // the unrounded tensor, for recomputing its F exactly: unit vectors east, north, up, pointing down
        auto downward = [](const double v[3]) {
            const double s = v[2] > 0 ? -1 : 1;
            return ordered_json::array({s * v[0] + 0.0, s * v[1] + 0.0, s * v[2] + 0.0});
        };
        j["exact"] = {{"S1", downward(found.S1)},
                      {"S2", downward(found.S2)},
                      {"S3", downward(found.S3)},
                      {"R", found.R}};
        // Three values of the function: the exact tensor scored as in the tensor table, the
        // rounded tensor scored the same way, and the value the search itself reached.
        j["F"] = rounded(p.F, 3);
        j["F_whole_degrees"] = rounded(pw.F, 3);
        j["search_F"] = rounded(found.F, 3);
        j["counts"] = {{"conjugated", p.statistics.count[1]},
                       {"reactivated", p.statistics.count[2]},
                       {"non_activated", p.statistics.count[3]},
                       {"rejected", p.statistics.count[4]},
                       {"undefined_slip", p.undefined}};
        j["SHmax"] = shmaxJson(shmax, shmaxBounded, shmaxLow, shmaxHigh);
        j["regime"] = regime;
        if (!o.wsm.empty()) j["wsm"] = jsonText(o.wsm);
        j["quality"] = {{"QRw", trimmed(p.quality.QRw)}, {"QRt", trimmed(p.quality.QRt)}};
        if (o.bootstrap > 0) j["confidence"] = confidenceJson(confidence);
        // The key is written even without a solution, then as null, so a reader can rely on its
        // presence.
        if (linear.linear.solved) {
            ordered_json l;
            for (int k = 0; k < 3; ++k)
                l[names[k]] = {{"plunge", rounded(la[k]->plunge, 2)},
                               {"azimuth", rounded(la[k]->azimuth, 2)}};
            l["R"] = rounded(linear.linear.R, 3);
            l["S1_angle"] = rounded(linear.s1Angle, 2);
            l["warning"] = linear.warning;
            j["linear"] = l;
        } else {
            j["linear"] = nullptr;
        }
        out << j.dump() << "\n";
        return 0;
    }
    out << "file: " << o.file << "\n";
    out << "sets:";
    for (int s : setsUsed)
        out << " " << s;
    out << "\nmode: " << options.optimisationMode << "   search: " << o.search << "   data used: " << p.n
        << "\n";
    out << "S1: " << axisText(a[0]) << "   S2: " << axisText(a[1]) << "   S3: " << axisText(a[2])
        << "   R: " << number(found.R, 3) << "\n";
    out << "F: " << number(p.F, 3) << "   (search function: " << number(found.F, 3)
        << "; whole degrees: " << number(pw.F, 3) << ")\n";
    out << "conjugated: " << p.statistics.count[1] << "   reactivated: " << p.statistics.count[2]
        << "   non activated: " << p.statistics.count[3] << "   rejected: " << p.statistics.count[4];
    // Shown only when there are such data, because they explain why F rests on fewer data than the
    // count above.
    if (p.undefined > 0) out << "   undefined slip (left out of F): " << p.undefined;
    out << "\n";
    out << shmaxText(shmax, shmaxBounded, shmaxLow, shmaxHigh);
    out << "regime: " << regime << "   QRw: " << trimmed(p.quality.QRw)
        << "   QRt: " << trimmed(p.quality.QRt) << "\n";
    if (linear.linear.solved) {
        out << "linear inversion (" << linear.linear.used << " faults): S1 " << number(la[0]->plunge, 2)
            << "/" << number(la[0]->azimuth, 2) << "   S2 " << number(la[1]->plunge, 2) << "/"
            << number(la[1]->azimuth, 2) << "   S3 " << number(la[2]->plunge, 2) << "/"
            << number(la[2]->azimuth, 2) << "   R " << number(linear.linear.R, 3) << "   S1 "
            << number(linear.s1Angle, 2) << " deg from the result"
            << (linear.warning ? "   WARNING: the two methods disagree" : "") << "\n";
    } else {
        out << "linear inversion: not enough faults with a known sense\n";
    }
    if (!o.wsm.empty()) out << o.wsm << ": stress-map record written\n";
    if (o.bootstrap > 0) out << confidenceText(confidence);
    return 0;
}

} // namespace

// result is filled only after the last check that can throw BadInput, so with code 2 it is as the
// caller passed it. error is set on failure only and is not cleared on success.
int computeBatch(const BatchOptions& options, BatchResult& result, std::string& error) {
    try {
        // A stream without a buffer, needed only to satisfy the parameter: anything written to it
        // would be discarded.
        std::ostream none(nullptr);
        return batch(options, none, &result);
    } catch (const BadInput& e) {
        error = e.message;
        return 2;
    }
}

// All BadInput checks come before the first output, so a rejected run leaves out untouched and
// puts one line on err.
int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return batch(options, out);
    } catch (const BadInput& e) {
        err << "kestra: " << e.message << "\n";
        return 2;
    }
}

// An empty return text means success. The error is returned as text, so callers need not know the
// exception type, which is private to this code.
std::string readCatalogue(const std::string& path, const std::string& layout, DataFile& file) {
    try {
        catalogueFile(path, layout, file);
        return "";
    } catch (const BadInput& e) {
        return e.message;
    }
}
