#pragma once
// Weighted class counts of angle-like values, shared by the histograms and the rose diagrams. Arrays are
// indexed from 1 (element 0 unused), as the data lists are.
#include <vector>

// classes[0..k] are set to 0, then each values[i] (i = 1..n) adds weights[i] to the class j with
// (j-1) width <= value < j width; a value of exactly 0 goes to class 1 and one of exactly k width to class k;
// values below 0 or above k width are not counted. classes is resized to k + 1.
void classCounts(int n, const std::vector<float>& values, const std::vector<float>& weights, int k,
                 float width, std::vector<float>& classes);

// percentages[j] = classes[j] x 100 / sum of classes[1..k]; all 0 when that sum is 0 or less.
void classPercentages(int k, const std::vector<float>& classes, std::vector<float>& percentages);

// The five rose types: their values from the orientations and their class tables.
enum class RoseKind { dipAngle, strike, dipDirection, plunge, azimuth };
// The values one rose counts (1-based): dips or plunges as they are, strikes (dip direction + 90) in
// [0, 180), dip directions and azimuths in [0, 360).
std::vector<float> roseValues(RoseKind kind, const std::vector<float>& first,
                              const std::vector<float>& second);
// Percentages of one rose (1-based, k entries: 18 for the dip and plunge roses, 36 for the others) from the
// first values (dips or plunges) or the second (dip directions or azimuths) of a list, degrees, with weights.
std::vector<float> rosePercentages(RoseKind kind, const std::vector<float>& first,
                                   const std::vector<float>& second, const std::vector<float>& weights);
