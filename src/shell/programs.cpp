/*
 * Shows the menu of programmes for the selected data and starts the one whose letter is typed. The
 * number of initial data is settled once, before the menu is drawn, and the programs that take it
 * get that same number throughout the visit. The loop then turns each key into a letter, runs the
 * matching program on the shared list and file name, and puts the menu back from a saved picture.
 * It goes on until X or Esc.
 */
#include "shell/programs.h"

#include <vector>

#include "dihedron/diederscreen.h"
#include "geometry/common.h"
#include "graphics/rosescreen.h"
#include "graphics/stereogramscreen.h"
#include "optimisation/separationscreen.h"
#include "optimisation/shearscreen.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/exportscreen.h"
#include "results/tensorlist.h"
#include "results/tensorlistscreen.h"
#include "rotation/datarotationscreen.h"
#include "shell/settingsdialog.h"
#include "ui/box.h"
#include "ui/editfield.h"
#include "ui/help.h"

namespace {

// This is only text: a letter shown here works through its own case in the switch of
// availableProgrammes, so the two must be changed together. The rows need equal width on the
// screen, or the right border breaks.
const std::vector<std::string> programFrame = {
    "  ╔══════════════════════════════════════════════════════════════════════════╗  ",
    "  ║                                                                          ║  ",
    "  ║   Reduced stress tensor determination                                    ║  ",
    "  ║    (A):  DIEDER (approximate determination)                              ║  ",
    "  ║    (B):  SHEAR (rotational optimisation)                                 ║  ",
    "  ║    (S):  Separation of stress states                                     ║  ",
    "  ║                                                                          ║  ",
    "  ║   Graphics                                                               ║  ",
    "  ║    (E):  Stereograms                                                     ║  ",
    "  ║    (F):  Rose diagrams                                                   ║  ",
    "  ║                                                                          ║  ",
    "  ║   Data conversion to files for                                           ║  ",
    "  ║    (G):  Praximo (statistics of planes and slip lines)                   ║  ",
    "  ║                                                                          ║  ",
    "  ║   Various                                                                ║  ",
    "  ║    (R):  Rotation                                                        ║  ",
    "  ║                                                                          ║  ",
    "  ╚══════════════════════════════════════════════════════════════════════════╝  ",
};

// The initial number of data of the quality ranking: the one stored with the last tensor, or typed.
int initialDataCount(const std::string& fileName, int selected) {
    std::string choice;
    // An initial of 0 stands for nothing stored, and the user is then asked. The choice and
    // position are there to satisfy the call and are not used afterwards.
    int position = 0, initial = 0;
    readTensorList(shared().dataDirectory, fileName, "LAST", choice, position, initial);
    if (initial != 0) return initial;
    setColor(0, 7);
    locate(17, 1);
    print(" Initial number of fault-slip / focal mechanism data ");
    // The number of selected data is proposed, so that Enter alone accepts it.
    std::string text = numberText(static_cast<float>(selected));
    text = editFieldUntilEnter(
               {.row = 17, .column = 60, .width = 3, .text = text, .characters = FieldCharacters::figures})
               .text;
    // The field takes figures only and is three wide, so a typed number is at most 999.
    return static_cast<int>(textValue(text));
}

void drawProgrammesMenu(const std::string& fileName) {
    setColor(15, 3);
    clearScreen();
    locate(1, 5);
    print("Available Programmes     (File: " + upperCase(shared().dataDirectory) + fileName + ")");
    setColor(1, 15);
    // The 18 rows of the frame fill screen rows 3 to 20, which leaves the box of keys its place at
    // rows 22 to 24.
    printBox(3, 1, programFrame);
    drawMenuKeys("          <F1>=Help  <F7>= change defaults values  <Esc>=Exit   ");
}

// The selected data to the plane and slip-line files, with the area name as the proposed title.
void exportList(std::string& fileName, const FaultDataList& list, const std::string& areaName) {
    const int n = list.count();
    // Each array starts with a filler at index 0, so that datum i of the list, counted from 1,
    // lands at index i. With 3 data the arrays have 4 elements, and the n passed on is 3, not
    // their size. All of them must grow together in the loop.
    std::vector<int> types(1);
    std::vector<float> dips(1), dipDirections(1), plunges(1), azimuths(1), weights(1);
    for (int i = 1; i <= n; ++i) {
        types.push_back(list[i].dataType);
        dips.push_back(list[i].planeDip);
        dipDirections.push_back(list[i].planeDipDirection);
        plunges.push_back(list[i].linePlunge);
        azimuths.push_back(list[i].lineAzimuth);
        weights.push_back(list[i].weight);
    }
    exportData(fileName, areaName, types, dips, dipDirections, plunges, azimuths, weights, n);
}

} // namespace

void availableProgrammes(std::string& fileName, FaultDataList& list, std::string& areaName) {
    Settings settings = withSettingsFile(shared());
    int initialCount = initialDataCount(fileName, list.count());
    (void)initialCount;
    (void)areaName;
    // Drawing the menu clears away the question that initialDataCount may have left, and the
    // picture is saved after that, so the question does not come back with each restore.
    drawProgrammesMenu(fileName);
    saveScreen("PictureN.pic");
    for (;;) {
        int key = keyNumberUpper(waitKey());
        // Esc and the function keys become letters, so one switch serves both: F1 and a typed H
        // open the same help.
        if (key == keyEsc) key = 'X';
        if (key == keyF1) key = 'H';
        if (key == keyF7) key = 'Y';
        switch (key) {
        // The programs' letters (A, B, E, F, G, R, S) start them here with the list, the file name, areaName
        // and initialCount; a letter whose program is not built is ignored.
        case 'A': {
            // The braces of this case are needed, because a jump to a later case may not cross the
            // initialisation of tensor. It starts empty each time and is dropped when the program
            // returns.
            TensorTexts tensor{};
            diederProgram(fileName, list, initialCount, areaName, tensor);
            restoreScreen("PictureN.pic");
            break;
        }
        case 'B':
            runOptimisation(fileName, list, initialCount, areaName);
            restoreScreen("PictureN.pic");
            break;
        case 'S':
            separationProgram(fileName, list, initialCount);
            restoreScreen("PictureN.pic");
            break;
        case 'G':
            exportList(fileName, list, areaName);
            restoreScreen("PictureN.pic");
            break;
        case 'R':
            rotationProgram(fileName, list);
            restoreScreen("PictureN.pic");
            break;
        case 'E': {
            // The stereogram asks for the weighting at each start, while the roses below take it
            // from the settings read on entry.
            const std::string weighting = weightingQuestion();
            showStereogram(fileName, areaName, stereogramDataOf(list), list.count(), StereogramTensor{}, 3, 1,
                           weighting, "");
            restoreScreen("PictureN.pic");
            break;
        }
        case 'F': {
            // A copy is handed over, so settings keeps its own weighting whatever happens to this
            // string.
            std::string weighting = settings.weighting;
            showRoseDiagrams(fileName, areaName, stereogramDataOf(list), list.count(), weighting);
            restoreScreen("PictureN.pic");
            break;
        }
        case 'Y':
            settingsDialog(false);
            restoreScreen("PictureN.pic");
            break;
        case 'H':
            helpMenu();
            restoreScreen("PictureN.pic");
            break;
        // The only way out of the loop; the menu stays on the screen for the caller to replace.
        case 'X':
            return;
        default:
            break;
        }
    }
}

void drawMenuKeys(const std::string& keys) {
    setColor(15, 1);
    // The rules and the row are given the same width of 64 so that corners and sides line up; a
    // change has to be made in all three.
    printBox(22, 7, {boxRule("╔", "═", "╗", "", 64), boxRow(keys, 64), boxRule("╚", "═", "╝", "", 64)});
}
