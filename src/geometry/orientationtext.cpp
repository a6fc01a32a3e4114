#include "geometry/orientationtext.h"

#include <cmath>

#include "geometry/common.h"

void readOrientationText(const std::string& text, float& first, float& second) {
    first = 0;
    second = 0;
    if (text.size() >= 2) first = textValue(text.substr(0, 2));
    if (text.size() == 6) second = textValue(text.substr(3));
}

std::string degreesText(float value, int width) {
    float whole = std::floor(value + 0.5f);
    if (!std::isfinite(whole) || std::fabs(whole) > 1e9f) whole = 0; // never a text from garbage
    std::string digits = std::to_string(static_cast<long long>(std::fabs(whole)));
    if (whole < 0) return "-" + zeroPad(digits, width - 1);
    return zeroPad(digits, width);
}

std::string axisText(float plunge, float azimuth) {
    return degreesText(plunge, 2) + "/" + degreesText(azimuth, 3);
}
