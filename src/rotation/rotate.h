#pragma once
// Rotation of orientation data about one axis: planes, lines and senses of movement of the data, and a
// reference plane with them. Pure computation, degrees, single precision.
#include <string>
#include <vector>

#include "geometry/vectors.h"

// Orientation data indexed 0..n: element 0 is the reference plane (its line 0/0, its code 0), 1..n the data.
struct OrientationData {
    std::vector<float> dip, dipDirection, plunge, azimuth;
    std::vector<int> code; // fracture codes
    int count() const { return static_cast<int>(code.size()) - 1; }
    void resize(int n); // n + 1 elements, new ones zero
};

// Every datum turned by the matrix. Poles are kept in the lower hemisphere with the slip vector turned with
// them, so the sense of movement stays that of the same block; the sense of a fault is then read again from
// the rotated plane and line ("XX" stays "XX"). Joints (code ending in "J") keep their code and get no line;
// axis data (ending in "A") keep their code and get no plane. A line 0/0 is no line: it stays 0/0 and the
// code of its datum is kept. The input is unchanged apart from the azimuth correction of toDirectionCosines.
OrientationData rotateData(OrientationData& data, const RotationMatrix& m);

// The matrix of a rotation by angle degrees (+ clockwise looking down the axis) about the axis
// plunge/azimuth.
RotationMatrix dataRotationMatrix(float axisPlunge, float axisAzimuth, float angle);

// " rotation axis :" + axis text + "  rotation angle :" + angle text + the degree sign (CP437).
std::string rotationDescription(const std::string& axisText, const std::string& angleText);

// What the results writer takes to write the rotated data 1..n as a new data file: arrays indexed 1..count
// (element 0 unused). classes holds the data types; weights is a copy, so the writer may change it freely.
struct RotatedResults {
    int count = 0;
    std::vector<int> lineNumbers, classes;
    std::vector<float> values1, values2, values3, values4; // rotated dip, dip direction, plunge, azimuth
    std::vector<int> typeCodes;
    std::vector<float> weights;
    std::string note; // the rotation description
};
RotatedResults rotatedResults(const std::vector<int>& lineNumbers, const std::vector<int>& dataTypes,
                              const std::vector<float>& weights, const OrientationData& rotated,
                              const std::string& description);
