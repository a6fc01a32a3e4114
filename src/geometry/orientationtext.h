#pragma once
// The notation-11 orientation text ("pp/aaa": two-digit dip or plunge, separator, three-digit dip direction
// or azimuth), the one layout the program reads back. Kept here, below the screens, so the axis dialog can
// use it; data/notations.h offers it with the other notations.
#include <string>

// first = numeric value of characters 1-2 (numeric prefix, "5/" reads 5); second = value of characters 4 to
// the end when there are exactly three of them. A part of the wrong length (empty, short, overlong) reads 0.
void readOrientationText(const std::string& text, float& first, float& second);

// A whole number of degrees for a text field: floor(value + 0.5), no sign, left-padded with "0" to width
// (a wider number unchanged). For negative input the digits of the rounded magnitude follow a "-".
std::string degreesText(float value, int width);

// "pp/aaa" of a line (the text formatOrientation gives in mode 11, part 2).
std::string axisText(float plunge, float azimuth);
