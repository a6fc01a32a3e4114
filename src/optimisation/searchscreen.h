#pragma once
// The screens of the searches: the processing box, the plot of a fitted curve, and the automatic optimisation
// (F8) with its run menu, running log and result menu.
#include <array>
#include <string>

#include "optimisation/search.h"

// The box shown while a search or a processing runs: mode 1 axis, 2 ratio, 3 tensor optimisation, any other
// value the application of a tensor.
void showProcessingBox(int mode, int count, const std::string& modeText);

// A search context whose progress goes to the processing box; a singular fit is reported on the screen; plots
// go to the graphics screen with the given first title line.
SearchContext screenSearchContext(const FaultDataList& list, const PreparedData& vectors,
                                  const OptimisationOptions& options, const std::string& titleLine1);

// The graphics screen of a fit: samples, curve and optimum; waits for a key. ratio: x is 100 R.
void plotFit(const FitResult& fit, int mode, const std::string& titleLine1, const std::string& titleLine2,
             bool ratio);

// A tensor as a search found it, beyond the whole degrees of its texts.
struct ExactTensor {
    bool set = false;
    DirectionCosines axes[4];
    float R = 0;
};

// F8. texts[1..3] the axis texts and R are replaced when the user accepts a result; returns true then. When
// the accepted result is the best fit, exact (when given) receives its unrounded tensor; otherwise it is
// cleared.
bool automaticOptimisation(const FaultDataList& list, const PreparedData& vectors,
                           const OptimisationOptions& options, std::array<std::string, 4>& texts, float& R,
                           float ratioS3S1, const std::string& modeText, const std::string& dataFileName,
                           const std::string& areaName, ExactTensor* exact = nullptr);
