#pragma once
// The data of the last processing as the result views hand them on: to the stereograms, roses and Mohr
// diagram of the graphics menu and to the results writer and the export of the results menu. Pure.
#include <string>
#include <vector>

#include "graphics/stereogramdata.h"
#include "optimisation/misfit.h"
#include "results/regime.h"
#include "results/tensorlist.h"

// The weight a result view gives each datum (1-based): the datum weight of the optimisation (1 for every
// non-zero weight when weighting is "N"), 0 for a datum of weight 0.
std::vector<float> resultWeights(const FaultDataList& list, const OptimisationOptions& options);

// The theoretical striation of a datum as the plots show it: none (0/0) for a non activated datum.
AxisOrientation computedShear(const DatumScore& score);

// What a stereogram of the results shows, for the object letters of the graphics menu: A planes with the
// measured lines, B planes with the computed shears, C planes alone, D measured lines alone, E computed
// shears alone, F no data at all (n 0). lineChoice is the line-symbol choice of the stereogram display.
struct ResultsPicture {
    StereogramData data;
    int n = 0;
    int lineChoice = 1;
};
ResultsPicture resultsPicture(const FaultDataList& list, const std::vector<DatumScore>& scores,
                              const OptimisationOptions& options, char object);

// The tensor of the table (axis texts 1-3) with R and the mean slip deviation, for the stereogram.
StereogramTensor resultsTensor(const TensorTexts& fields, float R, float meanAlpha);

// The quality rank of the last processing (the same ranking the results table shows) and its text on the
// stereograms: the letter QRw and the index QI.
QualityRank resultsQuality(const FaultDataList& list, float meanAlpha, const OptimisationOptions& options,
                           int nT);
std::string rankText(const QualityRank& q);

// The arrays of the results writer for every datum of the list: line numbers, classes (the categories, or
// the given codes in their place), planes, theoretical striations and codes, weights as stored.
struct ResultsArrays {
    int count = 0;
    std::vector<int> lineNumbers, classes, typeCodes;
    std::vector<float> planeDips, planeDipDirections, shearPlunges, shearAzimuths, weights;
};
ResultsArrays resultsArrays(const FaultDataList& list, const std::vector<DatumScore>& scores,
                            const std::vector<int>& classesInstead = {});

// The same for the scored data alone (category not 0): a datum never scored has no theoretical shear to
// write, so its line stays as measured.
ResultsArrays scoredResultsArrays(const FaultDataList& list, const std::vector<DatumScore>& scores);

// The header note of a file of theoretical shears: the axis texts, R and the ratio of the table.
std::string theoreticalShearNote(const TensorTexts& fields);
