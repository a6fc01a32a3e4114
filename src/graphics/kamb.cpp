/*
 * Measures how densely axes crowd around a direction and samples that density on a pixel grid over
 * a stereographic net. kambGrid turns each node into a direction and calls kambSigma for it;
 * KambGrid::at interpolates between the nodes and kambBand turns a density into a contour level.
 * NaN marks places without a density and passes through the interpolation.
 */
#include "graphics/kamb.h"

#include <cmath>
#include <limits>

Axis3 axisOfLine(double plunge, double azimuth) {
    const double p = plunge * M_PI / 180, a = azimuth * M_PI / 180;
    return Axis3{std::sin(a) * std::cos(p), std::cos(a) * std::cos(p), -std::sin(p)};
}

double kambConeCosine(int n) {
    if (n < 1) return 1;
    // From n A = 3 sqrt(n A (1 - A)) follows A = 9 / (n + 9), and a cap of cosine c covers 1 - c
    // of the hemisphere. For n = 91, A = 0.09: 8.19 axes are expected and sigma is 2.73, a third
    // of that.
    return 1 - 9.0 / (n + 9.0);
}

double kambSigma(const std::vector<Axis3>& axes, const Axis3& g) {
    const int n = static_cast<int>(axes.size());
    if (n < 1) return 0;
    const double c = kambConeCosine(n), area = 1 - c;
    int count = 0;
    for (const Axis3& a : axes)
        if (std::fabs(a.x * g.x + a.y * g.y + a.z * g.z) >= c) ++count;
    const double expected = n * area, sigma = std::sqrt(n * area * (1 - area));
    return sigma > 0 ? (count - expected) / sigma : 0;
}

KambGrid kambGrid(const std::vector<Axis3>& axes, int cx, int cy, float R, const NetView& view, int step) {
    KambGrid grid;
    grid.cx = cx;
    grid.cy = cy;
    grid.step = step < 1 ? 1 : step;
    grid.half = static_cast<int>(std::ceil(R / grid.step)) + 1;
    const int m = grid.nodes();
    grid.sigma.assign(static_cast<size_t>(m) * m, std::numeric_limits<double>::quiet_NaN());
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c) {
            const int x = cx + (c - grid.half) * grid.step, y = cy + (r - grid.half) * grid.step;
            Axis3 g;
            // Nodes just outside the primitive take the value at the primitive, so the interpolation reaches
            // the edge of the net.
            const double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            // The corners around a pixel inside the net lie at most 1.42 steps from it, so 1.5
            // steps beyond the edge supply each of them.
            if (d > R + 1.5 * grid.step) continue;
            const double k = d > R ? R / d : 1;
            const int px = cx + static_cast<int>(std::lround(dx * k)),
                      py = cy + static_cast<int>(std::lround(dy * k));
            // Rounding to whole pixels can push a node just over the edge; a radius one pixel
            // larger catches it.
            if (!pixelDirection(cx, cy, R, px, py, view, g.x, g.y, g.z)) {
                if (!pixelDirection(cx, cy, R + 1, px, py, view, g.x, g.y, g.z)) continue;
            }
            grid.sigma[static_cast<size_t>(r) * m + c] = kambSigma(axes, g);
        }
    return grid;
}

double KambGrid::at(int x, int y) const {
    const double gx = static_cast<double>(x - cx) / step + half,
                 gy = static_cast<double>(y - cy) / step + half;
    const int c0 = static_cast<int>(std::floor(gx)), r0 = static_cast<int>(std::floor(gy));
    const int m = nodes();
    // The cell needs a right and a lower neighbour, so the last row and column cannot start one.
    if (c0 < 0 || r0 < 0 || c0 + 1 >= m || r0 + 1 >= m) return std::numeric_limits<double>::quiet_NaN();
    const double fx = gx - c0, fy = gy - r0;
    auto v = [&](int r, int c) { return sigma[static_cast<size_t>(r) * m + c]; };
    return (v(r0, c0) * (1 - fx) + v(r0, c0 + 1) * fx) * (1 - fy) +
           (v(r0 + 1, c0) * (1 - fx) + v(r0 + 1, c0 + 1) * fx) * fy;
}

int kambBand(double sigma) {
    // The negated test sends NaN to band 0, and the cap below keeps infinity away from the
    // conversion to int.
    if (!(sigma >= 2)) return 0;
    if (sigma > 1000) return 500;
    return static_cast<int>(std::floor(sigma / 2));
}
