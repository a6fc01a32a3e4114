#pragma once
// A second, independent estimate of the stress: the linear least-squares inversion of fault-slip data with
// the shear stress on every fault assumed of the same magnitude (Michael 1984). It solves for the five
// independent components of the deviatoric stress tensor in closed form, so it takes microseconds and needs
// no start tensor; its assumption makes it approximate, which is why it serves as a check and not as the
// result. Frame x = east, y = north, z = up; angles in degrees; computed in double precision.
#include <array>

#include "data/faultdata.h"

struct LinearAxis {
    double plunge = 0, azimuth = 0;
};

struct LinearInversion {
    bool solved = false; // false with fewer than 4 usable faults or a degenerate set
    int used = 0;        // faults with a known sense whose slip line lies on the plane
    LinearAxis s1, s2, s3;
    double R = 0; // (S2 - S3) / (S1 - S3)
};

// The faults of the list with a known sense (codes N, I, D, S of the fault family) and a slip line within 20
// degrees of their plane (projected onto it) enter; joints, axis data, faults of unknown sense and data whose
// orientations are all 0 (set aside as not active) do not.
LinearInversion linearInversion(const FaultDataList& list);

// The pieces, for inversions that build their own systems (many cells, chosen nodal planes): one fault's
// rows, the shear traction on its plane of each of the five basis tensors (s11 - s33, s12, s13, s22 - s33,
// s23) to be fitted to its unit slip; its weighted sums into the 5 x 6 normal equations [A | b]; their
// solution (false when singular); and the deviatoric tensor of the five unknowns as axes and R (solved false
// when it is isotropic).
struct LinearRows {
    double columns[5][3];
    double slip[3];
};
void planeRows(const double normal[3], const double slip[3], LinearRows& rows);
bool faultRows(const FaultDatum& d, LinearRows& rows); // false where the datum does not enter
// The upward unit normal of a fault that enters and the unit slip of its hanging wall (its line projected
// onto the plane, oriented by the code); false where it does not enter.
bool faultNormalAndSlip(const FaultDatum& d, double normal[3], double slip[3]);
void addToNormalEquations(const LinearRows& rows, double weight,
                          std::array<std::array<double, 6>, 5>& normal);
bool solveLinear5(std::array<std::array<double, 6>, 5> a, std::array<double, 5>& x);
LinearInversion linearTensor(const std::array<double, 5>& x);

// The angle 0-90 between two axes given as plunge / azimuth.
double axisAngle(double plunge1, double azimuth1, double plunge2, double azimuth2);

// The comparison shown beside a tensor: the angle between the two S1 axes, and the warning when they differ
// by more than 20 degrees or their R by more than 0.3.
struct SecondOpinion {
    LinearInversion linear;
    double s1Angle = 0;
    bool warning = false;
};
SecondOpinion secondOpinion(const FaultDataList& list, double s1Plunge, double s1Azimuth, double R);
