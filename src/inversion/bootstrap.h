#pragma once
// Confidence of a best fit: the data resampled with replacement and the best fit refined from the found
// tensor on each resample, and refined again with each datum (or each of 40 groups of data) left out, the
// jackknife. R gets the 95% interval of the resampled R (their 2.5% and 97.5% quantiles), and beside it the
// bias-corrected and accelerated (BCa) one: the quantiles at the levels Phi(z0 + (z0 + z)/(1 - a (z0 + z))),
// z = -1.96 and 1.96, z0 from the share of resampled R below the best fit's, a from the skewness of the
// jackknife's R. Each axis gets the cone about the best-fit
// axis holding 95% of the resampled axes. Each resample is drawn from its own seeded generator and the
// jackknife is deterministic, so the result does not depend on the number of threads.
#include <cstdint>
#include <vector>

#include "inversion/bestfit.h"

// Fewer distinct data than this in a resample leave the tensor's four unknowns without a check.
constexpr int resolvedDistinctData = 6;
// A cone wider than this holds half of all directions: the axis is not constrained at all.
constexpr double unresolvedConeRadius = 60;
// R this close to 0 (1) throughout its interval makes S2 and S3 (S1 and S2) interchangeable.
constexpr double interchangeableRatio = 0.1;

struct AxisCone {
    double axis[3] = {0, 0, 0}; // the best-fit axis, the cone's centre
    double radius = 0;          // degrees: the 95% cone about the axis
    bool resolved = false;      // false: "not resolved", the radius means nothing
};

struct Confidence {
    int samples = 0;
    uint64_t seed = 0;
    AxisCone cone[3];                 // S1, S2, S3
    double RLow = 0, RHigh = 0;       // 95% interval of R (percentiles)
    double RBcaLow = 0, RBcaHigh = 0; // the BCa interval
    bool RResolved = false;
    double RBias = 0, RAcceleration = 0; // z0 and a of the interval
    int distinctData = 0;                // distinct data (orientation, slip and code) among those used
    bool fewDistinct = false;            // over 5% of the resamples hold fewer than resolvedDistinctData
    bool senseUnknown = false;           // every datum of unknown sense: S1 and S3 may be swapped
    std::vector<BestFitTensor> fits;     // each resample's tensor, in resample order
};

// True when every datum of the evaluation is a fault of unknown sense (XX): the slip angle cannot tell S1
// from S3 then (the composite mode tells them apart by the stresses alone).
bool everySenseUnknown(const FastData& data);

// threads 0: every core.
Confidence bootstrapConfidence(const FastData& data, const BestFitTensor& found, double ratioS3S1,
                               int samples, uint64_t seed, int threads = 0);

// The intervals of resampled tensors about the found one, for resamplings of their own: from c.fits and the
// cone axes (the found tensor's), each axis's 95% cone, R's percentile interval, and what they cannot resolve
// (with the caller's fewDistinct; nothing is resolved without a fit).
void summariseResamples(Confidence& c);

// Ready to plot on a stereogram: every resampled axis (lower hemisphere, degrees) per principal axis and each
// cone as its centre and radius (0 for an axis not resolved).
struct ConfidencePlot {
    std::vector<AxisOrientation> points[3]; // S1, S2, S3 of every resample
    AxisOrientation centre[3];
    double radius[3] = {0, 0, 0};
};
ConfidencePlot confidencePlot(const Confidence& c);

// Axis orientation (lower hemisphere) of a unit vector, double precision.
void axisOrientation(const double v[3], double& plunge, double& azimuth);
