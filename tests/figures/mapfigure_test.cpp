// The stress map as an SVG: each result's bar found along its SHmax at its cell's centre, in its regime's
// colour, and no bar where a cell has no result.
#include "figures/mapfigure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figures/canvas.h"
#include "support/svgpaths.h"

namespace {

struct Drawn {
    svg::Point middle;
    double azimuth; // of the segment, 0-180 clockwise from up
};

// The straight two-point strokes of one colour inside the plot area.
std::vector<Drawn> barsIn(const std::string& bytes, unsigned colour, const StressMapLayout& l) {
    std::vector<Drawn> out;
    for (const svg::Path& p : svg::paths(bytes)) {
        if (!svg::paints(p.style, "stroke", colour)) continue;
        for (const auto& s : p.subpaths) {
            if (s.size() != 2) continue;
            const svg::Point m{(s[0].x + s[1].x) / 2, (s[0].y + s[1].y) / 2};
            if (m.x > l.left + l.plotWidth) continue; // the legend's samples
            double a = std::atan2(s[1].x - s[0].x, -(s[1].y - s[0].y)) * 180 / M_PI;
            while (a < 0)
                a += 180;
            while (a >= 180)
                a -= 180;
            out.push_back({m, a});
        }
    }
    return out;
}

} // namespace

TEST(StressMapFigure, BarsLieAlongSHmaxAtTheirCellsInTheirRegimesColour) {
    // three cells of 2 x 1 units; x stretched by 0.5 on the page, as longitude at latitude 60
    StressMapFigure f;
    f.xScale = 0.5;
    f.xLabel = "longitude", f.yLabel = "latitude";
    const struct {
        double x, y, shmax;
        const char* regime;
        bool result;
    } cells[] = {{0, 0, 30, "NF", true}, {2, 0, 150, "SS", true}, {0, 1, 80, "NF", false}};
    for (const auto& c : cells) {
        MapCell m;
        m.x0 = c.x, m.x1 = c.x + 2, m.y0 = c.y, m.y1 = c.y + 1;
        m.result = c.result, m.shmaxDefined = true, m.shmax = c.shmax, m.regime = c.regime;
        f.cells.push_back(m);
    }
    const StressMapLayout l = stressMapLayout(f);
    // equal page scale in x (times xScale) and y
    EXPECT_NEAR(l.plotWidth / ((l.xMax - l.xMin) * 0.5), l.plotHeight / (l.yMax - l.yMin), 1e-9);
    std::string bytes, error;
    ASSERT_EQ(renderFigure(
                  FigureFormat::svg, l.width, l.height, 72, [&](cairo_t* cr) { drawStressMap(cr, f); }, bytes,
                  error),
              0)
        << error;
    auto page = [&](double x, double y) {
        return svg::Point{l.left + (x - l.xMin) / (l.xMax - l.xMin) * l.plotWidth,
                          l.top + (l.yMax - y) / (l.yMax - l.yMin) * l.plotHeight};
    };
    const std::vector<Drawn> nf = barsIn(bytes, regimeColour("NF"), l),
                             ss = barsIn(bytes, regimeColour("SS"), l);
    ASSERT_EQ(nf.size(), 1u) << "no bar in the cell without a result";
    ASSERT_EQ(ss.size(), 1u);
    const svg::Point a = page(1, 0.5), b = page(3, 0.5);
    EXPECT_NEAR(nf[0].middle.x, a.x, 0.01);
    EXPECT_NEAR(nf[0].middle.y, a.y, 0.01);
    EXPECT_NEAR(nf[0].azimuth, 30, 0.01);
    EXPECT_NEAR(ss[0].middle.x, b.x, 0.01);
    EXPECT_NEAR(ss[0].azimuth, 150, 0.01);
    // the six regimes in six colours
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < i; ++j)
            EXPECT_NE(regimeColour(mapRegimes[i]), regimeColour(mapRegimes[j]));
}
