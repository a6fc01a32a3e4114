#pragma once
// The stress map as a publication figure: the cells of the grid, at each inverted cell a bar along SHmax
// (of fixed length, most of the cell's smaller side: the bar shows a direction, not a magnitude) coloured
// and marked by the stress regime, with its 95% interval shaded behind it; the cells that hold events but
// no result drawn empty; axes with their units, a legend of the regimes and a caption.
#include <cairo.h>

#include <string>
#include <vector>

struct MapCell {
    double x0 = 0, y0 = 0, x1 = 1, y1 = 1; // the cell's extent in the input's units
    bool result = false;                   // inverted; otherwise drawn empty
    bool shmaxDefined = false;
    double shmax = 0;      // degrees clockwise from north, 0-180
    bool interval = false; // the 95% interval of SHmax below is known
    double lo = 0, hi = 0; // its bounds (lo may exceed hi across north)
    std::string regime;    // NF NS SS TS TF U
};

struct StressMapFigure {
    std::vector<MapCell> cells;
    std::string xLabel, yLabel;
    // how many input units of x make one of y on the page (cos of the latitude for longitude and latitude, so
    // that azimuths on the page are true ones); 1 for plain x, y
    double xScale = 1;
    std::vector<std::string> caption; // UTF-8 lines
};

// The regimes in legend order and the colour of each (0xRRGGBB); the marker shape is its place in the order.
extern const char* const mapRegimes[6];
unsigned regimeColour(const std::string& regime);

// Page size in points and the plot area.
struct StressMapLayout {
    double width = 0, height = 0;
    double left = 0, top = 0, plotWidth = 0, plotHeight = 0;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1; // the extent shown, input units
};
StressMapLayout stressMapLayout(const StressMapFigure& figure);

void drawStressMap(cairo_t* cr, const StressMapFigure& figure);
