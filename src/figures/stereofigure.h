#pragma once
// The stereogram as a publication figure: the net named in full, the primitive with N and ticks, each data
// set's planes (great circles or poles) and slip lines with sense arrows in its own colour and marker, the
// principal axes and their 95% cones, on request Kamb contours of the poles and the horizontal stresses as
// arrows outside the primitive, a legend and the caption of the result. Orientations in degrees.
#include <cairo.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/faultdata.h"
#include "graphics/kamb.h"
#include "graphics/projection.h"

struct FigureDatum {
    float dip = 0, dipDirection = 0;
    bool line = false; // a slip line is drawn
    float plunge = 0, azimuth = 0;
    char sense = 'X'; // arrow: N normal, I inverse, D dextral, S sinistral, X none
};

struct FigureAxis {
    float plunge = 0, azimuth = 0;
    float cone = 0; // 95% cone radius in degrees; 0: none drawn
};

struct FigureDataSet {
    int set = 0;
    std::vector<FigureDatum> data;
    // the tensor of this set alone (a stress state of a separation): its axes in the set's colour
    bool axes = false;
    std::array<FigureAxis, 3> axis{};
};

struct StereogramFigure {
    NetView view;
    bool poles = false; // planes as poles instead of great circles
    // what the sets are in the legend: the data file's data sets, or the index a screen coloured them by (the
    // categories of SHEAR's graphics, the states of a separation)
    std::string setName = "data set";
    std::vector<FigureDataSet> sets;
    bool tensor = false;
    FigureAxis axes[3];               // S1, S2, S3
    std::vector<std::string> caption; // UTF-8 lines under the legend
    bool contours = false;            // Kamb contours of the poles of every set's planes
    bool contourLines = false;        // of the slip lines instead, as the screen's second K gives them
    // Horizontal stresses (set by horizontalStresses): inward arrows at SHmax, and outward ones at SHmax + 90
    // where the least horizontal stress is S3, the extension.
    bool stresses = false;
    double shmax = 0; // azimuth, degrees
    bool extension = false;
};

// Colours of S1, S2, S3 (symbols and cones), of the SHmax arrows and of the contour levels (light to dark, so
// that greyscale keeps their order).
extern const unsigned axisColours[3];
extern const unsigned shmaxColour;
constexpr int contourColourCount = 8;
extern const unsigned contourColours[contourColourCount];

// The arrows of the tensor in f.axes with ratio R: SHmax from the whole tensor, the extension arrows when the
// regime puts S3 in the horizontal plane (extensive or strike-slip). Nothing when SHmax is undefined.
void horizontalStresses(StereogramFigure& f, double R);

// A value of each direction at nodes every step points over the net's square, row by row from the top left;
// NaN beyond the net. Nodes just outside it take the value at the primitive, so contours reach the rim.
struct DensityField {
    double x0 = 0, y0 = 0, step = 2;
    int nodes = 0;
    std::vector<double> value;
    double at(int row, int column) const { return value[static_cast<size_t>(row) * nodes + column]; }
};
DensityField netField(const NetView& view, double cx, double cy, double R, double step,
                      const std::function<double(const Axis3&)>& valueOf);
// The Kamb densities (standard deviations) of axes.
DensityField kambField(const std::vector<Axis3>& axes, const NetView& view, double cx, double cy, double R,
                       double step);
// The contour of level through the field as line segments added to the current path (marching squares).
void contourPath(cairo_t* cr, const DensityField& field, double level);
// The contour interval of a field whose largest density is top: 2, or a multiple of 2 that keeps the levels
// to contourColourCount.
double contourInterval(double top);

// The direction a point of the net shows (the inverse of netPoint); false outside the primitive.
bool netDirection(const NetView& view, double cx, double cy, double R, double x, double y, double& plunge,
                  double& azimuth);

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

// The sets' planes (great circles or poles) and slip lines with sense arrows, on a net of centre (cx, cy) and
// radius R (the caller clips to it).
void drawFigureData(cairo_t* cr, const NetView& view, double cx, double cy, double R,
                    const std::vector<FigureDataSet>& sets, bool poles);
// The star of axis k (0 S1, 1 S2, 2 S3) at (x, y), ringed in white so that it stands on any background.
void axisStar(cairo_t* cr, int k, double x, double y, double r);
