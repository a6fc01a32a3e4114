/*
 * Turns the three principal axes together about one axis chosen by the user, in two phases that
 * can repeat. manualRotation draws the box and loops: chooseAxis settles the axis, then rotate
 * turns the set by arrow keys or by a search until a key ends the phase. Its result decides
 * whether the turned texts are handed to the caller, dropped, or made the start of another turn
 * about a new axis. The state shared by the phases is a pair of text sets, the one the current
 * turn started from and the one on screen.
 */
#include "optimisation/axisrotationscreen.h"

#include <array>

#include "geometry/common.h"
#include "optimisation/manualrotation.h"
#include "optimisation/search.h"
#include "optimisation/searchscreen.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "ui/editfield.h"
#include "ui/menubox.h"

namespace {

// Row i is printed at screen row 7 + i from column 15, and the fixed positions used below follow
// from that: the axis field is boxRows[4], so it sits on row 11, and the results are boxRows[12],
// on row 19. Moving a line here means moving those numbers too.
const char* const boxRows[] = {
    "╔════════ Rotation of Stress Axis ═════════╗",   "║  Rotation axis, in degrees:              ║██",
    "║   ( ) S1   ( ) S2   ( ) S3   ( ) other   ║██", "║                           ┌──────────┐   ║██",
    "║    Axis (Plunge/azimuth): │    /     │   ║██", "║                           └──────────┘   ║██",
    "║  Angular Rotation        Degrees:        ║██", "║                                          ║██",
    "║                                          ║██", "║                                          ║██",
    "║  Resulting axis:                         ║██", "║    ┌────────┐   ┌────────┐   ┌────────┐  ║██",
    "║  S1│   /    │ S2│   /    │ S3│   /    │  ║██", "║    └────────┘   └────────┘   └────────┘  ║██",
    "║──────────────────────────────────────────║██", "║                                          ║██",
    "║                                          ║██", "║                                          ║██",
    "╚══════════════════════════════════════════╝██",
};
// Screen column of the blank inside each pair of brackets, indexed by choice 1 to 4; entry 0 is a
// filler. For S1 the blank is five places into the row, 15 + 5 = 20.
const int markColumns[5] = {0, 20, 29, 38, 47};
const int resultColumns[4] = {0, 22, 35, 48};

struct RotationScreen {
    // Both are indexed 1 to 3 like the tensor fields, with entry 0 empty. shown equals working
    // turned by angle about the chosen axis, and working stays fixed while a turn is in progress.
    std::array<std::string, 4> working, shown;
    int choice = 1;
    // Lives as long as the screen, so a typed axis is still there when the user comes back for
    // another turn.
    std::string otherText = "00/000";
    float angle = 0;

    void text(int row, int column, const std::string& t) {
        locate(row, column);
        print(cp437(t));
    }
    void drawBox() {
        setColor(0, 3);
        for (int i = 0; i < 19; ++i)
            text(7 + i, 15, boxRows[i]);
    }
    // Nothing is cleared first: the callers pad their lines to one width, so a new set covers the
    // old one completely.
    void messages(const char* a, const char* b, const char* c) {
        setColor(0, 3);
        text(22, 17, a);
        text(23, 17, b);
        text(24, 17, c);
    }
    // Reads working, not shown, so the axis is taken from the set the turn starts from.
    std::string axisTextOfChoice() { return choice == 4 ? otherText : working[choice]; }
    void drawChoice() {
        setColor(0, 3);
        for (int k = 1; k <= 4; ++k)
            text(9, markColumns[k], k == choice ? "■" : " ");
        // Padding before the cut gives exactly six characters, so a short text such as 5/20 also
        // wipes what a longer one left behind.
        text(11, 45, (axisTextOfChoice() + "      ").substr(0, 6));
    }
    void drawAngle() {
        setColor(0, 3);
        // Blanked first because a shorter number, 9 after 10, would leave a digit standing.
        text(13, 51, "     ");
        text(13, 51, numberText(angle));
    }
    void drawResults() {
        setColor(0, 3);
        for (int k = 1; k <= 3; ++k) {
            text(19, resultColumns[k], "      ");
            text(19, resultColumns[k], shown[k].substr(0, 6));
        }
    }

    // The choice of the axis: true on Enter, false on Esc.
    bool chooseAxis() {
        messages("Select rotation axis: <--/--> arrows ", "Input rotation axis if <Other>       ",
                 "<Enter> = validation, <Esc> = exit   ");
        // Wipes the two rows of prompts a previous rotate has left; 42 blanks from column 16 just
        // fill the space between the frame's sides.
        text(14, 16, std::string(42, ' '));
        text(15, 16, std::string(42, ' '));
        for (;;) {
            drawChoice();
            int key = 0;
            // With the fourth choice the edit field does the waiting and returns the key that
            // ended it, so the key tests below serve both branches. The text is stored before the
            // key is looked at, so moving on to another choice keeps what was typed.
            if (choice == 4) {
                EditFieldResult edited = editField({.row = 11,
                                                    .column = 44,
                                                    .width = 6,
                                                    .background = 3,
                                                    .text = otherText,
                                                    .leftRightEnd = true,
                                                    .characters = FieldCharacters::figures});
                otherText = edited.text;
                key = edited.keyCode;
            } else {
                key = keyNumberUpper(waitKey());
            }
            if (key == keyEsc) return false;
            if (key == keyEnter) return true;
            // The choices form a ring: right from 4 goes to 1, left from 1 goes to 4.
            if (key == keyRight) choice = choice == 4 ? 1 : choice + 1;
            if (key == keyLeft) choice = choice == 1 ? 4 : choice - 1;
        }
    }

    // The rotating phase: 1 Enter, 0 Esc, 2 a new axis.
    int rotate(const FaultDataList& list, const PreparedData& vectors, float R, float ratioS3S1,
               const OptimisationOptions& options, const std::string& modeText,
               const std::string& titleLine) {
        // The start axes and the rotation axis are worked out once and stay fixed for the phase;
        // angle is the total turn from them, not the last step.
        DirectionCosines base[4];
        axesFromTexts(working, base);
        DirectionCosines u = axisFromText(axisTextOfChoice());
        angle = 0;
        shown = working;
        messages("<PgUp> = New rotation axis           ", "<Enter>= Return with Rotation        ",
                 "<Esc>  = Return without Rotation     ");
        setColor(0, 3);
        text(14, 17, "Manual rotation : left      right    ");
        text(15, 17, "Rotational minimisation :");
        setColor(16, 3);
        text(14, 41, "<──");
        text(14, 52, "──>");
        text(15, 45, "<Tab>");
        drawAngle();
        drawResults();
        for (;;) {
            int key = keyNumberUpper(waitKey());
            if (key == keyEsc) return 0;
            if (key == keyEnter) return 1;
            if (key == keyPgUp || key == keyPgDn) {
                // The turned set becomes the next starting set, so turns add up in order: 10°
                // about S1, then 5° about another axis applied to that result.
                working = shown;
                return 2;
            }
            // Left and right turn by 1°, up and down by 5°, with up and left negative; 0 means the
            // key is no step and leads on to the other tests.
            int step = key == keyLeft ? -1 : key == keyRight ? 1 : key == keyUp ? -5 : key == keyDown ? 5 : 0;
            if (step != 0) {
                angle += static_cast<float>(step);
            } else if (key == keyTab) {
                // The menu and the search may draw over this screen, so it is saved here and put
                // back before the angle and the axes are written again.
                saveScreen("picturek.pic");
                std::string title = rotationTitle(choice, otherText);
                std::vector<std::string> lines = {
                    " " + title + " ", "  <A> : rotation angle  +/- 45°         ",
                    "  <B> : rotation angle  +/- 20°         ", "  <C> : rotation angle  +/- 10°         ",
                    "  <D> : rotation angle  +/-  5°         "};
                // These lines do not pass through text(), so they are converted here.
                for (auto& l : lines)
                    l = cp437(l);
                MenuBoxResult step =
                    menuBox({.colours = {7, 0}, .place = {10, 18, 4, 42}, .lines = lines, .itemCount = 4});
                const std::string& chosen = step.chosenText;
                // The letter becomes a range number from 1 to 4: C gives 3, the search within 10°
                // either way. Esc or an unexpected text skips the search.
                if (!step.escaped() && chosen.size() == 1 && chosen[0] >= 'A' && chosen[0] <= 'D') {
                    showProcessingBox(1, list.count(), modeText);
                    SearchContext ctx = screenSearchContext(list, vectors, options, titleLine);
                    // The search gets the unturned axes, so the value it finds is a total angle
                    // and replaces any turn made with the arrows.
                    SearchResult res = rotationSearch(0, chosen[0] - 'A' + 1, base, u, R, ratioS3S1, ctx,
                                                      !ctx.cancelled, title);
                    // A search without result leaves the angle where it was.
                    if (res.fOptimum != 0) angle = res.value;
                }
                restoreScreen("picturek.pic");
            } else {
                continue;
            }
            drawAngle();
            // Turned from working by the whole angle, not from shown by the last step: ten presses
            // of 1° round the texts once, not ten times.
            shown = rotatedTexts(working, u, angle);
            drawResults();
        }
    }
};

} // namespace

bool manualRotation(TensorTexts& fields, int startAxis, const FaultDataList& list,
                    const PreparedData& vectors, float R, float ratioS3S1, const OptimisationOptions& options,
                    const std::string& modeText, const std::string& titleLine) {
    RotationScreen s;
    s.working = {"", fields[1], fields[2], fields[3]};
    s.shown = s.working;
    s.choice = startAxis >= 1 && startAxis <= 3 ? startAxis : 1;
    s.drawBox();
    for (;;) {
        s.drawResults();
        // Esc in either phase returns before fields is written, so the caller's texts stay as they
        // were.
        if (!s.chooseAxis()) return false;
        int result = s.rotate(list, vectors, R, ratioS3S1, options, modeText, titleLine);
        if (result == 0) return false;
        // A result of 2 falls through to the next pass, which keeps the choice and the typed axis
        // and starts from the axes just turned.
        if (result == 1) {
            for (int k = 1; k <= 3; ++k)
                fields[k] = s.shown[k];
            return true;
        }
    }
}
