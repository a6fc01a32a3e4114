/*
 * Edits the default settings in nested menu boxes and stores them when the dialog closes.
 * settingsDialog works on a local copy of the settings and hands that copy, or single fields of
 * it, to the sub-menus, which change it in place. Leaving by Esc or by EXIT does the same thing:
 * the copy becomes the shared settings and is written to the file. In the sub-menus Esc keeps the
 * old value. Each sub-menu holds a KeepScreen, so the dialog beneath reappears on every way out.
 */
#include "shell/settingsdialog.h"

#include <cmath>
#include <string>
#include <vector>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {
// A box opened inside the dialog reaches past the boxes redrawn after it (its shadow most of all); the screen
// from before it comes back when it closes.
struct KeepScreen {
    // Copied at construction, so a KeepScreen has to be declared before its box is drawn. The
    // destructor then covers early returns too.
    ScreenBuffer saved = screenBuffer();
    ~KeepScreen() { mutableScreenBuffer() = saved; }
};

void projectionMenu(Settings& s) {
    KeepScreen keep;
    std::vector<std::string> lines = {" Stereographic projection ", "        <SL>: Schmidt Lower       ",
                                      "        <SU>: Schmidt Upper       ",
                                      "        <WL>: Wulf    Lower       ",
                                      "        <WU>: Wulf    Upper       "};
    // Counts the item rows from 1: Schmidt starts at 1, Wulf at 3, and the upper hemisphere adds
    // 1, so WULF with UPPER gives 4, the <WU> line. Other stored texts count as Schmidt and as
    // lower.
    int highlight = (s.projection == "WULF" ? 3 : 1) + (s.hemisphere == "UPPER" ? 1 : 0);
    MenuBoxResult chosen = menuBox({.colours = {3, 0},
                                    .place = {9, 15, 4, 34},
                                    .lines = lines,
                                    .itemCount = 4,
                                    .highlightRow = highlight});
    const std::string& choice = chosen.chosenText;
    // The test for an empty text also guarantees a character for choice[0] and back() below.
    if (chosen.escaped() || choice.empty()) return;
    // The first letter of the key picks the projection and the last one the hemisphere: "WL" gives
    // WULF and LOWER.
    s.projection = choice[0] == 'W' ? "WULF" : "SCHMIDT";
    s.hemisphere = choice.back() == 'U' ? "UPPER" : "LOWER";
}

// A choice list over the dialog: the key of the chosen item replaces field; Esc keeps it.
void chooseInto(std::string& field, std::vector<std::string> lines, BoxPlace place, int highlight) {
    KeepScreen keep;
    MenuBoxResult chosen =
        menuBox({.colours = {7, 0}, .place = place, .lines = std::move(lines), .highlightRow = highlight});
    // What is stored is the key between the angle brackets, so the line with <LPT2:> puts "LPT2:"
    // into the field.
    if (!chosen.escaped() && !chosen.chosenText.empty()) field = chosen.chosenText;
}

void printerMenu(Settings& s) {
    std::vector<std::string> lines = {" Printer device "};
    for (int i = 1; i <= 4; ++i)
        lines.push_back("        <LPT" + std::to_string(i) + ":>           ");
    // A stored device that is none of the four leaves the highlight on the first; the field itself
    // changes only by a choice.
    int highlight = 1;
    for (int i = 1; i <= 4; ++i)
        if (s.printerDevice == "LPT" + std::to_string(i) + ":") highlight = i;
    chooseInto(s.printerDevice, lines, {6, 15, 4, 28}, highlight);
}

// The preset line: the first-start values of the fields this dialog shows; the options of the programs stay.
void presetValues(Settings& s) {
    // The fields are copied one by one, so a field added to the dialog needs its line here as
    // well.
    const Settings first = firstStartSettings();
    s.printerDevice = first.printerDevice;
    s.inputMode = first.inputMode;
    s.outputMode = first.outputMode;
    s.projection = first.projection;
    s.hemisphere = first.hemisphere;
    s.weighting = first.weighting;
}

// A stored weighting other than "N" puts the highlight on Yes.
void weightingMenu(Settings& s) {
    chooseInto(s.weighting,
               {" data weighting ? ", "        <Y>: Yes          ", "        <N>: No           "},
               {11, 15, 3, 28}, s.weighting == "N" ? 2 : 1);
}

// Shows a one-column choice list and returns the chosen item number, or 0 after Esc.
int notationMenu(const std::vector<std::string>& lines, int top, int left, int current) {
    KeepScreen keep;
    // The first line is the title and not an item; the rest gives both the item count and the
    // height of the box.
    int n = static_cast<int>(lines.size()) - 1;
    MenuBoxResult chosen = menuBox({.colours = {7, 0},
                                    .place = {top, left, n, 50},
                                    .lines = lines,
                                    .itemCount = n,
                                    .highlightRow = current});
    // The callers store this number as a digit of the mode. 0 is no item, so they can take it as
    // "keep the old digit".
    return chosen.escaped() || chosen.chosenText.empty() ? 0 : chosen.keyCode;
}
} // namespace

void orientationModeDialog(int row, int column, float& mode, int which) {
    KeepScreen keep;
    // The settings file may hold any number here; one beyond int would make the digits undefined.
    if (!(std::fabs(mode) < 1e6f)) mode = 0;
    int plane = static_cast<int>(std::floor(mode / 10));
    int line = static_cast<int>(mode) - 10 * plane;
    std::string title =
        which == 1 ? " Input mode for orientation data " : " Output mode for orientation data ";
    // Stays alive across the passes of the loop; only its lines are built anew, to show the digits
    // just chosen.
    MenuBoxOptions menu{.colours = {7, 0}, .place = {row, column, 6, 40}, .itemCount = 5};
    for (;;) {
        std::vector<std::string> lines = {title,
                                          " <EXIT>",
                                          " <HELP>",
                                          "",
                                          " <P>: orientation of planes : mode" + signedNumberText(plane),
                                          " <L>: orientation of lines  : mode" + signedNumberText(line)};
        menu.lines = lines;
        MenuBoxResult chosen = menuBoxAgain(menu);
        const std::string& choice = chosen.chosenText;
        if (chosen.escaped() || choice == "EXIT") break;
        if (choice == "HELP") {
            helpViewer("format.txt", 0);
        } else if (choice == "P") {
            // A digit without a notation puts the highlight on item 1 but is not replaced by it:
            // plane 7 followed by Esc stays 7.
            int c = notationMenu({" Orientation mode for planes ",
                                  " <1>: dip-angle / dip-direction                 ",
                                  " <2>: dip-direction / dip-angle                 ",
                                  cp437(" <3>: strike (180°)/ dip-angle (with N,E,S,W)   "),
                                  cp437(" <4>: strike (360°)/ dip-angle (dir.=strike+90°)")},
                                 row + 1, column + 2, plane >= 1 && plane <= 4 ? plane : 1);
            if (c) plane = c;
        } else if (choice == "L") {
            // Lines have five notations where planes have four, hence the different upper limit
            // for the highlight.
            int c = notationMenu({" Orientation mode for lines ",
                                  " <1>: plunge / azimuth                          ",
                                  " <2>: azimuth / plunge (horizontal, lower proj.)",
                                  " <3>: pitch (43E, 90E..) or azimuth (125, 085..)",
                                  cp437(" <4>: Rake (+/- 0-180°, - = Normal, + = Inverse)"),
                                  " <5>: azimuth / plunge (vertical, upper proj.)  "},
                                 row + 2, column + 2, line >= 1 && line <= 5 ? line : 1);
            if (c) line = c;
        }
    }
    // Esc and EXIT both end here, so digits chosen before an Esc are kept.
    mode = static_cast<float>(10 * plane + line);
}

void settingsDialog(bool firstStart) {
    // The exit dialog of the main menu saves under the same name, so the two must not be open one
    // inside the other.
    saveScreen("Picture.pic");
    // The file may name another folder and file (a second copy of the program working in the same start
    // folder): only the fields edited here are taken from it; the run keeps its own directory and file.
    Settings s = firstStart ? firstStartSettings() : withSettingsFile(shared());
    s.dataDirectory = shared().dataDirectory;
    s.dataFileName = shared().dataFileName;
    setColor(0, 7);
    MenuBoxOptions menu{.colours = {3, 0}, .place = {4, 5, 9, 55}, .itemCount = 9};
    for (;;) {
        // Built on each pass, so that the box shows the values as last edited.
        std::vector<std::string> lines = {
            " Set default values ",
            " <EXIT>",
            " <HELP>",
            " Use <P>reset values",
            " ----------------------------------------",
            " P<r>inter name                     : " + s.printerDevice,
            " <I>nput mode for orientation data  :" + signedNumberText(s.inputMode),
            " <O>utput mode for orientation data :" + signedNumberText(s.outputMode),
            " <S>tereographic projection         : " + s.projection + " " + s.hemisphere,
            " <W>eighting                        : " + s.weighting};
        menu.lines = lines;
        MenuBoxResult chosen = menuBoxAgain(menu);
        // The bracketed letter is the key wherever it stands in its line. The printer line uses a
        // small r, which becomes R here and so differs from the P of the preset line.
        const std::string choice = upperCase(chosen.chosenText);
        if (chosen.escaped() || choice == "EXIT") break;
        if (choice == "HELP")
            helpViewer("Default.txt", 0);
        else if (choice == "P")
            presetValues(s);
        else if (choice == "I")
            orientationModeDialog(7, 15, s.inputMode, 1);
        else if (choice == "O")
            orientationModeDialog(7, 15, s.outputMode, 2);
        else if (choice == "S")
            projectionMenu(s);
        else if (choice == "R")
            printerMenu(s);
        else if (choice == "W")
            weightingMenu(s);
    }
    // Runs after Esc as well, so this dialog offers no way to drop the edits.
    shared() = s;
    saveSettings(s);
    restoreScreen("Picture.pic");
}
