// What the figures draw over the data: Kamb contours of a hand-made cluster where a count done here puts
// them, the SHmax arrows at the azimuth found here by scanning the horizontal plane, the Mohr friction line
// with the slope and intercept of the options.
#include <gtest/gtest.h>

#include <cmath>

#include "figures/canvas.h"
#include "figures/plotfigures.h"
#include "figures/stereofigure.h"
#include "support/svgpaths.h"

namespace {

constexpr double degree = M_PI / 180;

struct Vec {
    double x, y, z;
};
Vec lineOf(double plunge, double azimuth) {
    return {std::cos(plunge * degree) * std::sin(azimuth * degree),
            std::cos(plunge * degree) * std::cos(azimuth * degree), -std::sin(plunge * degree)};
}
double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

svg::Point projected(const StereogramLayout& l, double plunge, double azimuth) {
    const double r = l.R * std::sqrt(2.0) * std::sin((90 - plunge) / 2 * degree);
    return {l.cx + r * std::sin(azimuth * degree), l.cy - r * std::cos(azimuth * degree)};
}

std::string svgOf(const StereogramFigure& f) {
    const StereogramLayout l = stereogramLayout(f);
    std::string bytes, error;
    EXPECT_EQ(renderFigure(
                  FigureFormat::svg, l.width, l.height, 300, [&](cairo_t* cr) { drawStereogram(cr, f); },
                  bytes, error),
              0);
    return bytes;
}

// Whether p lies inside the closed curves made of the path's segments: a ray to the right crosses them an odd
// number of times (the segments need not be joined).
bool inside(const svg::Point& p, const svg::Path& path) {
    int crossings = 0;
    for (const auto& s : path.subpaths)
        for (size_t i = 1; i < s.size(); ++i) {
            const svg::Point a = s[i - 1], b = s[i];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
                ++crossings;
        }
    return crossings % 2 == 1;
}

// 30 poles within 3 degrees of the pole 50/200 and 20 spread over the hemisphere: the highest contour drawn
// is the level of the density at the cluster, counted here, and it rings the cluster's centre.
TEST(StereogramContours, HighestLevelRingsATightCluster) {
    StereogramFigure f;
    f.contours = true;
    FigureDataSet set{1, {}};
    auto addPole = [&](double plunge, double azimuth) {
        FigureDatum d;
        d.dip = static_cast<float>(90 - plunge),
        d.dipDirection = static_cast<float>(std::fmod(azimuth + 180, 360));
        set.data.push_back(d);
    };
    for (int i = 0; i < 30; ++i)
        addPole(50 + 2.5 * std::cos(i * 0.7), 200 + 3 * std::sin(i * 1.3));
    for (int i = 0; i < 20; ++i)
        addPole(std::asin((i + 0.5) / 20) / degree, std::fmod(i * 137.5, 360.0));
    f.sets = {set};
    // densities in standard deviations, the counting circle covering 9 / (n + 9) of the hemisphere: at the
    // centre, and the largest over directions every degree
    const int n = 50;
    const double area = 9.0 / (n + 9), c = 1 - area;
    auto density = [&](const Vec& g) {
        int count = 0;
        for (const FigureDatum& d : set.data)
            count += std::fabs(dot(lineOf(90 - d.dip, d.dipDirection + 180), g)) >= c ? 1 : 0;
        return (count - n * area) / std::sqrt(n * area * (1 - area));
    };
    const double atCentre = density(lineOf(50, 200));
    double largest = 0;
    for (int p = 0; p <= 90; ++p)
        for (int a = 0; a < 360; ++a)
            largest = std::fmax(largest, density(lineOf(p, a)));
    const int inner = static_cast<int>(std::floor(atCentre / 2)),
              top = static_cast<int>(std::floor(largest / 2));
    ASSERT_GE(inner, 3);
    ASSERT_LE(top, contourColourCount);
    const StereogramLayout l = stereogramLayout(f);
    const svg::Point at = projected(l, 50, 200);
    std::vector<svg::Path> levels(contourColourCount);
    for (const svg::Path& p : svg::paths(svgOf(f)))
        for (int k = 0; k < contourColourCount; ++k)
            if (svg::paints(p.style, "stroke", contourColours[k]) && p.subpaths.size() > 3) levels[k] = p;
    // every level up to the centre's rings it; none above the largest density is drawn, and the highest drawn
    // (the nodes may miss a peak narrower than their spacing) lies about the cluster too
    for (int k = 0; k < inner; ++k) {
        ASSERT_FALSE(levels[k].subpaths.empty()) << "level " << 2 * (k + 1);
        EXPECT_TRUE(inside(at, levels[k])) << "level " << 2 * (k + 1);
    }
    if (top < contourColourCount) {
        EXPECT_TRUE(levels[top].subpaths.empty()) << "level " << 2 * (top + 1);
    }
    int highest = 0;
    while (highest < contourColourCount && !levels[highest].subpaths.empty())
        ++highest;
    EXPECT_GE(highest, top - 1);
    for (const auto& s : levels[highest - 1].subpaths)
        for (const svg::Point& q : s)
            EXPECT_LT(std::hypot(q.x - at.x, q.y - at.y), 0.8 * l.R);
}

// SHmax found here by turning a horizontal line through 180 degrees in steps of 0.01 and keeping the largest
// normal stress of the reduced tensor (S1 = 1, S2 = R, S3 = 0).
double scannedShmax(const FigureAxis axes[3], double R) {
    const double s[3] = {1, R, 0};
    double best = -1, at = 0;
    for (int k = 0; k < 18000; ++k) {
        const Vec h = lineOf(0, k / 100.0);
        double sigma = 0;
        for (int j = 0; j < 3; ++j) {
            const double c = dot(h, lineOf(axes[j].plunge, axes[j].azimuth));
            sigma += s[j] * c * c;
        }
        if (sigma > best) best = sigma, at = k / 100.0;
    }
    return at;
}

TEST(StereogramStresses, ArrowsPointAlongTheHorizontalStresses) {
    const struct {
        FigureAxis s1, s2, s3;
        double R;
        bool extension; // S3 horizontal: the outward arrows of the least horizontal stress are drawn
    } cases[] = {
        {{5, 70, 0}, {85, 250, 0}, {0, 160, 0}, 0.5, true},  // strike slip
        {{35, 62, 0}, {55, 250, 0}, {4, 154, 0}, 0.3, true}, // oblique: SHmax off every axis
        {{80, 10, 0}, {6, 130, 0}, {8, 221, 0}, 0.6, true},  // extension
        {{3, 100, 0}, {6, 10, 0}, {83, 217, 0}, 0.4, false}, // compression: S3 vertical
    };
    for (const auto& c : cases) {
        StereogramFigure f;
        f.tensor = true;
        f.axes[0] = c.s1, f.axes[1] = c.s2, f.axes[2] = c.s3;
        horizontalStresses(f, c.R);
        ASSERT_TRUE(f.stresses);
        EXPECT_EQ(f.extension, c.extension) << c.s1.azimuth;
        const double want = scannedShmax(f.axes, c.R);
        const StereogramLayout l = stereogramLayout(f);
        std::vector<double> in, out; // arrow azimuths outside the net
        for (const svg::Path& p : svg::paths(svgOf(f))) {
            const bool filled = svg::paints(p.style, "fill", shmaxColour);
            const bool open =
                svg::paints(p.style, "fill", 0xFFFFFF) && svg::paints(p.style, "stroke", shmaxColour);
            if (!filled && !open) continue;
            const svg::Point m = svg::centre(p);
            // around the net, not in the legend below it
            const double d = std::hypot(m.x - l.cx, m.y - l.cy);
            if (d < l.R + 5 || d > l.R + 30) continue;
            (filled ? in : out).push_back(std::atan2(m.x - l.cx, l.cy - m.y) / degree);
        }
        auto axial = [](double a, double b) { return std::fabs(std::remainder(a - b, 180.0)); };
        ASSERT_EQ(in.size(), 2u) << c.s1.azimuth;
        for (double a : in)
            EXPECT_LT(axial(a, want), 0.2) << "SHmax " << want << " drawn at " << a;
        EXPECT_NEAR(std::fabs(std::remainder(in[0] - in[1], 360.0)), 180, 0.2);
        ASSERT_EQ(out.size(), c.extension ? 2u : 0u) << c.s1.azimuth;
        for (double a : out)
            EXPECT_LT(axial(a, want + 90), 0.2) << "Shmin " << want + 90 << " drawn at " << a;
    }
}

// The friction line from the options: its slope on the page is tan(phi) (the two stress axes share a scale)
// and it starts on the shear axis at the cohesion, plus tan(phi) S3 where S3 (the figure's 0) is not zero.
TEST(MohrFigure, FrictionLineHasTheOptionsSlopeAndCohesion) {
    const struct {
        double angle, cohesion, s3;
    } cases[] = {{30, 0.1, 0}, {16.7, 0, 0}, {40, 0.05, 0}, {30, 0.02, 0.25}};
    for (const auto& c : cases) {
        PlotFigure f;
        f.kind = "mohr";
        f.R = 0.4;
        f.frictionAngle = c.angle, f.cohesion = c.cohesion, f.s3 = c.s3;
        f.height = 292;
        std::string bytes, error;
        ASSERT_EQ(renderFigure(
                      FigureFormat::svg, f.width, f.height, 300, [&](cairo_t* cr) { drawPlotFigure(cr, f); },
                      bytes, error),
                  0);
        const std::vector<svg::Path> paths = svg::paths(bytes);
        // the sigma axis: the longest horizontal line; its start is the origin, it runs to sigma = 1.05
        svg::Point origin{}, end{};
        for (const svg::Path& p : paths)
            if (p.subpaths.size() >= 1 && p.subpaths[0].size() == 2) {
                const svg::Point a = p.subpaths[0][0], b = p.subpaths[0][1];
                if (std::fabs(a.y - b.y) < 1e-6 && b.x - a.x > end.x - origin.x) origin = a, end = b;
            }
        const double k = (end.x - origin.x) / 1.05; // points per unit of S1 - S3
        ASSERT_GT(k, 100);
        int found = 0;
        for (const svg::Path& p : paths)
            if (p.style.find("stroke-dasharray") != std::string::npos && p.subpaths.size() >= 1 &&
                p.subpaths[0].size() == 2 && p.subpaths[0][1].x - p.subpaths[0][0].x > 100) {
                const svg::Point a = p.subpaths[0][0], b = p.subpaths[0][1];
                EXPECT_NEAR((a.y - b.y) / (b.x - a.x), std::tan(c.angle * degree), 1e-4) << c.angle;
                EXPECT_NEAR(a.x, origin.x, 1e-3);
                EXPECT_NEAR((origin.y - a.y) / k, c.cohesion + c.s3 * std::tan(c.angle * degree), 1e-4)
                    << c.angle;
                ++found;
            }
        EXPECT_EQ(found, 1) << c.angle;
    }
}

} // namespace
