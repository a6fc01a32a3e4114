/*
 * Lets the user pick the order in which three stress axes are made perpendicular, and applies it
 * to their texts. orthogonaliseAxes skips the dialog when the axes already fit; otherwise it saves
 * screen and colours, runs the order box, changes the texts if an order was chosen, and puts the
 * display back.
 */
#include "ui/orthodialog.h"

#include "geometry/orthogonalise.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "ui/box.h"

namespace {

// Marker positions (row, column) of the six orders.
constexpr int optionRow[7] = {0, 13, 14, 13, 14, 13, 14};
// Orders count down each column, then to the right, and element 0 is unused: order 2 is S1-S3-S2
// at row 14, column 14, and order 3 is S2-S1-S3 at row 13, column 29.
constexpr int optionColumn[7] = {0, 14, 14, 29, 29, 44, 44};

void drawBox() {
    setColor(0, 3);
    printShadowedBox(9, 10,
                     {"╔══════ Orthogonalization of Stress Axis ══════╗",
                      "║                                              ║██",
                      "║  Order of orthogonalization (first=fixed) :  ║██",
                      "║                                              ║██",
                      "║  ( ) S1-S2-S3   ( ) S2-S1-S3   ( ) S3-S1-S2  ║██",
                      "║  ( ) S1-S3-S2   ( ) S2-S3-S1   ( ) S3-S2-S1  ║██",
                      "║                                              ║██",
                      "║──────────────────────────────────────────────║██",
                      "║  <Esc>= Return without orthogonalization     ║██",
                      "║  <Enter>= Return with orthogonalization      ║██",
                      "╚══════════════════════════════════════════════╝██"});
}

// Sets no colours, so it prints in those left by drawBox, which must run first.
void mark(int option, const std::string& text) {
    locate(optionRow[option], optionColumn[option]);
    print(text);
}

} // namespace

int chooseOrthogonalisationOrder() {
    drawBox();
    const std::string marker = cp437("■");
    int option = 1;
    for (;;) {
        // The previous order isn't remembered. A key moves the marker by one step at most,
        // wrapping between 1 and 6, so blanking both neighbours removes the old mark.
        mark(option == 1 ? 6 : option - 1, " ");
        mark(option == 6 ? 1 : option + 1, " ");
        mark(option, marker);
        int key = keyNumber(waitKey());
        if (key == keyDown)
            option = option == 6 ? 1 : option + 1;
        else if (key == keyUp)
            option = option == 1 ? 6 : option - 1;
        else if (key == keyEnter)
            return option;
        else if (key == keyEsc)
            return 0;
    }
}

int orthogonaliseAxes(std::string* axisTexts) {
    if (axisTextsPerpendicular(axisTexts)) return 0;
    saveScreen("pictureO.pic");
    // Read before the dialog, because drawBox changes the current colours.
    int oldForeground = currentForeground(), oldBackground = currentBackground();
    int order = chooseOrthogonalisationOrder();
    if (order != 0) orthogonaliseAxisTexts(order, axisTexts);
    setColor(oldForeground, oldBackground);
    restoreScreen("pictureO.pic");
    return order != 0 ? keyEnter : keyEsc;
}
