#pragma once
// The tolerances of the double-precision computations, in one place with the reason for each. Orientations
// are measured to a degree; unit vectors carry rounding near 1e-16.
namespace tolerance {
// A unit vector whose horizontal part is shorter than this is vertical: its azimuth is undefined and taken as
// 0. Far above rounding, far below the horizontal part of any line a compass can read (1e-5 at 0.001 degree).
constexpr double verticalHorizontal = 1e-12;
// A pivot smaller than this fraction of the largest diagonal element is zero but for rounding: the normal
// equations of a least-squares fit then have no unique solution.
constexpr double relativePivot = 1e-10;
// A slip line projected into its plane and shorter than this lay along the normal: it has no direction in the
// plane.
constexpr double projectedLength = 1e-9;
// The Jacobi rotations of a symmetric 3 x 3 matrix stop when the off-diagonal sum is below this: the
// eigenvectors are then exact to rounding.
constexpr double jacobiOffDiagonal = 1e-15;
// An off-diagonal element below this is skipped: rotating for it would divide by almost nothing.
constexpr double jacobiNegligible = 1e-300;
} // namespace tolerance
