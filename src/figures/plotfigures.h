#pragma once
// The Mohr diagram, the rose of strikes and the histogram of slip deviations as publication figures, from the
// data and the scores of a tensor (pages in points, text in DejaVu Sans).
#include <cairo.h>

#include <string>
#include <vector>

#include "data/faultdata.h"
#include "geometry/vectors.h"
#include "graphics/classcount.h"
#include "graphics/projection.h"

struct MohrDatum {
    double sigma = 0, tau = 0; // in units of S1 - S3, S3 at 0
    int category = 0;          // 1 conjugated, 2 reactivated, 3 non activated, 4 rejected
};

struct PlotFigure {
    std::string kind; // mohr, rose, histogram
    double width = 360, height = 330;
    double R = 0;
    // The Coulomb line tau = cohesion + sigma tan(frictionAngle): the angle in degrees, the cohesion in the
    // figure's units of S1 - S3.
    double frictionAngle = 16.7, cohesion = 0;
    double s3 = 0; // S3 / (S1 - S3): the normal stress at the figure's 0, which the line counts from zero
    std::vector<MohrDatum> mohr;
    std::vector<float> values; // rose: strikes (0-180); histogram: slip deviations (0-180)
    double classWidth = 10;    // degrees
    // The rose of the values: strikes both ways, or as the rose screens count them (dip angles and plunges
    // 0-90 in a quarter rose, dip directions and azimuths 0-360).
    RoseKind rose = RoseKind::strike;
    std::vector<float> weights; // per value, as the screens weigh the classes; empty: each value counts 1
    std::vector<std::string> caption;
};

// Normal and shear stress of the plane of pole (nx, ny, nz) under the reduced tensor S1 = 1, S2 = R, S3 = 0
// with its axes as unit vectors (double, east, north, up).
void reducedStress(const double pole[3], const double axes[3][3], double R, double& sigma, double& tau);

// The figure of kind from the data and, per datum (1..n, parallel to list), its category under the tensor (0:
// not scored) and its slip deviation (negative: no defined slip); axes and R the tensor.
PlotFigure plotFigureOf(const std::string& kind, const FaultDataList& list, const std::vector<int>& category,
                        const std::vector<float>& deviation, const AxisOrientation axes[3], double R);

void drawPlotFigure(cairo_t* cr, const PlotFigure& figure);
