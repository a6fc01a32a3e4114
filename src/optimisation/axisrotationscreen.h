#pragma once
// F3 of the optimisation screen: the three axes turned together about S1, S2, S3 or a typed axis, by arrow
// keys or by a rotation search with its plot.
#include <string>

#include "optimisation/misfit.h"
#include "results/tensorlist.h"

// fields[1..3] get the turned axis texts on Enter (true); Esc leaves them (false). startAxis 1-3 is the first
// choice (anything else starts on S1).
bool manualRotation(TensorTexts& fields, int startAxis, const FaultDataList& list,
                    const PreparedData& vectors, float R, float ratioS3S1, const OptimisationOptions& options,
                    const std::string& modeText, const std::string& titleLine);
