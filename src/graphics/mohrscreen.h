#pragma once
// The Mohr diagram on the graphics screen: circles, Coulomb line and activation area, one disc per fracture
// coloured by its category, the legend with the counts, then a key.
#include <array>
#include <string>
#include <vector>

#include "graphics/mohr.h"
#include "graphics/stereogramdata.h"

// Per datum 1..n (element 0 unused): weight (0: not used), normal stress, shear stress, category 1-4.
struct MohrData {
    std::vector<float> weights, sigmaN, tau;
    std::vector<int> categories;
    int n = 0;
};

// The axes, texts, circles, Coulomb line and activation area; nothing when the frame cannot be drawn.
// title follows the data directory on the first row.
MohrFrame drawMohrFrame(const std::string& title, float C, float S1, float S2, float S3, float phi);

// One fracture as a disc of radius 3.
void plotMohrPoint(const MohrFrame& f, float sigmaN, float tau, int colour);

// The whole diagram after the data selection: choice 1 all data in one colour, 2 the shown categories only,
// 3 every category in its colour, 27 (Esc) no points; shown[c] for the categories 0-4. Waits for a key and
// leaves the graphics screen. tensor: the tensor of the stresses, named in the figure of Ctrl+S.
void showMohrDiagram(const std::string& title, const MohrData& data, float C, float phi, float S1, float S2,
                     float S3, int choice, const std::array<bool, 5>& shown,
                     const StereogramTensor* tensor = nullptr);

// What Ctrl+S on the Mohr diagram writes: the figure of what is shown (the figures sit above this layer, so
// the program installs it). The fractures plotted (weights of the others set to 0), the options' cohesion C
// and friction angle phi, the magnitudes and the tensor when the caller gave it in; the line to show on the
// bottom row out.
using MohrFigureHook = std::string (*)(const MohrData& plotted, float C, float phi, float S1, float S2,
                                       float S3, const StereogramTensor* tensor);
void setMohrFigureHook(MohrFigureHook hook);

// The colour of a category (14 for all data in one colour).
int mohrColour(int category);
