#pragma once
// What Ctrl+S on the counting net writes: the publication figure of what is shown (the figures sit above this
// layer, so the program installs it). The result and how it is shown in; the line for the bottom row out.
#include <string>

#include "data/faultdata.h"
#include "dihedron/dieder.h"

struct DiederShown {
    const FaultDataList* list = nullptr;
    const CountingGrid* grid = nullptr;
    const DiederResult* result = nullptr;
    DiederOptions options;
    bool axes = true;       // the stress axes are shown
    bool histogram = false; // with the counting deviations
    bool data = false;      // the planes and slip lines are shown
};

using DiederFigureHook = std::string (*)(const DiederShown& shown);
void setDiederFigureHook(DiederFigureHook hook);
