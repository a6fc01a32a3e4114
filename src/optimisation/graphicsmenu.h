#pragma once
// F9 of the optimisation screen: the graphics menu on the last processing. Stereograms of the data,
// measured lines or computed shears with the tensor, rose diagrams, and the Mohr diagram.
#include <string>
#include <vector>

#include "geometry/stress.h"
#include "optimisation/misfit.h"
#include "results/tensorlist.h"

// What the last processing left, as the result views read it.
struct ProcessedResults {
    std::string fileName, areaName;
    const FaultDataList& list;
    const std::vector<DatumScore>& scores;
    const CategoryStatistics& statistics;
    const OptimisationOptions& options;
    const TensorTexts& fields;
    const StressMagnitudes& magnitudes;
    int nT = 0; // initial data count of the quality rank
};

// Repeats the menu until X or Esc; the text screen is restored after each choice.
void graphicsMenu(const ProcessedResults& results);
