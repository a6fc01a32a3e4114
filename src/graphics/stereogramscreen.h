#pragma once
// The full-screen stereogram of a data set, optionally with a reduced stress tensor, and the data-selection
// and plotting-mode dialogues it shares with the rose diagrams and the Mohr diagram.
#include <functional>
#include <string>
#include <vector>

#include "geometry/vectors.h"
#include "graphics/stereogramdata.h"

// The resampled axes as dots and the cones as small circles (S1 red, S2 yellow, S3 blue), projected as the
// settings say; a cone crossing the primitive circle goes on from the opposite side.
void drawAxisConfidence(int cx, int cy, float R, const AxisConfidence& confidence);

// The whole stereogram interaction: data selection and plotting mode (skipped when n is 0), then the graphics
// screen with net, data, legend and, for stressChoice 1 (with histogram of slip deviations) or 2 (with the
// tensor parameters), the tensor symbols, horizontal-stress arrows, inset and tensor text; stressChoice 3
// shows no tensor. lineChoice 1 filled discs with sense arrows, 2 open circles with arrows, other open
// circles. weighting "Y" shows "Weighed"; rank is the quality-rank text. Waits for a key; K draws (and
// changes) the Kamb density contours, any other key returns to the text screen.
void showStereogram(const std::string& title1, const std::string& title2, const StereogramData& data, int n,
                    const StereogramTensor& tensor, int stressChoice, int lineChoice,
                    const std::string& weighting, const std::string& rank);

// What Ctrl+S on the stereogram writes: the publication figure of what is shown (the figures sit above this
// layer, so the program installs it). The shown data (weights of the data sets left out set to 0), their
// count, the tensor when one is shown and whether the histogram of its slip deviations is (of the shown
// data but the joints) in; the line to show on the bottom row out.
// How the net shows them: planes as poles (plotting mode P), and the Kamb contours K has put on (0 none, 1
// of the poles, 2 of the lines).
struct StereogramShownView {
    bool poles = false;
    int contours = 0;
};
using StereogramFigureHook = std::string (*)(const StereogramData& shown, int n,
                                             const StereogramTensor* tensor, bool histogram,
                                             const StereogramShownView& view);
void setStereogramFigureHook(StereogramFigureHook hook);

// The wait of a graphics screen that has a figure: Ctrl+S calls write, shows its line on the bottom row and
// waits again (a beep when write is empty: no writer installed). The key that ends the wait out.
std::string waitKeyWritingFigure(const std::function<std::string()>& write);

// The data-selection dialogue on weights[1..n] and indexes[1..n]. choice 4 on entry offers the two-item
// variant (ALL together / SELECT); on return choice is 1 (all in one colour, or all together), 2 (SELECT),
// 3 (colour by index) or 27 (Esc). For choices 2 and 3 counts[0..maxIndex] are the data with weight not 0
// per index and shown[0..maxIndex] false for the indexes answered "N"; selectedCount is the data shown.
void selectData(int n, const std::vector<float>& weights, const std::vector<int>& indexes,
                std::vector<int>& counts, std::vector<bool>& shown, int& selectedCount, int& maxIndex,
                int& choice);

// The plotting-mode menu: "G" great circles, "P" poles, "L" lineation trend, "T" tangent lineation, "S"
// small net; "X" after Esc.
std::string choosePlottingMode();

// The yes/no menu box " data weighting ? ": "Y" or "N", "" after Esc.
std::string weightingQuestion();

// Waits for any key, then leaves the graphics screen.
void waitAndLeaveGraphics();

// Palette colour of an index 0-9 on the stereograms and in their legends (15 for any other index).
int indexColour(int index);

// The data of a list for showStereogram (alpha 0 for every datum).
struct FaultDataList;
StereogramData stereogramDataOf(const FaultDataList& list);
