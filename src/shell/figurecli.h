#pragma once
// Figures from the command line: the tensor a batch run finds with the same options, drawn as a stereogram,
// Mohr diagram, rose, histogram or ratio curve, and the right-dihedron counting net of the same data, into an
// SVG, PDF or PNG file (the format from the extension). No terminal; one line on err and status 2 for bad
// input.
#include <ostream>
#include <string>
#include <vector>

#include "dihedron/diederfigurehook.h"
#include "graphics/mohrscreen.h"
#include "graphics/rosescreen.h"
#include "graphics/stereogramdata.h"
#include "graphics/stereogramscreen.h"
#include "optimisation/search.h"
#include "shell/batch.h"

struct FigureCommand {
    std::string kind;   // stereogram, mohr, rose, histogram, dieder, ratio or all
    std::string output; // OUT.svg, OUT.pdf or OUT.png; with all, OUT-stereogram.svg and so on
    BatchOptions batch; // the data file and the inversion's options
    int dpi = 300;
    bool wulff = false, upper = false;
    bool contours = false; // Kamb contours on the stereogram
    bool poles = false;    // its planes as poles
};

// The figure kinds, for the option's check and the usage text.
bool figureKindKnown(const std::string& kind);

int runFigure(const FigureCommand& command, std::ostream& out, std::ostream& err);

// Ctrl+S on the program's graphics screens: the figure of what is shown, as SVG, PDF and PNG beside the
// current data file, named after it (DIGNE-stereogram.svg, DIGNE-mohr.svg, DIGNE-rose.svg ...); the line
// saying what was written or why not.
// The stereogram of the data and tensor shown and, with histogram, DIGNE-histogram.svg ... of the slip
// deviations shown beside it.
std::string writeShownStereogram(const StereogramData& shown, int n, const StereogramTensor* tensor,
                                 bool histogram, const StereogramShownView& view = {});
// The Mohr diagram of the fractures plotted (weight not 0), with the options' cohesion and friction angle.
std::string writeShownMohr(const MohrData& plotted, float C, float phi, float S1, float S2, float S3,
                           const StereogramTensor* tensor);
// The roses shown, side by side and in rows of two as on the screen; computedShears: the lines are the
// tensor's computed shears.
std::string writeShownRoses(const std::vector<RoseShown>& roses, const StereogramTensor* tensor,
                            bool computedShears);

// Ctrl+S on the counting net: its figure beside the data file (DIGNE-dieder.svg ...); the line saying what
// was written or why not.
std::string writeShownDieder(const DiederShown& shown);
// Ctrl+S on the plot of the ratio search: the curve's figure beside the data file (DIGNE-ratio.svg ...).
std::string writeShownRatio(const FitResult& fit, int mode, const std::string& title);
