// The ratio-curve figure: a hand-made parabola F = 2 + (100 R - 37)^2 / 100, its optimum marker at R = 0.37,
// F = 2 on axes read from the drawn frame (R 0 to 1 across it; F 0 to 50 up it: round steps of 10 about the
// values 2 to 41.69).
#include <gtest/gtest.h>

#include <cmath>

#include "figures/canvas.h"
#include "figures/ratiofigure.h"
#include "support/svgpaths.h"

namespace {

RatioFigure parabola(bool maximum) {
    RatioFigure f;
    f.maximum = maximum;
    const double s = maximum ? -1 : 1;
    auto F = [&](double x) { return static_cast<float>(s * (2 + (x - 37) * (x - 37) / 100)); };
    for (float x : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f, 27.0f, 37.0f, 47.0f})
        f.x.push_back(x), f.f.push_back(F(x));
    f.curveStart = 0;
    for (int x = 0; x <= 100; ++x)
        f.curve.push_back(F(x));
    f.xOptimum = 37, f.fOptimum = F(37);
    return f;
}

TEST(RatioFigure, OptimumMarkerSitsAtTheCurvesExtremum) {
    for (bool maximum : {false, true}) {
        const RatioFigure f = parabola(maximum);
        const RatioLayout l = ratioLayout(f);
        std::string bytes, error;
        ASSERT_EQ(renderFigure(
                      FigureFormat::svg, l.width, l.height, 300, [&](cairo_t* cr) { drawRatioFigure(cr, f); },
                      bytes, error),
                  0);
        const std::vector<svg::Path> paths = svg::paths(bytes);
        // the frame: the one closed four-cornered black outline
        double left = 0, right = 0, top = 0, bottom = 0;
        bool frame = false;
        for (const svg::Path& p : paths)
            if (svg::paints(p.style, "stroke", 0x000000) && p.style.find("fill:none") != std::string::npos &&
                p.subpaths.size() >= 1 && p.subpaths[0].size() == 5) {
                left = right = p.subpaths[0][0].x, top = bottom = p.subpaths[0][0].y;
                for (const svg::Point& q : p.subpaths[0])
                    left = std::fmin(left, q.x), right = std::fmax(right, q.x), top = std::fmin(top, q.y),
                    bottom = std::fmax(bottom, q.y);
                frame = right - left > 100 && bottom - top > 100;
                if (frame) break;
            }
        ASSERT_TRUE(frame);
        const double fLow = maximum ? -50 : 0, fHigh = maximum ? 0 : 50;
        const double wantX = left + 0.37 * (right - left);
        const double wantY = bottom - ((maximum ? -2 : 2) - fLow) / (fHigh - fLow) * (bottom - top);
        // the optimum: a filled diamond inside the frame
        double best = 1e9;
        for (const svg::Path& p : paths)
            if (p.style.find("fill:rgb") != std::string::npos && !svg::paints(p.style, "fill", 0x000000) &&
                !svg::paints(p.style, "fill", 0xFFFFFF)) {
                const svg::Point c = svg::centre(p);
                if (c.x > left && c.x < right && c.y > top && c.y < bottom)
                    best = std::fmin(best, std::hypot(c.x - wantX, c.y - wantY));
            }
        EXPECT_LT(best, 0.5) << "maximum " << maximum;
        // and the drawn curve passes through it, nowhere beyond it
        for (const svg::Path& p : paths)
            if (p.style.find("stroke-width:1.1") != std::string::npos && p.subpaths.size() == 1 &&
                p.subpaths[0].size() > 50) {
                EXPECT_LT(svg::distanceToPath({wantX, wantY}, p), 0.5);
                for (const svg::Point& q : p.subpaths[0])
                    EXPECT_TRUE(maximum ? q.y >= wantY - 0.01 : q.y <= wantY + 0.01); // the file's rounding
            }
    }
}

} // namespace
