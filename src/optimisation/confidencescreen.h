#pragma once
// Alt+C (keyAltC) on the optimisation screen: the 95% confidence of the best fit near the current tensor,
// from a bootstrap of the data, shown in a box and on request appended to the information file. The last
// confidence stays available for the stereogram of that tensor.
#include <string>

#include "inversion/bootstrap.h"
#include "optimisation/misfit.h"
#include "results/tensorlist.h"

constexpr int confidenceSamples = 1000;
constexpr uint64_t confidenceSeed = 1;

// Computes and shows the confidence of the tensor in fields (1-3 axes, 9 R, 10 sigma3/sigma1).
void showConfidence(const FaultDataList& list, const PreparedData& vectors,
                    const OptimisationOptions& options, const TensorTexts& fields,
                    const std::string& dataFileName);

// The warnings of a confidence, one line each: too few distinct data, every sense unknown.
std::vector<std::string> confidenceWarnings(const Confidence& c);

// The information-file lines of a confidence; "not resolved" for an axis or R the data do not fix.
std::vector<std::string> confidenceReport(int mode, const BestFitTensor& fit, const Confidence& c);

// The resampled axes and the cones of the last confidence shown, for the stereogram of the tensor whose axis
// texts are given; nullptr when there is none for that tensor.
const ConfidencePlot* confidenceForTensor(const std::string& s1, const std::string& s2,
                                          const std::string& s3);
