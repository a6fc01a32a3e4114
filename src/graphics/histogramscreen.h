#pragma once
// The small horizontal-bar histogram of the lower left corner of a stereogram screen.
#include <vector>

// Weighted distribution of values[1..n] (degrees or percent, weights[1..n]) in twelve classes of 5 from 0 to
// 60 and one for 60 and more, drawn on the open graphics screen with its origin at pixel (36, 435): bars to
// the right, value axis upwards. kind 1 labels the axis "alpha(°)" (slip deviations), any other "CD %"
// (counting deviations). The longest bar spans the 200-pixel frequency axis. Draws nothing when no value
// falls in a class.
void drawHistogram(int n, const std::vector<float>& values, const std::vector<float>& weights, int kind);
