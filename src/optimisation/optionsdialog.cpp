/*
 * Runs the options menu of the optimisation as a loop: the menu lines are built from the current
 * settings, one key is taken, the matching field is edited and the menu is drawn again. The
 * numeric options are driven by one table that supplies their menu lines, key lookup, input boxes
 * and reset. Edits go straight into the caller's settings, data count and mode text, so leaving
 * the menu by Escape or X keeps what was already changed.
 */
#include "optimisation/optionsdialog.h"

#include <vector>

#include "geometry/common.h"
#include "optimisation/search.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "ui/editfield.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {

// The order matters: modeItem computes positions in this list, and the two heading lines take up a
// position each, so a line added or moved here needs modeItem changed as well.
const char* const modeItems[] = {
    " For fault-slip data:",
    " <1> : slip deviation alpha     MIN ",
    " <2> : sin^2(alpha/2)           MIN ",
    " <3> : friction angle Phi       MAX ",
    " <4> : shear stress   Tmag      MAX ",
    " <5> : Composite Function       MIN ",
    " For tension/compression fractures",
    " <6> : friction angle Phi       MIN ",
    " <7> : shear stress   Tmag      MIN ",
    " <8> : normal stress  Nmag      MIN ",
    " <9> : normal stress  Nmag      MAX ",
};

// The item (1-11) of a mode's line in the mode menu.
int modeItem(int mode) {
    // The headings shift the positions: mode 5 is item 6, but mode 6 is item 8, because the second
    // heading is item 7.
    return mode <= 5 ? mode + 1 : mode + 2;
}

// The title and the fixed items of the options menu; the options follow.
const char* const menuHead[] = {" Rotational Optimisation : Options ", " e<X>it                          ",
                                " <M>ore about Optimisation method ", " Use <P>reset values ",
                                " ----------------------------------------"};

// The numeric options: the menu line, the field of the settings, the row and the two lines of its input box.
struct NumberOption {
    // The key between the angle brackets also selects the option, so it must differ from the other
    // keys of the menu.
    const char* label;
    // A pointer to member, so that one loop can show, edit or reset whichever Settings field the
    // row names.
    float Settings::*value;
    int top;
    const char* prompt1;
    const char* prompt2;
};
// The menu shows the rows in this order between the weighting and the mode; top rises by one from
// row to row to match.
const NumberOption numberOptions[] = {
    {" <I>nitial Friction angle     :", &Settings::frictionAngle, 7, "Initial Friction angle for  ",
     "fault activation : "},
    {" <S>lip deviation Alpha max.  :", &Settings::alphaMax, 8, "Minimum slip deviation Alpha for  ",
     "fault compatibility : "},
    {" <C>onjugacy dev. Delta max.  :", &Settings::deltaMax, 9, "Maximum conjugacy deviation Delta for ",
     "conjugated faults : "},
    {" Co<H>esion Coefficient   COH :", &Settings::cohesion, 10, "Cohesion Coefficient COH  ", ""},
    {" <F>actor for type            :", &Settings::typeFactor, 11, "Factor for fault characterisation into  ",
     "Compressive/Shear/Tensile : "},
};

// The length of line1 is passed to the box along with the texts, so rewording a first prompt
// changes that argument too.
void editNumber(int top, const char* line1, const char* line2, float& value) {
    std::vector<std::string> lines = {"", line1, line2};
    numberInputBox(2, 0, top, 30, 2, static_cast<int>(lines[1].size()), lines, value);
}

// The key is derived from the label itself, so label and key cannot drift apart. A null result
// lets the caller go on to its remaining keys.
const NumberOption* numberOptionOfKey(const std::string& key) {
    for (const NumberOption& o : numberOptions)
        if (menuItemKey(o.label) == key) return &o;
    return nullptr;
}

} // namespace

// The range test comes first because modeItem accepts any number and would give an index outside
// the list. Mode 6 gives item 8, which is modeItems[7].
std::string modeMenuLine(int mode) {
    if (mode < 1 || mode > 9) return "";
    return modeItems[modeItem(mode) - 1];
}

void optimisationOptions(Settings& settings, int& initialDataCount, std::string& modeText) {
    // The 12 items are the 13 lines less the title: 4 fixed ones, the weighting, 5 numbers, the
    // mode and the data count. A new row in numberOptions raises this by one.
    MenuBoxOptions menu{.colours = {3, 15}, .place = {5, 15, 12, 40}, .itemCount = 12};
    for (;;) {
        std::vector<std::string> lines(std::begin(menuHead), std::end(menuHead));
        lines.push_back(" <W>eighting                  : " + settings.weighting);
        for (const NumberOption& o : numberOptions)
            lines.push_back(o.label + signedNumberText(settings.*o.value));
        lines.push_back(" <O>ptimisation mode          :" + signedNumberText(settings.optimisationMode));
        lines.push_back(" <T>otal number of valid data :" +
                        signedNumberText(static_cast<float>(initialDataCount)));
        menu.lines = lines;
        MenuBoxResult chosen = menuBoxAgain(menu);
        const std::string& key = chosen.chosenText;
        if (chosen.escaped() || key == "X") return;
        // Saved only after the exit test, so that each save is matched by the restore at the end
        // of the pass.
        saveScreen("pictureD.pic");
        if (key == "M") {
            helpViewer("shear.txt", 0);
        } else if (key == "P") {
            // The preset values are those of a first start.
            const Settings preset = firstStartSettings();
            // Only settings fields are reset; the initial data count keeps its value.
            for (const NumberOption& o : numberOptions)
                settings.*o.value = preset.*o.value;
            settings.optimisationMode = preset.optimisationMode;
            settings.weighting = preset.weighting;
            modeText = modeMenuLine(5);
        } else if (key == "W") {
            std::vector<std::string> w = {" data weighting ? ", "        <Y>: Yes          ",
                                          "        <N>: No           "};
            MenuBoxResult answer = menuBox({.colours = {3, 0},
                                            .place = {7, 35, 3, 28},
                                            .lines = w,
                                            .itemCount = 2,
                                            .highlightRow = settings.weighting == "N" ? 2 : 1});
            const std::string& choice = answer.chosenText;
            // Escape or any other key leaves the weighting as it was.
            if (!answer.escaped() && (choice == "Y" || choice == "N")) settings.weighting = choice;
        } else if (const NumberOption* o = numberOptionOfKey(key)) {
            editNumber(o->top, o->prompt1, o->prompt2, settings.*o->value);
        } else if (key == "T") {
            float value = static_cast<float>(initialDataCount);
            editNumber(13, "Total number of valid data", "", value);
            initialDataCount = wholeNumber(value); // "9E+30" is no count
        } else if (key == "O") {
            std::vector<std::string> m = {" Optimisation mode "};
            for (const char* item : modeItems)
                m.push_back(item);
            // The settings hold the mode as a float; a value outside 1-9 puts the highlight on
            // item 1, the heading.
            int mode = wholeNumber(settings.optimisationMode);
            MenuBoxResult answer = menuBox({.colours = {7, 0},
                                            .place = {6, 30, 11, 38},
                                            .lines = m,
                                            .itemCount = 11,
                                            .highlightRow = mode >= 1 && mode <= 9 ? modeItem(mode) : 1});
            const std::string& choice = answer.chosenText;
            // Accepts a single digit 1-9 only, so choosing a heading line changes nothing.
            if (!answer.escaped() && choice.size() == 1 && choice[0] >= '1' && choice[0] <= '9') {
                mode = choice[0] - '0';
                settings.optimisationMode = static_cast<float>(mode);
            }
            // Also reached after Escape, when it rebuilds the text from the unchanged mode.
            modeText = modeMenuLine(mode);
        }
        restoreScreen("pictureD.pic");
    }
}
