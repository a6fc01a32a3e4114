#pragma once
// Rose diagrams (circular histograms) of the planes and slip lines of a data set.
#include <string>
#include <vector>

#include "graphics/classcount.h"
#include "graphics/stereogramscreen.h"

// One rose centred on (x0, y0), radius R pixels, from percentages[1..k] of classes `width` degrees wide; the
// largest class reaches R. style "P": quarter rose of angles below the horizontal (0 to the right, 90 down);
// any other style a full rose of azimuths (north up, east right). Frame and ticks in colour 15, the inside
// filled with backgroundColour, the classes as sectors in sectorColour.
void drawRose(int x0, int y0, float R, int k, float width, const std::vector<float>& percentages,
              const std::string& style, int backgroundColour, int sectorColour);

// The rose-diagram program on data[1..n] (planes, lines, weights and indexes are read): the weighting
// question (its answer "Y" or "N" goes into weighting), the rose menu, the data selection and the roses.
// Beeps when n is 0. tensor: the tensor of the caller's results, named in the figure of Ctrl+S, and
// computedShears whether the lines are its computed shears.
void showRoseDiagrams(const std::string& title1, const std::string& title2, const StereogramData& data, int n,
                      std::string& weighting, const StereogramTensor* tensor = nullptr,
                      bool computedShears = false);

// One rose as the screen shows it: its kind, and the values it counts with their weights (1-based, as
// roseValues gives them).
struct RoseShown {
    RoseKind kind = RoseKind::strike;
    std::vector<float> values{0}, weights{0};
};

// What Ctrl+S on the roses writes: the figure of the roses shown, in screen order (the figures sit above this
// layer, so the program installs it). The line to show on the bottom row out.
using RoseFigureHook = std::string (*)(const std::vector<RoseShown>& roses, const StereogramTensor* tensor,
                                       bool computedShears);
void setRoseFigureHook(RoseFigureHook hook);
