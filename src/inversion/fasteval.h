#pragma once
// A fast evaluation of F for the exhaustive best-fit search and the bootstrap: the data held as arrays of
// components, the stress tensor built once per trial, double precision, no trigonometry in the loop but the
// one the mode needs. Under the best fit's rules every weighted datum with a defined slip counts, activated
// or not (the categories are reported at the result, never used to drop data), and a datum whose resolved
// shear is below `bestFitMinShear` of S1 - S3 scores as not fitting at all (alpha 180, 90 for a sense
// unknown): its shear direction is then all but arbitrary, and a search would otherwise fit it, or discount
// it when it fits badly, by putting an axis on its pole. Under the searches' rules (for checking the kernels
// against the searches' own evaluation) non activated data weigh 0.

// 0.02 of S1 - S3 (4% of the largest shear a plane can carry): whole-degree rounding of a result then moves
// its F by little, while no axis can settle within about a degree of a fault's pole.
constexpr double bestFitMinShear = 0.02;

#include <vector>

#include "geometry/vectors.h"

// The data of the evaluation, structure of arrays; datum j is list entry index[j].
struct FastData {
    int mode = 5;            // 1-9
    bool maximising = false; // F of the mode is maximised (3, 4, 9)
    double cohesion = 0;
    double tanFriction = 0; // phi (rounded to 0.1) below the friction angle <=> |T - c| < tanFriction |N|
    bool frictionAlways = false;       // every datum is activated (the best fit; or a friction angle <= 0)
    double minShear = bestFitMinShear; // below it, as a fraction of S1 - S3, a datum scores as not fitting
    std::vector<int> index;
    std::vector<double> nx, ny, nz; // plane normal
    std::vector<double> sx, sy, sz; // slip vector (zero: no slip)
    std::vector<double> weight;     // datum weight w
    std::vector<double> slip;       // 1: alpha from the slip, 2: folded into 0-90 (sense unknown), 0: alpha 0
    std::vector<double> alphaTerm;  // mode 5: 1 for faults, the share of 360 sin^2(alpha/2)
    std::vector<double> nTerm, tTerm,
        constant; // mode 5: value = alphaTerm a + nTerm N% + tTerm T% + constant
    int count() const { return static_cast<int>(index.size()); }
};

// F and the sum of the weights that entered it (0: no datum counts, F 0). multiplicity, when given,
// multiplies each datum's weight (a bootstrap resample); count() entries.
struct FastValue {
    double F = 0;
    double sumWeights = 0;
};
FastValue fastEvaluate(const FastData& data, const double S1[3], const double S2[3], double R,
                       double ratioS3S1, const double* multiplicity = nullptr);
FastValue fastEvaluate(const FastData& data, const DirectionCosines axes[4], double R, double ratioS3S1);
// The stress tensor M = s3 I + D (S1 S1' + R S2 S2') (xx, yy, zz, xy, xz, yz) of sigma1 100, sigma3 100
// ratioS3S1; D = sigma1 - sigma3.
void stressMatrix(const double S1[3], const double S2[3], double R, double ratioS3S1, double M[6], double& D);
// The same for the stress tensor M (xx, yy, zz, xy, xz, yz) whose principal values are sigma3 ... sigma3 + D.
FastValue fastEvaluateMatrix(const FastData& data, const double M[6], double D,
                             const double* multiplicity = nullptr);
