/*
 * Runs the interactive program from the title screen to the farewell box. runProgram installs the
 * figure writers, loads the settings or has them entered, and passes the file name to mainLoop,
 * which alternates between the menu and the screens it opens until the exit dialog is confirmed.
 * The file name travels by reference through the screens and is copied into the shared settings at
 * each return to the menu. A RestartProgram thrown below runProgram's loop leads back to the title
 * screen.
 */
#include "shell/startup.h"

#include "dihedron/diederfigurehook.h"
#include "graphics/mohrscreen.h"
#include "graphics/rosescreen.h"
#include "graphics/stereogramscreen.h"
#include "optimisation/ratiofigurehook.h"
#include "shell/figurecli.h"

#include <strings.h>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "shell/datafilescreen.h"
#include "shell/programs.h"
#include "shell/settingsdialog.h"
#include "ui/box.h"
#include "ui/errordialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {
const char* versionLine = "              Version 1.0   -   last revision 22-12-2026";

// The data-file screen keeps its line count between visits of one run.
int dataFileCount = 0;

void drawMainMenu(const std::string& fileName) {
    setColor(15, 3);
    clearScreen();
    locate(1, 5);
    print("STRESS DETERMINATION FROM GEOLOGICAL FRACTURES  ");
    locate(2, 5);
    print("File: ");
    setColor(5, 3);
    // Directory and name are joined as they stand, so the directory has to end with its own
    // separator.
    print(upperCase(shared().dataDirectory + fileName));
    setColor(1, 15);
    const char* empty = "  ║                                                                          ║  ";
    printBox(3, 1,
             {"  ╔═════════════════════════ Main Menu ══════════════════════════════════════╗  ", empty,
              empty, "  ║     C: PROGRAMS                                                          ║  ",
              empty, empty,
              "  ╚══════════════════════════════════════════════════════════════════════════╝  "});
    drawMenuKeys("     < >  <F1>=Help  <F7>= change defaults values  <Esc>=Exit   ");
    // Printed after the key row and on its own, because this letter has a different colour.
    setColor(13, 1);
    locate(23, 15);
    print("C");
    setColor(0, 7);
}

// Returns true when the program is to end.
bool exitDialog() {
    saveScreen("Picture.pic");
    std::vector<std::string> lines = {" Exit KESTRA ", "  <C>: Cancel                          ",
                                      "  <X>: Exit and erase temporary files                            ",
                                      "  <E>: Exit and leave temporary files ",
                                      "(for running KESTRAP and KESTRAP in parallel)"};
    // Esc chooses nothing: the program ends and keeps the files, as with E.
    const std::string choice =
        menuBox({.colours = {4, 15}, .place = {10, 10, 4, 50}, .lines = lines}).chosenText;
    // Cancel is the only path that puts the screen back: mainLoop then goes on waiting for a key
    // without drawing the menu again.
    if (choice == "C") {
        restoreScreen("Picture.pic");
        return false;
    }
    if (choice == "X") deleteSessionPictures();
    return true;
}
} // namespace

// Takes the last four characters as the extension, whatever they are; names of up to four
// characters pass unchanged. "QUARRY.INF" becomes "QUARRY.dat", while "LONGNAME1.dat", with a base
// of 9 characters, becomes empty.
std::string normaliseFileName(const std::string& name) {
    std::string result = name;
    if (result.size() > 4) {
        std::string base = result.substr(0, result.size() - 4);
        if (strcasecmp(result.c_str() + result.size() - 4, ".inf") == 0) result = base + ".dat";
        // Applies to each extension, not only to ".inf", and so comes after the replacement.
        if (base.size() > 8) result.clear();
    }
    return result;
}

void titleScreen() {
    setColor(0, 7);
    resetScrollWindow();
    clearScreen();
    setColor(4, 3);
    printBox(1, 22,
             {"█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█", "█                             █",
              "█        K E S T R A          █", "█                             █",
              "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█"});
    setColor(0, 7);
    locate(6, 1);
    print("", true);
    print("           An interactive program for the inversion of tectonic stress", true);
    print("         using geological fault-slip data & earthquake focal mechanisms", true);
    print("   with Quality Ranking Scheme according to the World Stress Map 2000 release", true);
    print("", true);
    print(versionLine, true);
    locate(23, 20);
    print("Hit a key to continue");
    waitKey();
}

// The outer loop draws the menu, the inner one waits for keys. A break from the inner loop
// therefore means "draw again", which is needed after each screen that has covered the menu.
void mainLoop(std::string& fileName) {
    for (;;) {
        // Repeated on each pass because the screens may have changed the name; the shared copy has
        // to follow before the menu is drawn.
        fileName = normaliseFileName(fileName);
        shared().dataFileName = fileName;
        drawMainMenu(fileName);
        for (;;) {
            // Special keys are mapped to letters, so that each action is tested once: Enter acts
            // as C and Esc as X. A key without an action falls through all tests and the wait goes
            // on.
            int key = keyNumberUpper(waitKey());
            if (key == keyEsc)
                key = 'X';
            else if (key == keyEnter)
                key = 'C';
            else if (key == keyF1)
                key = 'H';
            else if (key == keyF7)
                key = 'Y';
            if (key == 'C') {
                dataFileScreen(fileName, dataFileCount);
                break;
            }
            if (key == 'Y') {
                settingsDialog(false);
                // The dialog replaces the shared settings as a whole, so the name is taken from
                // them again.
                fileName = shared().dataFileName;
                break;
            }
            if (key == 'H') {
                helpMenu();
                break;
            }
            if (key == 'X') {
                // After a cancel the loop goes on with the restored screen.
                if (exitDialog()) return;
            }
        }
    }
}

void farewell() {
    setColor(0, 7);
    clearScreen();
    setColor(0, 3);
    printBox(10, 20,
             {" ╔═══════════════════════════════════╗ ", " ║    Best regards from KESTRA  !!   ║ ",
              " ╚═══════════════════════════════════╝ "});
    setColor(7, 0);
    // No key wait follows, so the box is shown by an explicit refresh.
    refreshScreen();
    // Options saved meanwhile by other screens come from the file; the run's directory and name are its own.
    static_cast<void>(storeDataFile(shared(), rightTrim(shared().dataDirectory),
                                    rightTrim(shared().dataFileName))); // the reporter has shown a failure
}

// The hooks are set once, ahead of the loop, and stay in force through a restart.
void runProgram() {
    setStereogramFigureHook(writeShownStereogram);
    setDiederFigureHook(writeShownDieder);
    setRatioFigureHook(writeShownRatio);
    setMohrFigureHook(writeShownMohr);
    setRoseFigureHook(writeShownRoses);
    for (;;) {
        try {
            titleScreen();
            std::string bytes;
            Settings& s = shared();
            // Only a test whether the file can be read; the bytes are not used, and
            // withSettingsFile does the loading. Any read error, not just a missing file, leads to
            // the first-start dialog, which writes the file when it closes.
            if (readFileBytes(settingsFileName, bytes) != 0) {
                programState().settingsMissing = true;
                setColor(0, 7);
                clearScreen();
                locate(5, 1);
                settingsDialog(true);
            } else {
                s = withSettingsFile(s);
            }
            resetScrollWindow();
            setColor(0, 7);
            clearScreen();
            // A copy, because mainLoop changes its argument and updates the shared name
            // separately.
            std::string name = s.dataFileName;
            mainLoop(name);
            farewell();
            return;
        } catch (const RestartProgram&) {
            // The flag must not carry over into the new round. The loop then shows the title and
            // reads the settings file once more.
            programState().fileNotOpened = false;
        }
    }
}
