/*
 * Compares the tensor held in the table's text fields with a linear inversion of the same faults
 * and shows both in a box until a key is pressed. The S1 axis and R are parsed from the texts and
 * handed to secondOpinion, whose result carries the inverted axes, the angle between the two S1
 * axes and the warning flag. The screen is saved before the box is drawn and restored after the
 * key, so the caller has nothing to redraw.
 */
#include "optimisation/secondopinionscreen.h"

#include <cmath>
#include <cstdio>

#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "inversion/linearinversion.h"
#include "platform/console.h"
#include "ui/box.h"

namespace {
std::string axisOf(const LinearAxis& a) {
    return axisText(static_cast<float>(a.plunge), static_cast<float>(a.azimuth));
}
} // namespace

void showSecondOpinion(const FaultDataList& list, const TensorTexts& fields) {
    float plunge = 0, azimuth = 0;
    readOrientationText(trim(fields[1]), plunge, azimuth);
    float R = textValue(fields[9]);
    SecondOpinion o = secondOpinion(list, plunge, azimuth, R);
    std::vector<std::string> lines;
    char text[80];
    if (!o.linear.solved) {
        std::snprintf(text, sizeof text, "%-43s", "Fewer than 4 faults of known sense:");
        lines.push_back(text);
        lines.push_back("no linear inversion of these data.         ");
    } else {
        std::snprintf(text, sizeof text, "Linear inversion of %3d faults of known sense", o.linear.used);
        lines.push_back(text);
        lines.push_back("(equal shear stress on every fault assumed)  ");
        lines.push_back("S1 " + axisOf(o.linear.s1) + "  S2 " + axisOf(o.linear.s2) + "  S3 " +
                        axisOf(o.linear.s3) + "         ");
        std::snprintf(text, sizeof text, "R %5.2f    (this tensor: R %5.2f)            ", o.linear.R, R);
        lines.push_back(std::string(text).substr(0, 45));
        std::snprintf(text, sizeof text, "S1 %5.1f° from the S1 of this tensor          ", o.s1Angle);
        // Cut at 46 bytes where the R row is cut at 45: the degree sign takes two bytes in UTF-8
        // but one column, so both rows end up equally wide on the screen.
        lines.push_back(std::string(text).substr(0, 46));
        lines.push_back(o.warning ? "WARNING: the two methods disagree            "
                                  : "The two methods agree.                       ");
    }
    saveScreen("pictureL.pic");
    setColor(15, o.warning ? 4 : 1);
    const size_t inner = 47;
    std::vector<std::string> rows = {boxRule("╔", "═", "╗", "═ Second opinion ", inner)};
    for (const std::string& l : lines)
        rows.push_back(boxRow(" " + l, inner));
    rows.push_back(boxRow(" Press a key to continue", inner));
    rows.push_back(boxRule("╚", "═", "╝", "", inner));
    printBox(8, 16, rows);
    waitKey();
    restoreScreen("pictureL.pic");
}
