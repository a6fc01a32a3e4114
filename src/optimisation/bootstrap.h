#pragma once
// Confidence of a best fit: the data resampled with replacement, the best fit refined from the found tensor
// on each resample; the 95% cones of the axes and the 95% interval of R. Each resample is drawn from its own
// seeded generator, so the result does not depend on the number of threads.
#include <cstdint>
#include <vector>

#include "optimisation/bestfit.h"

struct AxisCone {
    double axis[3] = {0, 0, 0}; // the best-fit axis, the cone's centre
    double radius = 0;          // degrees: 95% of the resampled axes lie within it
};

struct Confidence {
    int samples = 0;
    uint64_t seed = 0;
    AxisCone cone[3];                // S1, S2, S3
    double RLow = 0, RHigh = 0;      // 95% interval of R
    std::vector<BestFitTensor> fits; // each resample's tensor, in resample order
};

// threads 0: every core.
Confidence bootstrapConfidence(const FastData& data, const BestFitTensor& found, double ratioS3S1,
                               int samples, uint64_t seed, int threads = 0);

// Ready to plot on a stereogram: every resampled axis (lower hemisphere, degrees) per principal axis and each
// cone as its centre and radius.
struct ConfidencePlot {
    std::vector<AxisOrientation> points[3]; // S1, S2, S3 of every resample
    AxisOrientation centre[3];
    double radius[3] = {0, 0, 0};
};
ConfidencePlot confidencePlot(const Confidence& c);

// Axis orientation (lower hemisphere) of a unit vector, double precision.
void axisOrientation(const double v[3], double& plunge, double& azimuth);
