#pragma once
// Alt+L (keyAltL) on the optimisation screen: the linear inversion of the same data beside the tensor of the
// table, the angle between their S1 axes, and a warning when the two disagree.
#include "data/faultdata.h"
#include "results/tensorlist.h"

// The tensor is that of fields (1-3 the axes, 9 R).
void showSecondOpinion(const FaultDataList& list, const TensorTexts& fields);
