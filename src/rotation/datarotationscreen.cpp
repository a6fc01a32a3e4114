/*
 * Runs a three-field rotation dialog: typed texts become an axis, an angle and a reference plane,
 * and the data are turned about that axis. rotationProgram copies the fault list into a
 * RotationState once, then loops over an edit field and the key that ended it until Esc. Each pass
 * stores the edited text before acting on the key, so Enter, F4 and F6 work with what is on the
 * screen. The listing shows the last rotation computed, while saving computes a new one. The
 * drawing helpers depend on fixed screen rows and columns, which must agree with the frame.
 */
#include "rotation/datarotationscreen.h"

#include "data/codes.h"
#include "data/notations.h"
#include "geometry/common.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/resultsscreen.h"
#include "ui/box.h"
#include "ui/editfield.h"
#include "ui/help.h"
#include "ui/keywait.h"

namespace {

// Printed from row 1, column 1, so entry 0 is screen row 1. The rows in fieldRow and the fixed
// columns of the file name, data count and message must move with any change to this layout.
const std::vector<std::string> rotationFrame = {
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║   ROTATION of ORIENTATION DATA               File:                Data:      ║",
    "╟──────────────────────────────────────────────────────────────────────────────╢",
    "║         Rotation axis  :                                                     ║",
    "║         Rotation angle :                                                     ║",
    "║                          (+ = clockwise, - = anticlockwise)                  ║",
    "║         Reference plane:                                                     ║",
    "╟──────────────────────────────────────────────────────────────────────────────╢",
    "║   <Esc=Exit>   <Enter=Execution>   <F1=Help>   <F6=Display rotated data>     ║",
    "║ <F4>=Save rotated data to a new datafile (ext.: .rot) for further processing ║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
};
// Element 0 is unused, as the fields are numbered 1 to 3. Rows 4, 5 and 7 hold the axis, angle and
// reference plane; row 6 is the sign hint, hence the gap.
const int fieldRow[4] = {0, 4, 5, 7};
const int fieldWidth[4] = {0, 7, 4, 7};

// The name is cut to 14 characters: from column 54 it ends at column 67 at the latest, short of
// the "Data:" label.
void drawRotationScreen(const std::string& fileName, int n) {
    setColor(0, 7);
    clearScreen();
    printBox(1, 1, rotationFrame);
    setColor(5, 7);
    locate(2, 54);
    print(std::string(9, ' '));
    locate(2, 54);
    print(fileName.substr(0, 14));
    locate(2, 74);
    print(std::string(3, ' '));
    locate(2, 74);
    print(numberText(static_cast<float>(n)));
}

// Blanks up to a column (1-based); the listing's items never reach past the next one.
void padTo(std::string& line, int column) {
    // Fills to column - 1 characters so that the next append starts exactly at column; padTo(line,
    // 20) leaves 19 characters. A line that is already longer is left as it is, not cut.
    if (static_cast<int>(line.size()) < column - 1) line.resize(static_cast<std::size_t>(column - 1), ' ');
}

// Index i must mean the same datum in a and b, and i = 0 gives the reference plane.
std::string listingLine(int lineNumber, const OrientationData& a, const OrientationData& b, int i,
                        OrientationMode mode) {
    std::string line;
    padTo(line, 5);
    line += numberItem(static_cast<float>(lineNumber));
    padTo(line, 20);
    line += formatOrientation(a.dip[i], a.dipDirection[i], a.plunge[i], a.azimuth[i], mode, 3) + "  " +
            textFromCode(static_cast<float>(a.code[i]));
    padTo(line, 50);
    line += formatOrientation(b.dip[i], b.dipDirection[i], b.plunge[i], b.azimuth[i], mode, 3) + "  " +
            textFromCode(static_cast<float>(b.code[i]));
    return line;
}

// Before the first Enter or F4 the rotated columns show the zeros that rotationProgram put there
// by resizing, so the listing can index them without a rotation.
void showListing(const RotationState& state, const FaultDataList& list) {
    saveScreen("picture.pic");
    setColor(0, 7);
    clearScreen();
    locate(1, 1);
    print(" Rotation axis and angle: " + state.description);
    locate(2, 1);
    print(" data number       Original fault slip data      Rotated fault slip data ");
    locate(3, 1);
    print(cp437(" ─────────────────────────────────────────────────────────────────────"));
    locate(24, 1);
    print(cp437(" ─────── <Hit a Key to Continue, X to end> ───────────────────────────"));
    // Rows 4 to 23 scroll, while the heading in rows 1 to 3 and the key hint in row 24 stay
    // outside the window.
    setScrollWindow(4, 23);
    clearScreen();
    const OrientationMode mode = shared().outputMode;
    int shown = 0;
    const int n = state.original.count();
    for (int i = 0; i <= n; ++i) {
        if (i == 0) print("reference plane", true);
        if (i == 1) print("orientation data", true);
        // The reference plane is no entry of the list, so it is shown with number 0.
        int lineNumber = i == 0 ? 0 : list[i].lineNumber;
        print(listingLine(lineNumber, state.original, state.rotated, i, mode), true);
        // A pause after 17 rows keeps a page inside the 20-row window: the first page also carries
        // two captions, 19 lines in all.
        if (++shown == 17) {
            shown = 0;
            std::string key = waitForKey();
            if (key == "X") break;
        }
    }
    // Waits only for a page that is not full. With 16 data there are 17 rows, the loop has already
    // paused, and shown is 0; the same holds after X.
    if (shown > 0) waitForKey();
    resetScrollWindow();
    restoreScreen("Picture.pic");
}

} // namespace

// resize(n) makes n + 1 zero elements, so the reference plane starts as 0/0 and datum i keeps its
// list index.
OrientationData orientationDataOf(const FaultDataList& list) {
    OrientationData d;
    const int n = list.count();
    d.resize(n);
    for (int i = 1; i <= n; ++i) {
        d.dip[i] = list[i].planeDip;
        d.dipDirection[i] = list[i].planeDipDirection;
        d.plunge[i] = list[i].linePlunge;
        d.azimuth[i] = list[i].lineAzimuth;
        d.code[i] = list[i].typeCode;
    }
    return d;
}

// Unchanged text returns early, so walking through the fields leaves the description empty. A
// change to the reference plane alone also builds the description, which is what lets
// rotationToSave go ahead.
void setRotationField(RotationState& state, int field, const std::string& text) {
    if (field < 1 || field > 3 || text == state.fields[field]) return;
    state.fields[field] = text;
    if (field == 1) readOrientationText(text, state.axisPlunge, state.axisAzimuth);
    if (field == 2) state.angle = textValue(text);
    if (field == 3) readOrientationText(text, state.original.dip[0], state.original.dipDirection[0]);
    state.description = rotationDescription(state.fields[1], state.fields[2]);
}

// Starts from the original data each time, so rotations do not add up: Enter pressed twice with an
// angle of 30 gives 30 degrees, not 60.
void executeRotation(RotationState& state) {
    state.rotated =
        rotateData(state.original, dataRotationMatrix(state.axisPlunge, state.axisAzimuth, state.angle));
}

// Rotates again because the fields may have been edited since the last Enter. The three arrays
// start with one placeholder element so that their indexes match the 1-based data in
// state.rotated.
RotatedResults rotationToSave(RotationState& state, const FaultDataList& list) {
    if (state.description.empty() || list.count() < 1) return {};
    executeRotation(state);
    std::vector<int> lineNumbers(1), types(1);
    std::vector<float> weights(1);
    for (int i = 1; i <= list.count(); ++i) {
        lineNumbers.push_back(list[i].lineNumber);
        types.push_back(list[i].dataType);
        weights.push_back(list[i].weight);
    }
    return rotatedResults(lineNumbers, types, weights, state.rotated, state.description);
}

void rotationProgram(const std::string& fileName, const FaultDataList& list) {
    RotationState state;
    state.original = orientationDataOf(list);
    state.rotated.resize(list.count());
    drawRotationScreen(fileName, list.count());
    int field = 1;
    int key = 0;
    while (key != keyEsc) {
        // The edit field returns the next field number in lineStep, which may step past either
        // end; 0 wraps to the reference plane and 4 to the axis.
        if (field < 1) field = 3;
        if (field > 3) field = 1;
        EditFieldResult edited = editField({.row = fieldRow[field],
                                            .column = 30,
                                            .width = fieldWidth[field],
                                            .text = state.fields[field],
                                            .characters = FieldCharacters::figures,
                                            .lineStep = field});
        key = edited.keyCode;
        setRotationField(state, field, edited.text);
        field = edited.lineStep;
        switch (key) {
        case keyF1:
            helpViewer("Rotation.txt", 0);
            break;
        case keyEnter:
            // The message needs refreshScreen to appear before the computation starts. "execution"
            // has nine characters, which the nine blanks afterwards erase.
            setColor(30, 3);
            locate(5, 40);
            print("execution");
            refreshScreen();
            executeRotation(state);
            setColor(0, 7);
            locate(5, 40);
            print(std::string(9, ' '));
            break;
        // The screen is saved first because the results writer may draw over it, and restored even
        // when there was nothing to save.
        case keyF4: {
            saveScreen("picture.pic");
            RotatedResults results = rotationToSave(state, list);
            // A new data file (".rot" proposed) of the rotated data alone, its header line 15 naming the
            // rotation; the data file's own name is refused by the writer.
            if (results.count > 0)
                saveResults(fileName, results.count, results.lineNumbers, results.classes, results.values1,
                            results.values2, results.values3, results.values4, results.typeCodes,
                            results.weights, results.note, "R");
            restoreScreen("Picture.pic");
            break;
        }
        case keyF6:
            showListing(state, list);
            break;
        default:
            break;
        }
    }
}
