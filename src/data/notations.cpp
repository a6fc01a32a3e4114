/*
 * Turns plane and line orientations in degrees into display text in the notation the user chose,
 * and supplies the menu lines describing those notations. formatOrientation splits the mode into a
 * plane digit and a line digit and builds each text by its digit, calling strikeText for strikes
 * and pitchOnPlane for pitches. Both of those use dipSenseLetter to name the side the plane dips
 * to. The digits offered by planeNotationLine and lineNotationLine have to keep matching the
 * branches of formatOrientation.
 */
#include "data/notations.h"

#include <cmath>

#include "geometry/vectors.h"
#include "platform/cp437.h"

const char* const planeNotationTitle = " Orientation mode for planes ";
const char* const lineNotationTitle = " Orientation mode for lines ";

namespace {

// Wraps by a single turn, so the input must lie within -360 to 720: -90 gives 270. Exactly 360
// stays 360.
float oneStep(float direction) {
    if (direction > 360) return direction - 360;
    if (direction < 0) return direction + 360;
    return direction;
}

std::string menuLine(const char* utf8) {
    // Converted before measuring: a degree sign is two bytes in UTF-8 but one in code page 437, so
    // padding the UTF-8 text would leave such lines short on screen.
    std::string line = " " + cp437(utf8);
    if (line.size() < 48) line.append(48 - line.size(), ' ');
    return line;
}

} // namespace

std::string dipSenseLetter(float d) {
    // North lies across the 0/360 wrap and therefore has two ranges. The limits are meant for
    // whole degrees: 45 is N, 46 is E.
    if (d >= 0 && d <= 45) return "N";
    if (d >= 46 && d <= 135) return "E";
    if (d >= 136 && d <= 225) return "S";
    if (d >= 226 && d <= 315) return "W";
    if (d >= 316 && d <= 360) return "N";
    return "";
}

std::string strikeText(float dip, float dipDirection, int variant) {
    float d = oneStep(dipDirection);
    float strike = 0;
    if (variant == 2) {
        // Folds the strike into 0-180; the letter then tells which side the plane dips to. Dip
        // direction 45 gives 135 with N, 200 gives 110 with S, 300 gives 30 with W. The first
        // match wins at shared limits, so 90 gives 0, while 270 gives 180.
        if (d >= 90 && d <= 180)
            strike = d - 90;
        else if (d >= 0 && d <= 90)
            strike = d + 90;
        else if (d >= 180 && d <= 270)
            strike = d - 90;
        else if (d >= 270 && d <= 360)
            strike = d - 270;
        return degreesText(strike, 3) + "/" + degreesText(dip, 2) + dipSenseLetter(d);
    }
    if (variant == 3) {
        // The full-circle strike lies 90 degrees before the dip direction, so no letter is needed:
        // 45 gives -45, wrapped to 315.
        strike = d - 90;
        if (strike < 0) strike += 360;
        return degreesText(strike, 3) + "/" + degreesText(dip, 2);
    }
    return "";
}

void pitchOnPlane(float dipDirection, float plunge, float azimuth, float& pitch, std::string& letter) {
    DirectionCosines line = toDirectionCosines(plunge, azimuth);
    float strikeAzimuth = dipDirection - 90;
    if (strikeAzimuth < 0) strikeAzimuth += 360;
    DirectionCosines strike = toDirectionCosines(0.0f, strikeAzimuth);
    // Rounded before folding into 0-90: an angle of 136.6 becomes 137 and then a pitch of 43.
    float angle = std::floor(angleBetween(line, strike) + 0.5f);
    pitch = angle > 90 ? 180 - angle : angle;
    letter = dipSenseLetter(oneStep(dipDirection));
}

std::string formatOrientation(float dip, float dipDirection, float plunge, float azimuth,
                              OrientationMode mode, int part) {
    // A mode read from a hand-edited file may be any number; one beyond int would make the digits undefined.
    if (!(std::fabs(mode) < 1e6f)) mode = 0;
    // The tens digit selects the plane notation and the units digit the line notation: mode 23
    // gives p = 2 and l = 3. The negated test above also sends NaN to mode 0, which prints as
    // notation 1 for both.
    int p = static_cast<int>(std::floor(mode / 10));
    int l = static_cast<int>(std::floor(mode - 10 * static_cast<float>(p)));
    if (part == 1) l = 0;
    // Clearing p also affects the line: pitch needs a plane notation beside it, so a line
    // requested alone with digit 3 prints as azimuth / plunge.
    if (part == 2) p = 0;

    std::string plane;
    if (p == 0 || p == 1)
        plane = degreesText(dip, 2) + "/" + degreesText(dipDirection, 3);
    else if (p == 2)
        plane = degreesText(dipDirection, 3) + "/" + degreesText(dip, 2);
    else if (p == 3)
        plane = strikeText(dip, dipDirection, 2);
    else if (p == 4)
        plane = strikeText(dip, dipDirection, 3);

    float linePlunge = plunge, lineAzimuth = azimuth;
    if (l == 5) {
        // The complementary line on the upper-hemisphere view.
        linePlunge = 90 - plunge;
        // Plunge 20 toward 30 becomes plunge 70 toward -150, wrapped to 210.
        lineAzimuth = azimuth - 180;
        if (lineAzimuth < 0) lineAzimuth += 360;
    }
    std::string line;
    if (l == 0 || l == 1) {
        line = degreesText(linePlunge, 2) + "/" + degreesText(lineAzimuth, 3);
    } else if (l == 2 || l == 5) {
        line = degreesText(lineAzimuth, 3) + "/" + degreesText(linePlunge, 2);
    } else if (l == 3 && p != 0) {
        float pitch;
        std::string letter;
        pitchOnPlane(dipDirection, linePlunge, lineAzimuth, pitch, letter);
        // On planes dipping less than 30 degrees the azimuth replaces the pitch; the missing
        // letter tells the two apart.
        line = dip >= 30 ? degreesText(pitch, 2) + letter : degreesText(lineAzimuth, 3);
    } else if (l == 4 && p != 0) {
        // A rake needs the sense of movement, which this text is not given: no line text.
    } else if (l == 3 || l == 4) {
        line = degreesText(lineAzimuth, 3) + "/" + degreesText(linePlunge, 2);
    }

    std::string result;
    if (part == 1)
        result = plane;
    else if (part == 2)
        result = line;
    else if (part == 3)
        result = plane + "  " + line;
    // Digits without a notation end here, such as tens digit 6 with part 1. With part 3 the two
    // separating blanks already make the text non-empty.
    return result.empty() ? "XXXXXX" : result;
}

std::string planeNotationLine(int digit) {
    static const char* const lines[5] = {
        nullptr, "<1>: dip-angle / dip-direction", "<2>: dip-direction / dip-angle",
        "<3>: strike (180°)/ dip-angle (with N,E,S,W)", "<4>: strike (360°)/ dip-angle (dir.=strike+90°)"};
    // The range test keeps the null element 0, present so that the digit can index directly, from
    // reaching menuLine.
    return digit >= 1 && digit <= 4 ? menuLine(lines[digit]) : "";
}

std::string lineNotationLine(int digit) {
    static const char* const lines[6] = {nullptr,
                                         "<1>: plunge / azimuth",
                                         "<2>: azimuth / plunge (horizontal, lower proj.)",
                                         "<3>: pitch (43E, 90E..) or azimuth (125, 085..)",
                                         "<4>: Rake (+/- 0-180°, - = Normal, + = Inverse)",
                                         "<5>: azimuth / plunge (vertical, upper proj.)"};
    return digit >= 1 && digit <= 5 ? menuLine(lines[digit]) : "";
}
