#pragma once
// The ratio search as a publication figure: the function F against the stress ratio R with the axes held,
// its samples, the least-squares curve through them and the optimum marked and written; both axes labelled.
#include <cairo.h>

#include <string>
#include <vector>

struct RatioFigure {
    int mode = 5;
    bool maximum = false;    // the mode maximises F
    std::vector<float> x, f; // the samples: x is 100 R
    float curveStart = 0;    // curve[j] is the fitted F at 100 R = curveStart + j
    std::vector<float> curve;
    float xOptimum = 0, fOptimum = 0; // 100 R and F of the optimum
    std::vector<std::string> caption;
};

// The frame in points and the ranges it shows: R from rLow to rHigh, F from fLow to fHigh.
struct RatioLayout {
    double width = 360, height = 0;
    double x0 = 60, y0 = 230, w = 270, h = 180; // (x0, y0) the frame's lower left corner
    double rLow = 0, rHigh = 1, fLow = 0, fHigh = 1;
    double x(double R) const { return x0 + w * (R - rLow) / (rHigh - rLow); }
    double y(double F) const { return y0 - h * (F - fLow) / (fHigh - fLow); }
};
RatioLayout ratioLayout(const RatioFigure& figure);

// The mode's function in words, for the axis title: "mean slip deviation" and the like.
std::string functionName(int mode);

void drawRatioFigure(cairo_t* cr, const RatioFigure& figure);
