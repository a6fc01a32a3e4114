#pragma once
// The orthogonalisation rule for three stress axes, pure (the dialog that chooses the order is
// ui/orthodialog.h).
#include <string>

#include "geometry/vectors.h"

// Largest deviation check: the three pairwise angles of the axes folded into 0-90 degrees.
// Returns true when all three are 89 degrees or more (no orthogonalisation needed).
bool axesPerpendicular(const DirectionCosines& s1, const DirectionCosines& s2, const DirectionCosines& s3);

// Orders 1-6: "S1-S2-S3", "S1-S3-S2", "S2-S1-S3", "S2-S3-S1", "S3-S1-S2", "S3-S2-S1".
// For order A-B-C: C = A x B, then B = A x C (unitCross); A is kept. axes[1..3] = S1..S3, changed in place.
// An order outside 1-6 leaves the axes unchanged.
void applyOrthogonalisation(int order, DirectionCosines axes[4]);

// The text of an order in the dialog box ("S1-S2-S3" ...), empty outside 1-6.
const char* orthogonalisationOrderText(int order);

// Text form over notation-11 axis texts[1..3] (element 0 unused): read, check, apply `order`, write back with
// axisText (every axis rewritten, lower hemisphere). axisTextsPerpendicular is the check alone.
bool axisTextsPerpendicular(const std::string* texts);
void orthogonaliseAxisTexts(int order, std::string* texts);
