#pragma once
// The right-dihedron counting net as a publication figure: the compression percentage of the counting
// directions as a filled map on the net with its scale, the P and T axes (S1, S3) and S2 the method gives,
// optionally the data, and below it the histogram of the counting deviations; a legend and a caption.
#include <cairo.h>

#include <string>
#include <vector>

#include "figures/stereofigure.h"

struct DiederFigureDirection {
    float plunge = 0, azimuth = 0; // degrees
    float value = 0;               // counting value: 0 every datum compressional, 100 every one extensional
};

struct DiederFigure {
    NetView view;
    std::vector<DiederFigureDirection> grid;
    bool axesShown = true;
    FigureAxis axes[3]; // S1 (P), S2, S3 (T), orthogonalised; no cones
    int lowCount = 0, highCount = 0;
    float lowValue = 0, highValue = 0, R = 0;
    std::vector<FigureDataSet> sets; // drawn over the map; empty: none
    bool histogram = false;
    std::vector<float> deviations; // counting deviations (percent) of the counted data
    float meanDeviation = 0, deviationSpread = 0;
    double classWidth = 5; // percent
    std::vector<std::string> caption;
};

// The colours of the ten classes of 10% compression, light (0-10%) to dark (90-100%).
extern const unsigned compressionColours[10];

// The compression percentage at a direction: the counting values of the nearby grid directions (within 10
// degrees, weighted by closeness, an axis and its opposite being one) taken from 100; the nearest one's when
// none is that near.
double compressionAt(const std::vector<DiederFigureDirection>& grid, double plunge, double azimuth);

struct DiederLayout {
    double width = 360, height = 0;
    double cx = 180, cy = 178, R = 130;
    double histogramTop = 0; // the top of the histogram's frame; 0 without one
    double histogramX = 54, histogramWidth = 280, histogramHeight = 110;
};
DiederLayout diederLayout(const DiederFigure& figure);

void drawDiederFigure(cairo_t* cr, const DiederFigure& figure);
