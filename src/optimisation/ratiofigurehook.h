#pragma once
// What Ctrl+S on the plot of the ratio search writes: the publication figure of the curve shown (the figures
// sit above this layer, so the program installs it). The fit, the mode and the title in; the line for the
// bottom row out.
#include <string>

#include "optimisation/search.h"

using RatioFigureHook = std::string (*)(const FitResult& fit, int mode, const std::string& title);
void setRatioFigureHook(RatioFigureHook hook);
