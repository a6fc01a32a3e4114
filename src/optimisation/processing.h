#pragma once
// Processing of the data against one tensor: the scores of every datum, the statistics per category, the
// weighted sense and type indexes, the spread of the planes and slip lines, and the quality rank.
#include <functional>
#include <vector>

#include "data/faultdata.h"
#include "geometry/stress.h"
#include "geometry/vectors.h"
#include "optimisation/misfit.h"
#include "results/regime.h"

struct BestFitTensor;

struct ProcessingResult {
    std::vector<DatumScore> scores; // scores[0] unused; inactive data keep a zero score
    CategoryStatistics statistics;
    float F = 0;
    int n = 0;             // active data
    float CLw = 0;         // weighted mean sense certainty, two decimals
    float DTw = 0;         // weighted mean type weight, two decimals
    float Plen = 0;        // resultant length of the planes
    float Slen = 0;        // resultant length of the slip lines
    int nTUsed = 0;        // the initial count as used, never below n
    bool nTRaised = false; // the given initial count was below n
    QualityRank quality;
};

// The data that take no part (weight 0, codes XA and XJ) lose their plane and line (all four set to 0), so
// that they count as nothing in the spread of the planes and lines.
void clearInactiveData(FaultDataList& list, const OptimisationOptions& options);

// Scores the active data of list against the tensor axes[1..3] with magnitudes m; nT is the initial number of
// data (0 unknown). progress, when given, is told the line number of each datum before it is scored.
ProcessingResult processTensor(const FaultDataList& list, const PreparedData& vectors,
                               const DirectionCosines axes[4], const StressMagnitudes& m,
                               const OptimisationOptions& options, int nT,
                               const std::function<void(int)>& progress = {});

// The processing of a tensor on some of the data alone (a separated state): the data at the 1-based indexes
// members of list, inactive ones without their orientations, with their own count as the initial count;
// sigma1 100.
ProcessingResult processPart(const FaultDataList& list, const std::vector<int>& members,
                             const BestFitTensor& t, double ratioS3S1, const OptimisationOptions& options);
