#pragma once
// The azimuth of the maximum horizontal stress (SHmax) of a reduced tensor, as the direction in the
// horizontal plane along which the normal stress is largest, exact for any plunge of the axes (the horizontal
// stresses are those of the whole tensor, not of its nearest horizontal axes). Degrees clockwise from north,
// 0-180.
#include <vector>

#include "inversion/bestfit.h"
#include "inversion/bootstrap.h"

struct Shmax {
    bool defined = false; // false where every horizontal direction carries the same stress
    double azimuth = 0;
};

// SHmax of the tensor sigma3 + D (S1 S1' + R S2 S2') (axes east, north, up); the shape alone decides it.
Shmax shmaxOf(const double S1[3], const double S2[3], double R);
Shmax shmaxOf(const BestFitTensor& t);

// The 95% interval of SHmax over resampled tensors about the estimate: the 2.5% and 97.5% quantiles of each
// resample's SHmax turned to within 90 degrees of it; the bounds as azimuths 0-180 (lo may exceed hi when the
// interval crosses north). False when the estimate or fewer than 20 resamples are defined.
bool shmaxInterval(const Shmax& estimate, const std::vector<BestFitTensor>& resamples, double& lo,
                   double& hi);

// The circular standard deviation of the resamples' SHmax (axial: sqrt(-2 ln Rbar) of the doubled angles,
// halved), in degrees; false with fewer than two of them defined.
bool shmaxSpread(const std::vector<BestFitTensor>& resamples, double& sd);

// The interval of the confidence's resamples, when the confidence resolves anything: not with too few
// distinct data, nor when neither S1 nor S2 (one of which lies nearest the horizontal plane's largest stress)
// is fixed.
bool shmaxInterval(const Shmax& estimate, const Confidence& c, double& lo, double& hi);
