#pragma once
// Separation of the stress states mixed in one outcrop: K tensors and each datum given to the one that fits
// it best. From many starts (the best fits of random subsets, the grid's local minima that fit distinct
// groups of the data, the solution with one state fewer) the data are assigned and each state refitted by the
// best fit on its own data until no datum changes state; each result is tried again with one state swapped
// for another seed, and the assignment of least total misfit is kept. The misfit of a datum is its slip angle
// (mode 1, whatever the data's mode): a datum fitting no state within the threshold stays unassigned and
// counts as the threshold. With K automatic, K from 1 to maxStates minimises an information criterion of a
// mixture: the angles of each state's data half-normal with one spread for all, unassigned data uniform over
// 0-180 degrees, twice the Bayesian penalty for its 5 K + 1 parameters (4 per tensor, a share per state, the
// spread).
#include <cstdint>
#include <vector>

#include "inversion/bestfit.h"

struct SeparationOptions {
    int states = 0;        // 0: automatic
    int maxStates = 4;     // the largest K tried when automatic
    double threshold = 30; // degrees: a datum fitting no state within it stays unassigned
    int minMembers = 6;    // fewer leave a state's four unknowns without a check
    int subsets = 24;      // random subsets whose best fits seed the states
    int starts = 24;       // random starts per K besides the greedy one and the one from K - 1
    uint64_t seed = 1;
    int threads = 0; // 0: every core; the result is the same on any number
};

struct SeparatedState {
    BestFitTensor tensor; // F: the mean slip angle of its data (weighted)
    int count = 0;
};

struct Separation {
    bool found = false;                      // false: no K gives every state minMembers data
    std::vector<SeparatedState> states;      // the largest first
    std::vector<int> state;                  // per datum of the FastData: 0 unassigned, 1..K
    std::vector<std::vector<double>> misfit; // per datum, its slip angle to each state (degrees)
    int unassigned = 0;
    double totalMisfit =
        0; // weighted mean over all data of the slip angle to its state, the threshold if none
    std::vector<double> bic; // index K (1..maxStates; 0 unused): +infinity where K has no valid separation
};

// The slip angle (degrees, 0-180; 0-90 for a sense unknown, 180 below the shear guard) of every datum.
std::vector<double> slipAngles(const FastData& data, const BestFitTensor& t, double ratioS3S1);

Separation separateStates(const FastData& data, double ratioS3S1, const SeparationOptions& options = {});
