#pragma once
// The result of a batch run as a record, for what is drawn from it: the same tensor, numbers and data that
// --batch prints with the same options.
#include <string>
#include <vector>

#include "data/faultdata.h"
#include "geometry/vectors.h"
#include "optimisation/misfit.h"

struct BatchResult {
    std::vector<int> sets; // the data sets used
    int mode = 0;
    std::string search;
    int n = 0;               // data used
    AxisOrientation axes[3]; // S1, S2, S3, degrees to 0.01
    double R = 0;
    float F = 0;
    std::string regime, QRw, QRt;
    bool confidence = false; // the bootstrap ran
    int samples = 0;
    float cone[3] = {0, 0, 0}; // 95% cone radii, 0 when not resolved
    bool RResolved = false;
    double RLow = 0, RHigh = 0;
    FaultDataList list;             // every datum of the sets used
    std::vector<DatumScore> scores; // per datum of list (1..n), as the tensor scores them
    OptimisationOptions options;    // as the run used them (mode, friction angle, cohesion ...)
};
