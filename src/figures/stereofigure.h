#pragma once
// The stereogram as a publication figure: the net named in full, the primitive with N and ticks, each data
// set's planes (great circles or poles) and slip lines with sense arrows in its own colour and marker, the
// principal axes and their 95% cones, a legend and the caption of the result. Orientations in degrees.
#include <cairo.h>

#include <string>
#include <vector>

#include "data/faultdata.h"
#include "graphics/projection.h"

struct FigureDatum {
    float dip = 0, dipDirection = 0;
    bool line = false; // a slip line is drawn
    float plunge = 0, azimuth = 0;
    char sense = 'X'; // arrow: N normal, I inverse, D dextral, S sinistral, X none
};

struct FigureDataSet {
    int set = 0;
    std::vector<FigureDatum> data;
};

struct FigureAxis {
    float plunge = 0, azimuth = 0;
    float cone = 0; // 95% cone radius in degrees; 0: none drawn
};

struct StereogramFigure {
    NetView view;
    bool poles = false; // planes as poles instead of great circles
    std::vector<FigureDataSet> sets;
    bool tensor = false;
    FigureAxis axes[3];               // S1, S2, S3
    std::vector<std::string> caption; // UTF-8 lines under the legend
};

// Colours of S1, S2, S3 (symbols and cones).
extern const unsigned axisColours[3];

// The figure's data from a data list: one set per data set used (in set order), the sense letter from the
// fracture code; joints and codes of 30 and above keep their plane only.
std::vector<FigureDataSet> figureDataSets(const FaultDataList& list);

// The net's name: "lower hemisphere, equal-area (Schmidt) net" and the like.
std::string netName(const NetView& view);

// Page size and the net's place on it, in points.
struct StereogramLayout {
    double width = 360, height = 0;
    double cx = 180, cy = 178, R = 130;
};
StereogramLayout stereogramLayout(const StereogramFigure& figure);

// Where the line plunge/azimuth falls on the net (lower hemisphere: the line itself; upper: its opposite).
void netPoint(const NetView& view, double cx, double cy, double R, double plunge, double azimuth, double& x,
              double& y);

// Adds the trace of the plane dip/dipDirection to the current path (a horizontal plane: the primitive).
void traceGreatCircle(cairo_t* cr, const NetView& view, double cx, double cy, double R, double dip,
                      double dipDirection);

void drawStereogram(cairo_t* cr, const StereogramFigure& figure);
