#pragma once
// The one place test tolerances come from: single-precision epsilon, scaled by the size of the computation.
#include <cmath>
#include <limits>

constexpr double floatEpsilon = std::numeric_limits<float>::epsilon(); // 1.19e-7

// A unit-vector component or other O(1) value after a short chain of float operations (a few roundings each).
constexpr double unitTolerance = 16 * floatEpsilon; // ~1.9e-6

// A value of size `scale` after such a chain.
inline double scaledTolerance(double scale) {
    return unitTolerance * std::fabs(scale);
}

// An angle in degrees from a float arccosine or arctangent of O(1) arguments.
constexpr double degreeTolerance = unitTolerance * 180 / 3.14159265358979; // ~1.1e-4 degrees

// An angle in degrees taken from a dot product d = cos(theta): a rounding of d moves theta by eps /
// sin(theta), so near 0 and 180 the error grows to sqrt(eps) (about 0.02 degrees at the very ends).
inline double angleFromCosineTolerance(double sinTheta) {
    double s = std::fabs(sinTheta);
    double t = s > std::sqrt(floatEpsilon) ? unitTolerance / s : std::sqrt(unitTolerance);
    return t * 180 / 3.14159265358979;
}
