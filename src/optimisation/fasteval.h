#pragma once
// A fast evaluation of the searches' function F for the exhaustive best-fit search and the bootstrap: the
// data held as arrays of components, the stress tensor built once per trial, double precision, no
// trigonometry in the loop but the one the mode needs. It follows the searches' evaluation (sigma1 100, non
// activated data weigh 0, selection 1) except at one kind of tensor: a datum whose resolved shear is below
// `degenerateShearFraction` of (S1 - S3) has no defined shear direction and scores as not fitting.
#include <vector>

#include "optimisation/misfit.h"

// Below a thousandth of (S1 - S3) the shear direction is no longer set by the tensor: single-precision axes
// and data carry errors of about 1e-7 of the stress, which turn the direction by up to 1e-4 rad (0.006
// degree) at that size and by more below it. The fraction is reached only within about 0.06 degree of an axis
// lying on a fault's pole, so no real fit is touched, while a search can no longer settle on such a pole.
constexpr double degenerateShearFraction = 1e-3;

// The data of the evaluation, structure of arrays; datum j is list entry index[j].
struct FastData {
    int mode = 5; // 1-9
    double cohesion = 0;
    double tanFriction = 0; // phi (rounded to 0.1) below the friction angle <=> |T - c| < tanFriction |N|
    bool frictionAlways = false; // friction angle <= 0: every datum is activated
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

// The active data of the list (weight not 0, code neither 20 nor 30) in the options' mode.
FastData fastData(const FaultDataList& list, const PreparedData& vectors, const OptimisationOptions& options);

// F and the sum of the weights that entered it (0: no datum counts, F 0). multiplicity, when given,
// multiplies each datum's weight (a bootstrap resample); count() entries.
struct FastValue {
    double F = 0;
    double sumWeights = 0;
};
FastValue fastEvaluate(const FastData& data, const double S1[3], const double S2[3], double R,
                       double ratioS3S1, const double* multiplicity = nullptr);
FastValue fastEvaluate(const FastData& data, const DirectionCosines axes[4], double R, double ratioS3S1);
