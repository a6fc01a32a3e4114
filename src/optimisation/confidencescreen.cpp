/*
 * Shows how well the data fix the tensor in the edit fields. The tensor is refined to the nearby
 * best fit, that fit is bootstrapped, and its cones and intervals go into a box from which the
 * same results can be appended to the information file as a report. The plot of the last run is
 * kept in a single slot with the axis texts it was started from, and confidenceForTensor gives it
 * out while those texts still match.
 */
#include "optimisation/confidencescreen.h"

#include "inversion/shmax.h"

#include <cstdio>
#include <filesystem>

#include "data/notations.h"
#include "geometry/common.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/search.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "ui/box.h"
#include "ui/errordialog.h"

namespace {

// The texts are the key to the plot. There is one slot, so each successful run replaces the one
// before.
struct Remembered {
    std::string texts[3];
    ConfidencePlot plot;
    bool valid = false;
};
// The static is built at the first call and lives until the program ends, which is what lets a
// pointer to its plot be handed out.
Remembered& remembered() {
    static Remembered r;
    return r;
}

std::string fixed(double x, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return buf;
}

std::string axisWords(const double v[3]) {
    double plunge, azimuth;
    axisOrientation(v, plunge, azimuth);
    return fixed(plunge, 2) + "/" + fixed(azimuth, 2);
}

// Also cuts a text longer than n. It counts bytes, and a degree sign takes two in UTF-8, so a text
// holding one comes out a column narrower.
std::string padded(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

} // namespace

// "SHmax 107.6°     105.4 - 110.3": the azimuth of the largest horizontal stress and its 95% interval.
std::string shmaxWords(const BestFitTensor& fit, const Confidence& c) {
    // An undefined azimuth has no interval to ask for, so this case leaves first.
    const Shmax s = shmaxOf(fit);
    if (!s.defined) return "SHmax undefined (horizontal stresses alike)";
    // Filled by shmaxInterval in the condition below, which is evaluated before the branch that
    // prints them.
    double lo = 0, hi = 0;
    return "SHmax " + padded(fixed(s.azimuth, 1) + "°", 13) +
           (shmaxInterval(s, c, lo, hi) ? fixed(lo, 1) + " - " + fixed(hi, 1) : "not resolved");
}

// Used by both the box and the report, so the two carry the same warnings.
std::vector<std::string> confidenceWarnings(const Confidence& c) {
    std::vector<std::string> lines;
    if (c.fewDistinct) lines.push_back("Fewer than 6 distinct data in the resamples");
    if (c.senseUnknown) lines.push_back("Sense unknown for all data: S1, S3 may swap");
    return lines;
}

std::vector<std::string> confidenceReport(int mode, const BestFitTensor& fit, const Confidence& c) {
    std::vector<std::string> lines;
    lines.push_back("Best fit and its 95% confidence: mode " + numberItem(static_cast<float>(mode)));
    lines.push_back("");
    // The sample count and the seed are written down because the resamples are drawn from them:
    // the same data, tensor and seed give the same cones.
    lines.push_back(" bootstrap of" + numberItem(static_cast<float>(c.samples)) + "resamples, seed" +
                    numberItem(static_cast<float>(c.seed)));
    const char* names[3] = {"S1", "S2", "S3"};
    const double* axes[3] = {fit.S1, fit.S2, fit.S3};
    // names, axes and cone share one order, S1 to S3. The axis is printed even when its cone is
    // not resolved, since it comes from the fit and not from the resamples.
    for (int k = 0; k < 3; ++k)
        lines.push_back(
            std::string(" ") + names[k] + " " + padded(axisWords(axes[k]), 14) +
            (c.cone[k].resolved ? "cone " + fixed(c.cone[k].radius, 2) + " degrees" : "not resolved"));
    lines.push_back(
        " R  " + padded(fixed(fit.R, 3), 14) +
        (c.RResolved ? "interval " + fixed(c.RLow, 3) + " - " + fixed(c.RHigh, 3) : "not resolved"));
    lines.push_back(" F  " + fixed(fit.F, 3));
    lines.push_back(" " + shmaxWords(fit, c));
    for (const std::string& w : confidenceWarnings(c))
        lines.push_back(" " + w);
    return lines;
}

// Both ways out restore the screen saved at the start; a new early return has to do the same.
void showConfidence(const FaultDataList& list, const PreparedData& vectors,
                    const OptimisationOptions& options, const TensorTexts& fields,
                    const std::string& dataFileName) {
    saveScreen("picture.pic");
    setColor(15, 2);
    const int top = 8, left = 16;
    const size_t inner = 45; // columns between the frame's sides
    auto framed = [&](const std::string& content) { return boxRow(" " + content, inner); };
    const std::string bottom = boxRule("╚", "═", "╝", "", inner);
    // Printed before the work starts, as the resampling runs to its end before anything else is
    // drawn. Later boxes begin at top + 1 and so keep this title row.
    printBox(top, left,
             {boxRule("╔", "═", "╗", "═ Best fit: 95% confidence ", inner), framed("Resampling the data ..."),
              bottom});
    BestFitTensor start;
    DirectionCosines axes[4];
    for (int k = 1; k <= 3; ++k) {
        float plunge = 0, azimuth = 0;
        readOrientationText(trim(fields[k]), plunge, azimuth);
        axes[k] = toDirectionCosines(plunge, azimuth);
    }
    // Moves the axes from places 1 to 3 to the tensor's S1 to S3, writing through the pointers.
    double* v[3] = {start.S1, start.S2, start.S3};
    for (int k = 0; k < 3; ++k)
        v[k][0] = axes[k + 1].x, v[k][1] = axes[k + 1].y, v[k][2] = axes[k + 1].z;
    start.R = textValue(fields[9]);
    double ratio = textValue(fields[10]);
    // Uses the best fit's own rules, the default of fastData, so F here is on the same footing as
    // in the optimisation's best-fit step.
    FastData data = fastData(list, vectors, options);
    // the best fit near the tableau's tensor, then each resample refined from it
    BestFitTensor fit = refineBestFit(data, start, ratio);
    // Leaves before the slot is touched, so a failed run keeps the earlier plot.
    if (!fit.found) {
        printBox(top + 1, left,
                 {framed("No datum counts for this tensor"), framed("Press a key to continue"), bottom});
        waitKey();
        restoreScreen("picture.pic");
        return;
    }
    Confidence c = bootstrapConfidence(data, fit, ratio, confidenceSamples, confidenceSeed);
    Remembered& r = remembered();
    // The key is the text as it stands in the fields, not the refined axes the cones are centred
    // on, because a later lookup has only the field texts to offer.
    for (int k = 0; k < 3; ++k)
        r.texts[k] = fields[k + 1];
    r.plot = confidencePlot(c);
    r.valid = true;

    const char* names[3] = {"S1", "S2", "S3"};
    const double* fitAxes[3] = {fit.S1, fit.S2, fit.S3};
    // The box grows with the warnings: nine rows without any, eleven with both, so from row 9 it
    // ends on row 17 to 19.
    std::vector<std::string> rows;
    for (int k = 0; k < 3; ++k)
        rows.push_back(
            framed(std::string(names[k]) + "  " + padded(axisWords(fitAxes[k]), 14) +
                   (c.cone[k].resolved ? "cone " + fixed(c.cone[k].radius, 2) + "°" : "not resolved")));
    rows.push_back(framed("R   " + padded(fixed(fit.R, 3), 14) +
                          (c.RResolved ? fixed(c.RLow, 3) + " - " + fixed(c.RHigh, 3) : "not resolved")));
    rows.push_back(framed("F   " + padded(fixed(fit.F, 3), 14) + std::to_string(c.samples) + " resamples"));
    rows.push_back(framed(shmaxWords(fit, c)));
    for (const std::string& w : confidenceWarnings(c))
        rows.push_back(framed(w));
    rows.push_back(boxRule("╟", "─", "╢", "", inner));
    rows.push_back(framed("<S> Save to Info file    other key: back"));
    rows.push_back(bottom);
    printBox(top + 1, left, rows);
    int key = keyNumberUpper(waitKey());
    if (key == 'S') {
        std::string path = resolveFileName(informationFileName(shared().dataDirectory, dataFileName));
        // A code of 0 means the lines were written; any other value brings up the error dialog and
        // changes the note on the bottom row.
        int code = appendLines(path, confidenceReport(options.optimisationMode, fit, c));
        if (code != 0) showErrorDialog(code);
        const std::string shown = std::filesystem::path(path).filename().string();
        noteOnBottomRow(code != 0 ? fileErrorText("cannot write", shown, code)
                                  : shown + ": confidence appended");
    }
    restoreScreen("picture.pic");
}

// The pointer leads into the single slot: the next successful showConfidence changes what it
// points to, so take what is needed before then.
const ConfidencePlot* confidenceForTensor(const std::string& s1, const std::string& s2,
                                          const std::string& s3) {
    const Remembered& r = remembered();
    // The texts are compared character by character, so 5/20 and 05/020 count as different axes
    // even though they mean the same direction.
    if (!r.valid || r.texts[0] != s1 || r.texts[1] != s2 || r.texts[2] != s3) return nullptr;
    return &r.plot;
}
