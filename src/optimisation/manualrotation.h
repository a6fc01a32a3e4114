#pragma once
// Turning the three stress axes together about one axis by a total angle, and the texts of the result.
#include <array>
#include <string>

#include "geometry/vectors.h"

// The axes base[1..3] turned by angle degrees about the unit axis u (right hand: counter-clockwise seen from
// the tip of u), into out[1..3].
void rotateAllAxes(const DirectionCosines base[4], const DirectionCosines& u, float angle,
                   DirectionCosines out[4]);

// The unit vectors of axis texts (elements 1-3, "pp/aaa").
void axesFromTexts(const std::array<std::string, 4>& texts, DirectionCosines axes[4]);
// The unit vector of one axis text.
DirectionCosines axisFromText(const std::string& text);

// The texts of the axes of texts[1..3] turned by angle about u; with angle 0 the texts stay as they are.
std::array<std::string, 4> rotatedTexts(const std::array<std::string, 4>& texts, const DirectionCosines& u,
                                        float angle);

// "Rotation optimisation around S1 axis" ... for choice 1-3, "... around <pp/aaa> axis" for choice 4.
std::string rotationTitle(int choice, const std::string& otherText);
