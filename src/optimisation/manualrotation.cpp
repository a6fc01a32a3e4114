/*
 * Turns the stress axes as a rigid set and carries them from text to vectors and back.
 * rotatedTexts reads the axes, applies one rotation to all three, which keeps the angles between
 * them, and writes them out again. The axes sit at elements 1 to 3.
 */
#include "optimisation/manualrotation.h"

#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "optimisation/search.h"

void rotateAllAxes(const DirectionCosines base[4], const DirectionCosines& u, float angle,
                   DirectionCosines out[4]) {
    RotationMatrix m = rotationMatrix(u, angle);
    for (int k = 1; k <= 3; ++k)
        out[k] = applyMatrix(m, base[k]);
}

DirectionCosines axisFromText(const std::string& text) {
    float plunge = 0, azimuth = 0;
    readOrientationText(trim(text), plunge, azimuth);
    return toDirectionCosines(plunge, azimuth);
}

void axesFromTexts(const std::array<std::string, 4>& texts, DirectionCosines axes[4]) {
    for (int k = 1; k <= 3; ++k)
        axes[k] = axisFromText(texts[k]);
}

std::array<std::string, 4> rotatedTexts(const std::array<std::string, 4>& texts, const DirectionCosines& u,
                                        float angle) {
    // Returning early spares the texts a round trip through vectors, which could change how they
    // are written.
    if (angle == 0) return texts;
    DirectionCosines base[4], turned[4];
    axesFromTexts(texts, base);
    rotateAllAxes(base, u, angle, turned);
    // The copy carries element 0 over unchanged.
    std::array<std::string, 4> out = texts;
    for (int k = 1; k <= 3; ++k)
        out[k] = axisText(turned[k]);
    return out;
}

std::string rotationTitle(int choice, const std::string& otherText) {
    std::string axis = choice >= 1 && choice <= 3 ? "S" + std::to_string(choice) : "<" + otherText + ">";
    return "Rotation optimisation around " + axis + " axis";
}
