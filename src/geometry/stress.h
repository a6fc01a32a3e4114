#pragma once
// Reduced stress tensor and the stress acting on a plane. Compression positive; frame and angles as
// vectors.h.
#include "geometry/vectors.h"

// Magnitude parameters: sigma1 (default 100), ratioS3S1 = sigma3 / sigma1 (0-0.99), R = (s2 - s3) / (s1 -
// s3).
struct StressMagnitudes {
    float sigma1 = 100;
    float ratioS3S1 = 0;
    float R = 0.5f;
    float sigma2 = 50; // derived: sigma3 + R (sigma1 - sigma3)
    float sigma3 = 0;  // derived: ratioS3S1 sigma1
    float mean = 50;   // derived: (sigma1 + sigma2 + sigma3) / 3
};

// The three principal axes (index 1 = S1, 2 = S2, 3 = S3; element 0 unused) and the magnitudes.
struct ReducedTensor {
    AxisOrientation axis[4];
    DirectionCosines vector[4]; // unit vectors of the axes, as toDirectionCosines gives them
    StressMagnitudes magnitudes;
};

// sigma3, sigma2 and mean from sigma1, ratioS3S1 and R (in place).
void deriveMagnitudes(StressMagnitudes& m);
// R (0 when sigma1 = sigma3) and ratioS3S1 (0 when sigma1 = 0) from sigma1, sigma2, sigma3, then mean (in
// place).
void magnitudesFromSigmas(StressMagnitudes& m);
// The axis vectors of t from its orientations (orientations corrected in place as toDirectionCosines does).
void axisVectors(ReducedTensor& t);

// Stress on the plane of unit normal `normal` (either direction) under principal axes axis1..3 (unit vectors,
// any sign) of magnitudes s1..s3. Outputs: shearDirection (unit, zero vector when the shear is 0),
// shearMagnitude
// (>= 0) and normalStress, in the units of s. Single-precision accuracy relative to max |s_k - mean|; no
// allocation. Reversing the normal reverses shearDirection only.
void stressOnPlane(const DirectionCosines& normal, const DirectionCosines& axis1,
                   const DirectionCosines& axis2, const DirectionCosines& axis3, float s1, float s2, float s3,
                   DirectionCosines& shearDirection, float& shearMagnitude, float& normalStress);

// A search may find R outside 0-1: the same tensor then has two axes exchanged. The pair to exchange: 1 (S1
// and S2) above 1, 2 (S2 and S3) below 0, 0 within 0-1.
int ratioFoldPair(float R);
// R brought back into 0-1 for that exchange, the tensor unchanged: 1 / R above 1, -R / (1 - R) below 0.
float foldedRatio(float R);
