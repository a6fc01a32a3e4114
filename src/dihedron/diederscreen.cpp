/*
 * Runs the text screen of the method: it takes the options, computes, shows axes, ratio and
 * deviations, and then waits for function keys. The screen object holds one result that the
 * report, the listing and the net all read, and it works directly on the caller's data list and
 * tensor texts. A run goes from the options through execute, which fills the result, to display,
 * which makes the axes orthogonal, derives R and stores the tensor entry. Changed options or
 * weights are marked but not computed until Enter is pressed. The options menu and the report
 * lines are free functions that need no screen object.
 */
#include "dihedron/diederscreen.h"

#include <cmath>
#include <filesystem>

#include "data/codes.h"
#include "data/notations.h"
#include "dihedron/diederfigurehook.h"
#include "geometry/common.h"
#include "graphics/histogramscreen.h"
#include "graphics/stereogramscreen.h"
#include "graphics/stereoplot.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/regime.h"
#include "results/resultsfile.h"
#include "results/resultsscreen.h"
#include "ui/box.h"
#include "ui/editfield.h"
#include "ui/errordialog.h"
#include "ui/help.h"
#include "ui/keywait.h"
#include "ui/menubox.h"
#include "ui/orthodialog.h"

namespace {

// Stays null until a hook is installed; countingNet then answers Ctrl+S with a beep.
DiederFigureHook figureHook = nullptr;

// Printed from row 1, column 1, so the first string is screen row 1. The fixed positions in
// display, showCount and drawFrame depend on this layout: the axes stand on rows 6, 8 and 10, R
// and the deviation on row 13.
const std::vector<std::string> frameRows = {
    "╔═══════════════════════════════════════════════════════════════════════════╗",
    "║   DIEDER PROGRAM         File:              Data:           Weighting:    ║",
    "║  ╔══════╦═══════════════════════════════════════════════════════════════╗ ║",
    "║  ║ axes ║ mean orientations │ orthogonalizedion │ nbr / counting values ║ ║",
    "║  ╠══════╬═══════════════════════════════════════════════════════════════╣ ║",
    "║  ║  S1  ║                   │                   │                       ║ ║",
    "║  ║──────║───────────────────┼───────────────────┼───────────────────────║ ║",
    "║  ║  S2  ║                   │                   │                       ║ ║",
    "║  ║──────║───────────────────┼───────────────────┼───────────────────────║ ║",
    "║  ║  S3  ║                   │                   │                       ║ ║",
    "║  ╚══════╩═══════════════════════════════════════════════════════════════╝ ║",
    "║                                                                           ║",
    "║     R ratio:                   Mean Deviation:                            ║",
    "║                                                                           ║",
    "╚═══════════════════════════════════════════════════════════════════════════╝",
    " <F1=Help> <F2= Orthogonalisation> <F7=Options> <Enter=Execution> <Esc=Exit>",
    " Results: <F4=Set Index>  <F5=Save Info> <F6=Display Deviations>  <F9=Graphics>",
};

std::string rounded(float x, int decimals) {
    return numberItem(roundTo(x, decimals));
}

// "mean +/- spread" of the counting deviation, one decimal each.
std::string deviationText(const DiederResult& r) {
    return rounded(r.meanDeviation, 1) + "+/-" + rounded(r.deviationSpread, 1);
}

// Text placed from a column: blanks up to it, or the text cut there when it already reaches it. The blocks
// are lines of a file; they never break in two.
void placeAt(std::string& line, size_t column, const std::string& item) {
    // Columns count from 1: column 5 on an empty line leaves four blanks before the item. Column 0
    // must not be passed, as the unsigned subtraction would wrap to a huge size.
    line.resize(column - 1, ' ');
    line += item;
}

// Lives for one visit to the screen. The list and the tensor are references, so new weights and
// axis texts reach the caller at once, while the options and the result belong to this object.
struct DiederScreen {
    std::string fileName, areaName;
    FaultDataList& list;
    TensorTexts& tensor;
    Settings settings;
    DiederOptions options;
    DiederResult result;
    CountingGrid grid;
    // Set by the first grid read without error and not cleared again; the ratio and the net are
    // worked out from the grid only when it is true.
    bool gridLoaded = false;
    // False asks the loop in run for a new display, and together with Enter for a new execution.
    bool resultsShown = false;

    DiederScreen(const std::string& name, FaultDataList& l, const std::string& area, TensorTexts& t)
        : fileName(name), areaName(area), list(l), tensor(t) {}

    // Passes the settings through the options menu and copies the outcome to options, which the
    // computation reads.
    void readOptions() {
        settings = withSettingsFile(shared());
        // Replaced before the menu opens, so the menu and the saved settings show the angle the
        // passes really use.
        if (settings.coneAngle == 0) settings.coneAngle = 16.7f;
        diederOptions(settings.weighting, settings.countingDeviation, settings.coneAngle);
        saveSettings(settings);
        options.weighting = settings.weighting;
        options.countingDeviation = settings.countingDeviation;
        options.coneAngle = settings.coneAngle;
    }

    void drawFrame() {
        setColor(0, 7);
        clearScreen();
        printBox(1, 1, frameRows);
        setColor(5, 7);
        locate(2, 34);
        // Clears the field first, since a shorter name would leave old characters behind.
        print(std::string(9, ' '));
        locate(2, 34);
        // A long name keeps its last 12 characters, so the extension stays visible.
        print(fileName.size() > 12 ? fileName.substr(fileName.size() - 12) : fileName);
        locate(2, 74);
        print(options.weighting.substr(0, 1));
        setColor(0, 7);
    }

    void showCount() {
        setColor(5, 7);
        locate(2, 53);
        print("   ");
        locate(2, 53);
        print(numberText(static_cast<float>(usedDataCount(list))));
        setColor(0, 7);
    }

    // The middle text lands on row 21, where execute prints its counter at column 38; the gap in
    // each text must stay at that place.
    void progressBox(const char* middle) {
        setColor(15, 2);
        printBox(20, 20,
                 {" ╔══════════════════════════════╗ ", middle, " ╚══════════════════════════════╝ "});
    }

    // One execution; false when nothing was computed (no usable datum, no grid).
    bool execute() {
        // Stored before the test, so usedCount becomes 0 even when nothing is computed and the
        // other results stay.
        result.usedCount = usedDataCount(list);
        if (result.usedCount == 0) return false;
        // Kept so that the frame under the progress box can be put back, on success as well as
        // after a grid error.
        saveScreen("pictureD.pic");
        progressBox(" ║  Loading grid       of  384  ║ ");
        setColor(1, 2);
        // The grid file is read again at each execution.
        int err = readCountingGrid(grid);
        if (err == 0) {
            locate(21, 38);
            print(numberText(gridDirectionCount));
        }
        setColor(0, 7);
        if (err != 0) {
            showErrorDialog(err);
            // The flag tells a missing grid file from a damaged one, which clears it.
            programState().fileNotOpened = err == errGridMissing;
            restoreScreen("PictureD.pic");
            return false;
        }
        gridLoaded = true;
        // Writes back the angle that runPasses would use for 0, so the report options and the
        // settings saved on Esc agree with the computation.
        if (options.coneAngle == 0) options.coneAngle = 16.7f;
        int shownPass = 0;
        runPasses(list, options, grid, result, [&](int pass, int i) {
            // The callback comes 384 times per pass; the box is drawn only when the pass changes,
            // and the counter alone is overwritten in between.
            if (pass != shownPass) {
                progressBox(pass == 1 ? " ║  Processing         of  384  ║ "
                                      : " ║  Checking           of  384  ║ ");
                shownPass = pass;
            }
            setColor(1, 2);
            locate(21, 38);
            print(numberText(static_cast<float>(i)) + " ");
        });
        // Without counting deviations the vector may still hold its single starting element; zeros
        // fill it up to one value per datum.
        if (static_cast<int>(result.deviation.size()) < list.count() + 1)
            result.deviation.resize(list.count() + 1, 0);
        // The answer is not needed: for a uniform grid the axes stay as they were, and on a first
        // run these are zeros, which display recognises as 00/000.
        extractAxes(grid, result);
        restoreScreen("PictureD.pic");
        setColor(15, 2);
        return true;
    }

    std::string axis(const AxisOrientation& a) const {
        return formatOrientation(0, 0, a.plunge, a.azimuth, shared().outputMode, 2);
    }

    // Turns the result into texts, axes at right angles, the ratio and a stored tensor entry, then
    // prints them. The order matters: orthogonaliseAxes works on the texts, result.orthogonal is
    // read back from them, and estimateRatio needs those axes.
    void display() {
        for (int k = 1; k <= 3; ++k)
            tensor[k] = formatOrientation(0, 0, result.mean[k].plunge, result.mean[k].azimuth, 11, 2);
        // Before any axes were found there is nothing to make perpendicular.
        bool none = tensor[1] == "00/000" && tensor[2] == "00/000" && tensor[3] == "00/000";
        if (!none) orthogonaliseAxes(tensor.data());
        for (int k = 1; k <= 3; ++k)
            readOrientationText(tensor[k], result.orthogonal[k].plunge, result.orthogonal[k].azimuth);
        // F2 can lead here after an execution that failed for want of a grid; the ratio is then
        // left alone.
        if (gridLoaded) estimateRatio(grid, result);
        float R = result.R;
        // Elements 4 to 6 are relative magnitudes for S1, S2 and S3 with S1 at 100 and S3 at 0,
        // and element 7 is their mean: R = 0.6 gives 100, 60, 0 and about 53.33.
        tensor[4] = "100";
        tensor[5] = numberText(roundTo(100 * R, 2));
        tensor[6] = "0";
        tensor[7] = numberText((100 + 100 * R) / 3);
        tensor[8] = "0";
        tensor[9] = numberText(R);
        tensor[10] = "0";
        // Nothing is stored while S1 and S2 are both 00/000, that is before axes were found.
        // Otherwise an entry is handed over at each display, also after F2.
        if (!(tensor[1] == "00/000" && tensor[2] == "00/000")) {
            int code =
                appendTensorEntry(shared().dataDirectory, fileName, "Dieder method", result.usedCount,
                                  list.count(), tensor, result.meanDeviation, result.deviationSpread, "");
            if (code != 0) showErrorDialog(code);
        }
        setColor(5, 7);
        auto blank = [](int row, int column, int width) {
            locate(row, column);
            print(std::string(width, ' '));
        };
        // New values can be shorter than the old ones, so the cells are emptied before printing.
        blank(6, 53, 17);
        blank(10, 53, 17);
        blank(8, 53, 6);
        blank(13, 20, 4);
        blank(13, 50, 15);
        for (int k = 1; k <= 3; ++k) {
            // Axes 1 to 3 go to rows 6, 8 and 10 of the frame.
            int row = 4 + 2 * k;
            locate(row, 18);
            print(axis(result.mean[k]));
            locate(row, 39);
            print(axis(result.orthogonal[k]));
        }
        locate(6, 53);
        // Reads as number of directions, x, value: 12 directions at 8.3 show 12 and 8.
        print(numberItem(static_cast<float>(result.lowCount)) + "x" + rounded(result.lowValue, 0));
        locate(8, 53);
        print(rounded(result.valueAtS2, 0));
        locate(10, 53);
        print(numberItem(static_cast<float>(result.highCount)) + "x" + rounded(result.highValue, 0));
        locate(13, 20);
        print(numberItem(R));
        // With the option off the cell stays blank, so deviations from an earlier run are not
        // shown as current.
        if (options.countingDeviation == "Y") {
            locate(13, 50);
            print(deviationText(result));
        }
        setColor(0, 7);
    }

    // Gives each datum a class from its counting deviation and hands the classes to saveResults.
    // The weights may come back changed and are copied to the list, so the next execution runs
    // with them.
    void setIndex() {
        int n = list.count();
        std::vector<int> lineNumbers(n + 1), classes(n + 1), codes(n + 1);
        std::vector<float> none(n + 1, 0), weights(n + 1);
        for (int j = 1; j <= n; ++j) {
            lineNumbers[j] = list[j].lineNumber;
            // A datum beyond the end of the deviations is taken as 0, which avoids reading past
            // the vector when nothing was computed.
            float d = j < static_cast<int>(result.deviation.size()) ? result.deviation[j] : 0;
            classes[j] = deviationClass(d, result.meanDeviation, result.deviationSpread);
            codes[j] = list[j].typeCode;
            weights[j] = list[j].weight;
        }
        // The weights are passed as a variable and read again afterwards; none fills the columns
        // this method has no values for.
        saveResults(fileName, n, lineNumbers, classes, none, none, none, none, codes, weights, "", "AR");
        for (int j = 1; j <= n; ++j)
            list[j].weight = weights[j];
    }

    // Asks for a comment, then appends the report lines to the information file of this data file
    // and tells the outcome on the bottom row.
    void informationFile() {
        setColor(15, 2);
        printBox(20, 10,
                 {" ╔════════════════════════════════════════════════════════════╗ ",
                  " ║  Comment                                                   ║ ",
                  " ╚════════════════════════════════════════════════════════════╝ "});
        setColor(0, 7);
        const std::string comment = editField({.row = 21, .column = 23, .width = 46, .background = 7}).text;
        setColor(15, 2);
        locate(21, 10);
        // Wipes the typed comment from the box, because the same row now carries the sending
        // message.
        print(cp437(" ║                                                            ║ "));
        std::string path = informationFilePath(shared().dataDirectory, fileName);
        setColor(21, 2);
        locate(21, 23);
        print("    Sending to info file ");
        setColor(0, 3);
        std::string shown = resolveFileName(path);
        // Shows the last 30 characters of a long path, where the file name is.
        print(shown.size() > 30 ? shown.substr(shown.size() - 30) : shown);
        int err =
            appendLines(path, diederInformationLines(comment, list, result, options, shared().outputMode));
        if (err != 0) showErrorDialog(err);
        const std::string name = std::filesystem::path(shown).filename().string();
        noteOnBottomRow(err != 0 ? fileErrorText("cannot write", name, err) : name + ": report appended");
    }

    // Lists the data page by page and overwrites the whole screen; run saves the picture before
    // the call and restores it after.
    void deviationListing() {
        setColor(0, 7);
        resetScrollWindow();
        clearScreen();
        locate(1, 1);
        print(cp437(" Fracture n°"));
        locate(1, 15);
        print(" plane ");
        locate(1, 35);
        print("Counting deviation (%)");
        const std::string rule =
            cp437(" ──────────────────────────────────────────────────────────────────────────────");
        locate(2, 1);
        print(rule);
        locate(23, 1);
        print(rule);
        locate(25, 1);
        print("   <Hit a Key to Continue, X to end>");
        // Only rows 4 to 22 scroll, so the headings above and the key hint below stay in place.
        setScrollWindow(4, 22);
        locate(4, 1);
        const float m = result.meanDeviation, s = result.deviationSpread;
        int onScreen = 0;
        bool ended = false;
        for (int j = 1; j <= list.count() && !ended; ++j) {
            const FaultDatum& d = list[j];
            // The same test as usedDataCount, so the listing covers the data behind the number on
            // the main screen.
            if (d.weight == 0 || d.typeCode == 0 || d.typeCode >= 30) continue;
            float deviation = j < static_cast<int>(result.deviation.size()) ? result.deviation[j] : 0;
            std::string line;
            placeAt(line, 5, numberItem(static_cast<float>(d.lineNumber)));
            placeAt(line, 15,
                    formatOrientation(d.planeDip, d.planeDipDirection, d.linePlunge, d.lineAzimuth,
                                      shared().outputMode, 3) +
                        "  " + textFromCode(static_cast<float>(d.typeCode)));
            placeAt(line, 38, rounded(deviation, 1));
            // The higher limit is tested first, since a value above it is above the lower one too.
            // With mean 30 and spread 8, 47 gets two marks, 40 gets one and 38 none.
            if (deviation > m + 2 * s)
                placeAt(line, 45, "!! > mean deviation + 2 sigma");
            else if (deviation > m + s)
                placeAt(line, 45, "!  > mean deviation + 1 sigma");
            // Cut to 79 characters so that a line does not fill an 80-column row and run on to the
            // next.
            print(line.substr(0, 79), true);
            // A page is 18 data; X ends the loop and any other key goes on to the next page.
            if (++onScreen == 18) {
                onScreen = 0;
                if (waitForKey() == "X") ended = true;
            }
        }
        // A last page that is not full still needs its pause; a full one has already waited inside
        // the loop.
        if (!ended && onScreen > 0) waitForKey();
        resetScrollWindow();
    }

    // F9: the counting values of the grid on a net, with the tensor, the scale, the deviation histogram and
    // the data as the menus choose.
    void countingNet() {
        // Without deviations there is no histogram to offer: its menu line is empty and the
        // highlight starts on the next item.
        const bool deviations = options.countingDeviation == "Y";
        MenuBoxResult symbol =
            menuBox({.colours = {3, 0},
                     .place = {7, 15, 5, 45},
                     .lines = {" Symbol for stress tensor ",
                               deviations ? " <H>: with histogram of counting deviations" : "",
                               " <S>: with counting scale and stress axis  ",
                               " <C>: with counting scale only             ",
                               " <W>: without any symbols                  ", ""},
                     .itemCount = 5,
                     .highlightRow = deviations ? 1 : 2});
        // Leaving either menu returns before graphics mode is entered, so there is nothing to
        // undo.
        if (symbol.escaped() || symbol.chosenText.empty()) return;
        MenuBoxResult planes =
            menuBox({.colours = {7, 0},
                     .place = {8, 17, 3, 34},
                     .lines = {" Plot planes and slip lines ? ", "           <Y>: Yes             ",
                               "           <N>: No              "},
                     .itemCount = 2,
                     .mode = menuModeKeys,
                     .highlightRow = 2});
        if (planes.escaped() || planes.chosenText.empty()) return;
        drawCountingNet(symbol.chosenText, planes.chosenText == "Y");
        // Ctrl+S can be pressed repeatedly while the net stays up; another key leaves the
        // graphics.
        for (;;) {
            if (waitKey() != "\x13") break;
            // Ctrl+S: the figure of what is shown, beside the data file
            if (!figureHook || !gridLoaded) {
                beep();
                continue;
            }
            const std::string& s = symbol.chosenText;
            // Filled from the same choices that drew the net, so the figure matches the screen: H
            // shows axes and histogram, S axes alone. It holds pointers to this screen's own data,
            // so a hook must not keep them beyond the screen's life.
            DiederShown shown{
                &list, &grid, &result, options, s == "H" || s == "S", s == "H", planes.chosenText == "Y"};
            noteOnBottomRow(figureHook(shown));
        }
        leaveGraphics();
    }

    // Draws from the back to the front: net, counting discs, clean surroundings, axes, texts and
    // scale, histogram, and last the data.
    void drawCountingNet(const std::string& symbol, bool withData) {
        constexpr int cx = 420, cy = 252;
        constexpr float R = 160;
        const Settings& s = shared();
        enterGraphics();
        setColor(15, 0);
        locate(2, 27);
        print(areaName.substr(0, 54));
        locate(4, 73);
        print(s.projection.substr(0, 1) + " " + s.hemisphere);
        drawNet(cx, cy, R, 0);
        if (gridLoaded)
            for (const CountingNetPoint& p : countingNetPoints(grid, result))
                plotAxisSymbol("L", cx, cy, R, p.direction.plunge, p.direction.azimuth, 20 + p.symbolClass,
                               14);
        // Discs near the rim spill over it: the outside is painted and cleared back to black.
        drawCircle(cx, cy, R, 15);
        // Both fills stop at colour 15, so the circle must be closed in that colour first. The
        // inset, scale and legend are drawn afterwards, because the clearing fill would wipe what
        // they put outside the net.
        floodFill(10, 10, 14, 15);
        floodFill(10, 10, 0, 15);
        const bool tensorShown = symbol == "H" || symbol == "S";
        const AxisOrientation* axes = result.orthogonal;
        if (tensorShown) {
            for (int k = 1; k <= 3; ++k) {
                // A black symbol goes under each white one, so the axis stands out from the discs
                // around it.
                plotAxisSymbol("L", cx, cy, R, axes[k].plunge, axes[k].azimuth, 30, 0);
                plotAxisSymbol("L", cx, cy, R, axes[k].plunge, axes[k].azimuth, 6 + k, 15);
            }
            const StressRegime regime =
                stressRegime(axes[1].plunge, axes[2].plunge, axes[3].plunge, result.R);
            // The inset needs the value returned here, so the stresses on the net are drawn first.
            const float vertical = drawHorizontalStresses(cx, cy, R, axes[1].azimuth, axes[2].azimuth,
                                                          axes[3].azimuth, regime.symbolS1, regime.symbolS2,
                                                          regime.symbolS3, 10, regime.regimeIndex);
            drawStressInset(120, 93, 70, axes[1].azimuth, axes[2].azimuth, axes[3].azimuth, regime.symbolS1,
                            regime.symbolS2, regime.symbolS3, regime.regimeIndex, vertical);
            setColor(15, 0);
            auto line = [&](int k) {
                return formatOrientation(0, 0, axes[k].plunge, axes[k].azimuth, s.outputMode, 2);
            };
            locate(12, 1);
            // The extremes are rounded down on the net, while the text screen rounds to the
            // nearest whole: 7.8 appears as 7 here and as 8 there.
            print("    S1: " + line(1) + ":" + numberItem(static_cast<float>(result.lowCount)) + "x" +
                  numberItem(std::floor(result.lowValue)));
            locate(13, 1);
            print("    S2: " + line(2));
            locate(14, 1);
            print("    S3: " + line(3) + ":" + numberItem(static_cast<float>(result.highCount)) + "x" +
                  numberItem(std::floor(result.highValue)));
            locate(15, 1);
            // The mean and spread join R only when the deviations are switched on.
            if (options.countingDeviation != "Y")
                print(" R     :" + numberItem(result.R));
            else
                print(cp437(" R, CD%:") + numberItem(result.R) +
                      numberItem(roundTo(result.meanDeviation, 1)) + cp437("±") +
                      numberText(roundTo(result.deviationSpread, 1)));
            locate(16, 2);
            print(regime.regimeText);
            for (int k = 1; k <= 3; ++k)
                plotAxisSymbol("L", 15, 166 + 16 * k, R, 90, 0, 6 + k, 14);
        }
        setColor(15, 0);
        if (options.weighting == "Y") {
            locate(3, 73);
            print("weighed");
        }
        locate(5, 74);
        print("n =" + numberItem(static_cast<float>(result.usedCount)));
        // H leaves the scale out and gets the histogram instead; W gets neither.
        if (symbol == "S" || symbol == "C") {
            static const char* const labels[12] = {"0%",     "1-10%",  "10-20%", "20-30%", "30-40%", "40-50%",
                                                   "50-60%", "60-70%", "70-80%", "80-90%", "90-99",  "100%"};
            for (int k = 0; k <= 11; ++k) {
                locate(17 + k, 6);
                print(labels[k]);
                // Symbols go down 16 pixels as the labels go down one text row: k = 0 stands at
                // 262 beside row 17, k = 11 at 438 beside row 28.
                plotAxisSymbol("L", 15, 16 * (k + 13) + 54, R, 90, 0, 20 + k, 14);
            }
        }
        if (symbol == "H") {
            const int n = list.count();
            std::vector<float> values(n + 1, 0), weights(n + 1, 0);
            for (int j = 1; j <= n; ++j) {
                // Missing deviations count as 0, as in setIndex and deviationListing.
                values[j] = j < static_cast<int>(result.deviation.size()) ? result.deviation[j] : 0;
                weights[j] = list[j].weight;
            }
            drawHistogram(n, values, weights, 2);
        }
        if (withData)
            for (int j = 1; j <= list.count(); ++j) {
                const FaultDatum& d = list[j];
                // the data the passes took: a datum of weight 0 was left out of the counting
                if (d.weight == 0 || d.typeCode == 0 || d.typeCode >= 30) continue;
                plotDatum(d.planeDip, d.planeDipDirection, d.linePlunge, d.lineAzimuth, d.typeCode, cx, cy, R,
                          13, 3);
            }
    }

    // The outer loop computes and displays; the inner one handles keys that need neither and is
    // left on Enter or F2. Enter computes again only if resultsShown was cleared before, by F4 or
    // F7.
    void run() {
        readOptions();
        drawFrame();
        // Starts as if Enter had been pressed, so the first computation runs without waiting for a
        // key.
        int pending = keyEnter;
        for (;;) {
            if (!resultsShown && pending == keyEnter) {
                showCount();
                // Without data or grid nothing new is shown; the screen keeps what it showed.
                if (!execute()) resultsShown = true;
            }
            if (!resultsShown) {
                display();
                resultsShown = true;
            }
            for (;;) {
                // A field of width 0 takes no text and serves to wait for a key.
                const int key = editField({.row = 2,
                                           .column = 22,
                                           .width = 0,
                                           .background = 7,
                                           .noBrackets = true,
                                           .characters = FieldCharacters::figures})
                                    .keyCode;
                pending = key;
                // Help, menus, listing and net draw over the screen, so it is saved before each
                // key's action and restored after it. Enter needs neither.
                if (key != keyEnter) saveScreen("pictureD.pic");
                switch (key) {
                case keyF1:
                    helpViewer("Dieder.txt", 0);
                    break;
                case keyF2:
                    // Drops the S2 that was found, so display passes orthogonaliseAxes S1 and S3
                    // with 00/000 between them. The grid is not counted again, because pending is
                    // F2 and not Enter.
                    tensor[2] = "";
                    result.mean[2] = AxisOrientation{};
                    resultsShown = false;
                    break;
                case keyF4:
                    // The new weights are in the list now, but the figures on the screen still
                    // belong to the old ones until Enter.
                    setIndex();
                    resultsShown = false;
                    break;
                case keyF5:
                    informationFile();
                    break;
                case keyF6:
                    deviationListing();
                    break;
                case keyF7:
                    readOptions();
                    resultsShown = false;
                    break;
                case keyF9:
                    countingNet();
                    break;
                default:
                    break;
                }
                if (key != keyEnter) restoreScreen("PictureD.pic");
                // The restored picture shows the old weighting letter, so the new one is printed
                // after the restore.
                if (key == keyF7) {
                    setColor(5, 7);
                    locate(2, 74);
                    print(options.weighting.substr(0, 1));
                    setColor(0, 7);
                }
                if (key == keyEsc) {
                    // Starts from the settings as they are now and replaces only this method's
                    // three values, so the others are not overwritten with older ones.
                    Settings s = withSettingsFile(shared());
                    s.weighting = options.weighting;
                    s.countingDeviation = options.countingDeviation;
                    s.coneAngle = options.coneAngle;
                    saveSettings(s);
                    return;
                }
                if (key == keyEnter || key == keyF2) break;
            }
        }
    }
};

} // namespace

void setDiederFigureHook(DiederFigureHook hook) {
    figureHook = hook;
}

// Works directly on the three variables passed in: each choice takes effect at once, and Esc or X
// closes the menu without taking earlier changes back.
void diederOptions(std::string& weighting, std::string& countingDeviation, float& coneAngle) {
    MenuBoxOptions menu{.colours = {3, 15}, .place = {5, 15, 7, 40}, .itemCount = 7};
    // Remembers the row of the last yes/no answer, which becomes the starting row of the next such
    // box unless its option is N.
    int yesNoRow = 1;
    for (;;) {
        // Built anew on each turn, so the lines show the values just changed.
        menu.lines = {
            " Dieder programm : Options ",
            " e<X>it                          ",
            " <M>ore about Dieder ",
            " Use <P>reset values ",
            " ----------------------------------------",
            " <W>eighting                  : " + weighting,
            " Counting <D>eviation         : " + countingDeviation,
            " <C>one angle                 :" + signedNumberText(coneAngle),
        };
        MenuBoxResult chosen = menuBoxAgain(menu);
        const std::string& key = chosen.chosenText;
        if (chosen.escaped() || key == "X") return;
        // Taken with the menu on the screen, so that restoring removes the smaller box or the help
        // and leaves the menu.
        saveScreen("pictureO.pic");
        auto yesNo = [&](int top, const char* title, std::string& option) {
            std::vector<std::string> box = {title, "        <Y>: Yes          ",
                                            "        <N>: No           "};
            MenuBoxResult answer = menuBox({.colours = {3, 0},
                                            .place = {top, 35, 3, 28},
                                            .lines = box,
                                            .itemCount = 2,
                                            .highlightRow = option == "N" ? 2 : yesNoRow});
            yesNoRow = answer.highlightRow;
            // Esc keeps the option as it was, and nothing but Y or N can get into it.
            if (!answer.escaped() && (answer.chosenText == "Y" || answer.chosenText == "N"))
                option = answer.chosenText;
        };
        if (key == "W") {
            yesNo(7, " data weighting ? ", weighting);
        } else if (key == "D") {
            yesNo(8, " Counting Deviation? ", countingDeviation);
        } else if (key == "C") {
            std::vector<std::string> box = {"", "Cone angle for C and T joints ", "and stylolithe peaks : "};
            numberInputBox(2, 0, 8, 30, 2, 30, box, coneAngle);
        } else if (key == "M") {
            helpViewer("dieder.txt", 0);
        } else if (key == "P") {
            // The presets equal the defaults of DiederOptions; changing one place calls for the
            // other.
            coneAngle = 15;
            weighting = "Y";
            countingDeviation = "Y";
        }
        restoreScreen("PictureO.pic");
    }
}

// Builds the report as plain lines without touching screen or files; informationFile appends them.
// The result must already hold the orthogonal axes and R, which display works out.
std::vector<std::string> diederInformationLines(const std::string& comment, const FaultDataList& list,
                                                const DiederResult& result, const DiederOptions& options,
                                                float outputMode) {
    auto axis = [&](const AxisOrientation& a) {
        return formatOrientation(0, 0, a.plunge, a.azimuth, outputMode, 2);
    };
    std::vector<std::string> lines;
    lines.push_back(std::string(74, '*'));
    lines.push_back(" " + comment);
    lines.push_back(" Superposition of Compressional and extentional dieders (DIEDER method)");
    lines.push_back("");
    lines.push_back(numberItem(static_cast<float>(result.usedCount)) + "faults analysed : ");
    std::string row;
    int onRow = 0;
    for (int j = 1; j <= list.count(); ++j) {
        const FaultDatum& d = list[j];
        // The same test as usedDataCount, so the numbers listed match the count above them as long
        // as the weights have not changed since the execution.
        if (d.typeCode == 0 || d.typeCode >= 30 || d.weight == 0) continue;
        // The first number starts at column 1 and the following ones at 5, 10 and so on; the
        // fifteenth starts at 70, which keeps the row within the width of the rules.
        placeAt(row, onRow == 0 ? 1 : 5 * onRow, numberItem(static_cast<float>(d.lineNumber)));
        if (++onRow == 15) {
            lines.push_back(row);
            row.clear();
            onRow = 0;
        }
    }
    // Writes the last row when it is not full; a full one was added in the loop.
    if (onRow > 0) lines.push_back(row);
    lines.push_back("");
    lines.push_back(" axes | mean orientations | orthogonalization | extreme values");
    lines.push_back(std::string(75, '-'));
    auto axisLine = [&](const char* label, int k) {
        std::string line = std::string(label) + "  " + axis(result.mean[k]);
        // Columns 27 and 47 stand under the bars of the heading line, so a change in the heading
        // must be followed here.
        placeAt(line, 27, "|  " + axis(result.orthogonal[k]));
        placeAt(line, 47, "|  ");
        return line;
    };
    std::string s1 = axisLine("  s1  |", 1);
    // The extreme goes in as stored, unlike on the screen, where it is rounded to a whole number.
    s1 += numberItem(static_cast<float>(result.lowCount)) + "x" + numberItem(result.lowValue);
    placeAt(s1, 65, " (00= compr.)");
    lines.push_back(s1);
    lines.push_back(axisLine("  s2  |", 2));
    std::string s3 = axisLine("  s3  |", 3);
    s3 += numberItem(static_cast<float>(result.highCount)) + "x" + numberItem(result.highValue);
    placeAt(s3, 65, " (100= ext.)");
    lines.push_back(s3);
    std::string r = "  R   |  ";
    placeAt(r, 27, "|  " + numberItem(result.R));
    lines.push_back(r);
    // Left out when the option is off, since the deviations in the result may then be missing or
    // come from an earlier run.
    if (options.countingDeviation == "Y") {
        std::string d = "  Deviation %";
        placeAt(d, 27, "|  " + deviationText(result) + "(= mean counting deviation)");
        lines.push_back(d);
    }
    return lines;
}

void diederProgram(const std::string& fileName, FaultDataList& list, int initialDataCount,
                   const std::string& areaName, TensorTexts& tensorTexts) {
    (void)initialDataCount; // the method ranks no quality
    // The screen object keeps references to list and tensorTexts, so after run returns the caller
    // holds the last axes and the weights set with F4.
    DiederScreen screen(fileName, list, areaName, tensorTexts);
    screen.run();
}
