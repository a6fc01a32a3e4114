#pragma once
// Orientation notations: the text of a plane and/or a line by a two-digit orientation mode (tens digit planes
// 1-4, units digit lines 1-5; 11 is the data-file notation), and the reader of notation-11 text. Degrees.
#include <string>

#include "geometry/orientationtext.h" // readOrientationText, degreesText, axisText

using OrientationMode = float;

// Plane and/or line as text. part 1 plane only, 2 line only, 3 both (two blanks between). Whole degrees,
// rounded halves upwards, dip/plunge/pitch 2 digits and directions 3 digits zero-padded. Nothing selected:
// "XXXXXX".
std::string formatOrientation(float dip, float dipDirection, float plunge, float azimuth,
                              OrientationMode mode, int part);

// Strike text of a plane: variant 2 "sss/ddL" (strike 0-180, dip-sense letter N/E/S/W), variant 3 "sss/dd"
// (strike = dip direction - 90 in 0-360). dipDirection is brought into 0-360 by one step of 360.
std::string strikeText(float dip, float dipDirection, int variant);

// Pitch (whole degrees 0-90) of the line plunge/azimuth on a plane of dip direction dipDirection, and the
// dip-quadrant letter N/E/S/W (empty for a dip direction between the whole-degree ranges).
void pitchOnPlane(float dipDirection, float plunge, float azimuth, float& pitch, std::string& letter);

// Dip-quadrant letter of a dip direction: 0-45 N, 46-135 E, 136-225 S, 226-315 W, 316-360 N; empty otherwise.
std::string dipSenseLetter(float dipDirection);

// Menu line of the settings dialog in CP437: one blank, "<d>: ..." and blanks to 48 characters in all.
// planeNotationLine for digits 1-4, lineNotationLine for 1-5; any other digit gives "".
std::string planeNotationLine(int digit);
std::string lineNotationLine(int digit);
// Dialog titles " Orientation mode for planes " and " Orientation mode for lines ".
extern const char* const planeNotationTitle;
extern const char* const lineNotationTitle;
