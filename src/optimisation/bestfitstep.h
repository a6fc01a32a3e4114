#pragma once
// The best fit as the optimisation runs it: its data taken from the data list under the options, and the best
// fit as one step of the automatic optimisation, never worse than what that optimisation finds.
#include "inversion/bestfit.h"
#include "inversion/fasteval.h"
#include "optimisation/misfit.h"
#include "optimisation/search.h"

// The active data of the list (weight not 0, code neither 20 nor 30, slip defined where the mode scores it)
// in the options' mode, under the best fit's rules, or the searches' (friction as the options say, the guard
// at the shear below which the slip is undefined).
FastData fastData(const FaultDataList& list, const PreparedData& vectors, const OptimisationOptions& options,
                  bool searchRules = false);

// The automatic optimisation (runs 1 to 4) from start, with no screen.
AutomaticState automaticOptimum(const FaultDataList& list, const PreparedData& vectors,
                                const OptimisationOptions& options, AutomaticState start);

// The tensor of a search state (axes 1-3, R), with its F.
BestFitTensor tensorOfState(const AutomaticState& state, const FastData& data, double ratioS3S1);

// The best fit as one step of the automatic optimisation: the state takes the tensor (axes, texts, R) and its
// log line, "Best fit" with the tensor and F, shown through the hooks like the other steps.
void bestFitRun(AutomaticState& state, SearchContext& ctx, const AutomaticHooks& hooks = {});
