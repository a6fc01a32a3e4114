#pragma once
// What a stereogram shows, as plain records: the data, and the tensor with its confidence.
#include <vector>

#include "geometry/vectors.h"

// Per datum, arrays indexed 1..n (element 0 unused); angles in degrees.
struct StereogramData {
    std::vector<int> dataType; // 4 marks a joint (left out of the slip-deviation histogram)
    std::vector<float> planeDip, planeDipDirection;
    std::vector<float> linePlunge, lineAzimuth;
    std::vector<int> typeCode; // fracture code
    std::vector<int> index;    // 0-9: data set, or the datum category of an optimisation
    std::vector<float> alpha;  // slip deviation (only read with the histogram)
    std::vector<float> weight; // 0: not shown, not counted

    // The axes of the tensor each index stands for (the states of a separation), drawn in its colour while
    // its data are shown.
    struct IndexAxes {
        int index = 0;
        AxisOrientation axis[3]; // S1, S2, S3
    };
    std::vector<IndexAxes> indexAxes;

    // Room for data 1..count, every value 0.
    void zeroFor(int count) {
        const size_t size = static_cast<size_t>(count) + 1;
        dataType.assign(size, 0);
        planeDip.assign(size, 0);
        planeDipDirection.assign(size, 0);
        linePlunge.assign(size, 0);
        lineAzimuth.assign(size, 0);
        typeCode.assign(size, 0);
        index.assign(size, 0);
        alpha.assign(size, 0);
        weight.assign(size, 0);
    }
};

// The confidence of a tensor from resampled data: every resample's S1, S2, S3 (lower hemisphere) and, per
// axis, the cone of angular radius radius[k] degrees about centre[k] that holds 95% of them.
struct AxisConfidence {
    bool present = false;
    std::vector<AxisOrientation> points[3];
    AxisOrientation centre[3];
    float radius[3] = {0, 0, 0};
};

// The tensor of a caller that shows one: axes as lines, R and the mean slip deviation (degrees).
struct StereogramTensor {
    AxisOrientation s1, s2, s3;
    float R = 0;
    float meanDeviation = 0;
    AxisConfidence confidence; // drawn with the tensor symbols when present
};
