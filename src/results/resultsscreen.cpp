/*
 * Leads the user through saving results and hands the writing itself to writeResultsFile. Index
 * modes ask for one character per class and update the data file; "C" and "R" ask for a target
 * file and for leave to replace it. The shared settings hold the current data directory, which the
 * file dialog may change and which is put back straight after. Each dialog is enclosed by saving
 * and restoring the screen, and the colours found on entry are set again on the way out. Weights
 * change last, once the write has succeeded.
 */
#include "results/resultsscreen.h"

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/resultsfile.h"
#include "ui/box.h"
#include "ui/editfield.h"
#include "ui/errordialog.h"
#include "ui/filedialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {

// Draws the values at row 8 + k, column 55, the place where classValuesDialog redraws them after
// editing, so the two must move together.
void drawClassDialog(const std::string& mode, const std::array<std::string, 5>& values) {
    setColor(0, 3);
    std::vector<std::string> rows = {"╔═══════════ Set current index to fault class ════════════╗"};
    rows.insert(rows.end(), 7, "║                                                         ║██");
    rows.insert(rows.end(), {"║─────────────────────────────────────────────────────────║██",
                             "║                <Esc>=Exit   <Enter>=Ack                 ║██",
                             "╚═════════════════════════════════════════════════════════╝██"});
    printShadowedBox(6, 5, rows);
    locate(8, 11);
    print(" Fault class / current index (0-9,X)");
    int set = resultsLabelSet(mode);
    for (int k = 1; k <= 4; ++k) {
        locate(8 + k, 11);
        print(resultsClassLabel(set, k));
        setColor(5, 3);
        locate(8 + k, 55);
        print(values[k].empty() ? " " : values[k]);
        setColor(0, 3);
    }
}

// The progress box of the writer, with the two names.
void drawProgressBox(const std::string& dataName, const std::string& targetName) {
    showProgressBox({"  Loading:", "  Saving :"});
    // Keeps the last 12 characters: printed from column 35 they end at column 46, clear of the
    // counters at column 48.
    auto fit = [](const std::string& s) { return s.size() > 12 ? s.substr(s.size() - 12) : s; };
    locate(12, 35);
    print(fit(dataName));
    locate(13, 35);
    print(fit(targetName));
}

void sameNameBox() {
    saveScreen("pictureK.pic");
    showSameNameBox();
    restoreScreen("PictureK.pic");
}

} // namespace

void showProgressBox(const std::vector<std::string>& labels) {
    std::vector<std::string> rows = {boxRule("╔", "═", "╗", "", 31)};
    for (const std::string& label : labels)
        rows.push_back(boxRow(label, 31));
    rows.push_back(boxRule("╚", "═", "╝", "", 31));
    // The frame starts at row 11, so the first label falls on row 12 and the second on row 13,
    // where the callers print names and counts.
    setColor(11, 5);
    printBox(11, 20, rows);
}

void showSameNameBox() {
    // The box is only shown: whatever key closes it, nothing is saved.
    static_cast<void>(menuBox(
        {.colours = {4, 15},
         .place = {9, 20, 2, 45},
         .lines = {" Same name as the original DATA file ! ", "  <N>: No saving                           ",
                   "  You must save results on a different file !"},
         .itemCount = 2,
         .mode = menuModeKeys}));
}

// Edits one class at a time in a loop; the arrow keys move between the four and wrap round, and
// any other key that ends a field without closing the dialog reopens the same one.
void classValuesDialog(const std::string& mode, std::array<std::string, 5>& values) {
    drawClassDialog(mode, values);
    int k = 1;
    for (;;) {
        const EditFieldResult edited = editField({.row = 8 + k,
                                                  .column = 54,
                                                  .width = 1,
                                                  .background = 3,
                                                  .text = values[k],
                                                  .arrow = true,
                                                  .upperCase = true});
        const int key = edited.keyCode;
        // May leave an empty string, which the writer treats like "X": the lines of that class
        // stay unchanged.
        values[k] = edited.text.substr(0, 1);
        // The finished field: the value in its colour, the marker gone.
        setColor(0, 3);
        locate(8 + k, 54);
        print("   ");
        locate(8 + k, 57);
        print("   ");
        setColor(5, 3);
        locate(8 + k, 55);
        print(values[k].empty() ? " " : values[k]);
        // Both keys close the dialog with the values as they stand, and the caller gets no sign of
        // which one it was.
        if (key == keyEnter || key == keyEsc) break;
        if (key == keyUp) k = k == 1 ? 4 : k - 1;
        if (key == keyDown) k = k == 4 ? 1 : k + 1;
    }
}

void saveResults(const std::string& fileName, int count, const std::vector<int>& lineNumbers,
                 const std::vector<int>& classes, const std::vector<float>& values1,
                 const std::vector<float>& values2, const std::vector<float>& values3,
                 const std::vector<float>& values4, const std::vector<int>& typeCodes,
                 std::vector<float>& weights, const std::string& note, const std::string& mode) {
    if (mode.empty()) return;
    const int oldFg = currentForeground(), oldBg = currentBackground();
    Settings& s = shared();
    // A copy, not a reference, because selectFile can change the setting and the old folder must
    // still be known to restore it.
    const std::string dataDirectory = s.dataDirectory;
    const std::string dataPath = dataDirectory + fileName;
    const bool indexMode = isIndexMode(mode);
    // An unknown mode stops here, before any dialog is shown or colour changed.
    if (!indexMode && mode != "C" && mode != "R") return;

    ResultsRequest request;
    request.mode = mode;
    request.count = count;
    request.lineNumbers = lineNumbers;
    request.classes = classes;
    request.values1 = values1;
    request.values2 = values2;
    request.values3 = values3;
    request.values4 = values4;
    request.typeCodes = typeCodes;
    request.note = note;

    std::string targetDirectory = dataDirectory;
    // An index mode takes the file name whole, since resultsTargetName would shorten a long one
    // and point to another file.
    std::string targetName = indexMode ? fileName : resultsTargetName(fileName, mode);
    if (!indexMode) {
        for (;;) {
            int status = 14;
            // On a further round this proposes the name just refused, so the user can correct it
            // rather than start afresh.
            std::string chosen = targetName;
            saveScreen("pictureK.pic");
            selectFile(chosen, " Save RESULTS to file ", status);
            restoreScreen("PictureK.pic");
            // The chosen folder must be picked up before the next statement puts the data folder
            // back.
            targetDirectory = s.dataDirectory;
            // The data file stays the current one, whatever folder the results go to.
            s.dataDirectory = dataDirectory;
            // Leaving the dialog by another key, or with a blank name, ends the save with nothing
            // written.
            if (status != keyEnter || rightTrim(chosen).empty()) {
                setColor(oldFg, oldBg);
                return;
            }
            targetName = rightTrim(chosen);
            // A results file of the data file's own name would replace the field data by results alone.
            // Compared as files, not as names: "./DIGNE.DAT" or a link is the data file too.
            if (sameFile(targetDirectory + targetName, dataPath)) {
                sameNameBox();
                continue;
            }
            break;
        }
    } else {
        saveScreen("pictureK.pic");
        classValuesDialog(mode, request.classValues);
        restoreScreen("PictureK.pic");
    }
    request.targetName = targetName;
    const std::string targetPath = targetDirectory + targetName;

    // Its contents are not used: reading here reports an unreadable data file before the user is
    // asked about replacing the target. writeResultsFile reads the file again.
    DataFile probe;
    if (int err = readDataFile(dataPath, probe)) {
        showErrorDialog(err);
        noteOnBottomRow(fileErrorText("cannot read", fileName, err) + ": nothing written");
        setColor(oldFg, oldBg);
        return;
    }
    // Index modes skip the question, as updating the existing data file is their purpose.
    if (!indexMode) {
        std::string answer = confirmReplace(targetDirectory, targetName);
        if (answer != "Y") {
            setColor(oldFg, oldBg);
            return;
        }
    }
    saveScreen("pictureK.pic");
    drawProgressBox(fileName, targetName);
    int dataLines = 0, selectedLines = 0, setLines = 0;
    // Runs once for each data line while the new contents are built, before the file is written,
    // so the counts say nothing about success until err is known.
    int err = writeResultsFile(request, dataPath, targetPath, [&](int line, int datum) {
        dataLines = line;
        if (datum != 0) {
            ++selectedLines;
            // The bounds test covers a classes array shorter than the selection; class 0 then
            // counts as not set.
            const int k = datum < static_cast<int>(classes.size()) ? classes[datum] : 0;
            if (k >= 1 && k <= 4 && request.classValues[k] != "X") ++setLines;
        }
        setColor(11, 5);
        locate(12, 48);
        print(numberItem(static_cast<float>(line)));
        // The lower counter moves on selected lines alone, so it shows the last datum matched
        // while the upper one follows the lines.
        if (datum != 0) {
            locate(13, 48);
            print(numberItem(static_cast<float>(datum)));
        }
    });
    // These messages do no file work; the replacement is already complete when writeResultsFile
    // returns 0.
    if (!err && indexMode) {
        setColor(11, 5);
        locate(12, 24);
        print("Deleting:  " + fileName);
        locate(13, 24);
        print("Renaming .TMP to " + fileName);
    }
    // The progress box goes before the error dialog or the closing note is shown.
    restoreScreen("PictureK.pic");
    if (err) {
        showErrorDialog(err);
        noteOnBottomRow(fileErrorText("cannot write", targetName, err));
    } else {
        // Waiting for success keeps the weights in memory in step with the file: after a failed
        // write they are unchanged. For "C" and "R" the call does nothing.
        zeroClassWeights(request, weights);
        // Hides the parameter of the same name. "R" reports the selected lines, since it writes no
        // others, while "C" reports all data lines: 40 lines with 12 selected give 12 and 40.
        const auto count = [](int n) { return std::to_string(n) + " data line" + (n == 1 ? "" : "s"); };
        if (indexMode)
            noteOnBottomRow(targetName + ": " + (mode[0] == 'B' ? "result" : "current") + " index set on " +
                            std::to_string(setLines) + " of " + count(selectedLines));
        else
            noteOnBottomRow(targetName + " written (" + count(mode == "R" ? selectedLines : dataLines) + ")");
    }
    setColor(oldFg, oldBg);
}
