#pragma once
// The best fit: an exhaustive search of the current mode's F under the best fit's rules (see fasteval.h) over
// S1 directions (lower hemisphere, 5 degree rings), S2 rotations about S1 (5 degrees) and R (0 to 1 in steps
// of 0.05); every local minimum of that grid within a margin of the best cell is then refined jointly in all
// four parameters of the tensor, R free to reach 0 and 1, down to 0.01 degree. Pure computation on FastData.
#include "geometry/stress.h"
#include "inversion/fasteval.h"

#include <vector>

struct BestFitTensor {
    double S1[3] = {0, 0, -1}, S2[3] = {0, 1, 0}, S3[3] = {1, 0, 0}; // unit vectors (east, north, up)
    double R = 0.5;
    double F = 0;
    bool found = false; // false: no tensor gives any datum a weight
};

// The whole search. The tensors of alsoFrom are refined as well (the automatic optimisation's result from the
// same start), so the best fit is never worse than what that search found.
BestFitTensor bestFit(const FastData& data, double ratioS3S1,
                      const std::vector<BestFitTensor>& alsoFrom = {});

// How far above the best cell a local minimum of the grid is still refined (objective units): refinement
// within a cell of 5 degrees rarely gains a tenth.
double bestFitMargin(double best);
// At most this many minima are refined (the best first); more are seen only on data no tensor fits.
constexpr int bestFitStarts = 48;

// The grid alone: its local minima within the margin (every one with everyMinimum), one per basin (S1, S2,
// S3, R and the grid's F), best first. Without pruning every cell is summed over all the data (for checking
// that pruning changes nothing); kernel, when given, replaces the one the processor would run.
struct GridKernel;
std::vector<BestFitTensor> bestFitCells(const FastData& data, double ratioS3S1, bool prune = true,
                                        const GridKernel* kernel = nullptr, bool everyMinimum = false);

// The refinement alone, from a start tensor (the bootstrap refines from the found tensor): a pattern search
// whose steps are halved from firstStep degrees down to lastStep, moving all four parameters of the tensor
// jointly; polish adds a simplex search and a last pattern search (for the final result).
BestFitTensor refineBestFit(const FastData& data, const BestFitTensor& start, double ratioS3S1,
                            const double* multiplicity = nullptr, double firstStep = 2.56,
                            double lastStep = 0.01, bool polish = false);

// The tensor as axis vectors for the misfit code (1 S1 ... 3 S3), and its magnitudes there (S1 = 100, S3 from
// the ratio S3/S1, S2 from R).
void bestFitAxes(const BestFitTensor& t, DirectionCosines axes[4]);
StressMagnitudes bestFitMagnitudes(const BestFitTensor& t, double ratioS3S1);
