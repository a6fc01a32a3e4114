#pragma once
// Density of axes on the sphere by Kamb's counting circle: the circle is as large as makes the count
// expected from uniformly spread axes three standard deviations of that count. Densities are given in
// standard deviations above that expectation, so uniform data sit around 0 and a cluster stands out.
#include <vector>

#include "graphics/projection.h"

struct Axis3 {
    double x = 0, y = 0, z = 0; // unit vector, x east, y north, z up; its opposite counts as the same axis
};

// The unit vector of a line plunge/azimuth in degrees (downwards).
Axis3 axisOfLine(double plunge, double azimuth);

// Cosine of the half-angle of the counting circle for n axes: the circle covers the fraction 9 / (n + 9) of
// the hemisphere (expected count E = 3 sigma with sigma^2 = n A (1 - A)).
double kambConeCosine(int n);

// Density at the direction g in standard deviations above the uniform expectation: (count - E) / sigma,
// count the axes inside the circle around g. 0 for fewer than one axis.
double kambSigma(const std::vector<Axis3>& axes, const Axis3& g);

// Densities on a grid of nodes every `step` pixels over the square around a net of centre (cx, cy) and
// radius R: nodes() x nodes(), row by row from the top left corner; nodes outside the net hold NaN.
struct KambGrid {
    int cx = 0, cy = 0, step = 4, half = 0; // half: nodes from the centre to the edge
    std::vector<double> sigma;
    int nodes() const { return 2 * half + 1; }
    // Density at a pixel by bilinear interpolation of the nodes; NaN outside the net.
    double at(int x, int y) const;
};
KambGrid kambGrid(const std::vector<Axis3>& axes, int cx, int cy, float R, const NetView& view, int step);

// Contour level band of a density: 0 below 2 sigma, 1 from 2 to 4, 2 from 4 to 6, and so on.
int kambBand(double sigma);
