#pragma once
// Geometry of the Mohr diagram: the three half-circles of a stress state, the Coulomb line and the point of
// the activation area on the 640 x 480 screen, and the pixel of one fracture (normal stress to the right,
// shear stress upwards).
#include <string>
#include <vector>

struct MohrCircle {
    float centre = 0, radius = 0;       // stress units, after the shift
    double pixelX = 0, pixelRadius = 0; // on the screen (centre at pixel (pixelX, y0))
};

struct MohrFrame {
    bool drawn = false;           // false when S1 is 0 or S1 after the shift is not positive
    double x0 = 50, y0 = 420;     // the origin in pixels
    float k = 0;                  // pixels per stress unit
    float shift = 0;              // -S3 when S3 is negative, else 0
    float s1 = 0, s2 = 0, s3 = 0; // the magnitudes after the shift
    float R = 0, ratio = 0;       // shown: (S2-S3)/(S1-S3) and S3/S1, two decimals
    MohrCircle circles[3];        // S2-S3, S1-S2, S1-S3 (the large one)
    bool frictionLine = false;    // only when S3 >= 0
    double lineX1 = 0, lineY1 = 0, lineX2 = 0, lineY2 = 0;
    bool fillArea = false;       // P lies above the Coulomb line
    double fillX = 0, fillY = 0; // P in pixels
};

// C the cohesion, phi the internal friction angle in degrees; S1 the largest magnitude.
MohrFrame mohrFrame(float C, float S1, float S2, float S3, float phi);

// The pixel of a fracture with normal stress sigmaN and shear stress tau; false when both are 0 (not
// plotted).
bool mohrPoint(const MohrFrame& f, float sigmaN, float tau, double& x, double& y);

// The axis numbers: the normal stress at x0 + 50 j (j = 0, 2, ... 10) for row 28 and the shear stress at
// y0 - 50 j (j = 0, 2, 4, 6) for column 1, with their text positions.
struct MohrLabel {
    int row = 0, column = 0;
    std::string text;
};
std::vector<MohrLabel> mohrAxisLabels(const MohrFrame& f);
