// Class counting of the histograms and roses, and Kamb densities on data drawn from known distributions.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "graphics/classcount.h"
#include "graphics/kamb.h"

namespace {
constexpr double pi = 3.14159265358979323846;
std::vector<float> oneBased(std::initializer_list<float> v) {
    std::vector<float> out{0};
    out.insert(out.end(), v);
    return out;
}
} // namespace

TEST(ClassCounts, EdgesAndWeights) {
    // 0 into class 1, 5 into class 2, 180 (= k x width) into the last class, 4.999 into class 1; negative
    // values and values above the range are not counted; weights add up.
    const auto values = oneBased({0, 5, 180, 4.999f, -1, 180.5f, 62, 62});
    const auto weights = oneBased({1, 1, 1, 0.25f, 1, 1, 0.5f, 0.25f});
    std::vector<float> classes;
    classCounts(8, values, weights, 36, 5, classes);
    ASSERT_EQ(classes.size(), 37u);
    EXPECT_FLOAT_EQ(classes[1], 1.25f);
    EXPECT_FLOAT_EQ(classes[2], 1);
    EXPECT_FLOAT_EQ(classes[36], 1);
    EXPECT_FLOAT_EQ(classes[13], 0.75f);
    EXPECT_FLOAT_EQ(std::accumulate(classes.begin(), classes.end(), 0.0f), 4);

    std::vector<float> percentages;
    classPercentages(36, classes, percentages);
    EXPECT_FLOAT_EQ(percentages[1], 31.25f);
    EXPECT_NEAR(std::accumulate(percentages.begin() + 1, percentages.end(), 0.0f), 100, 1e-4);
    // Nothing counted: every percentage 0, no division by zero.
    classCounts(0, values, weights, 36, 5, classes);
    classPercentages(36, classes, percentages);
    for (float p : percentages)
        EXPECT_EQ(p, 0);
}

TEST(ClassCounts, RoseTypes) {
    // dip 90 in the last dip class, dip 0 in the first; dip direction 270 has strike 0 and shows in strike
    // classes 1 and 19; dip direction 360 counts as 0.
    const auto dips = oneBased({90, 0, 45});
    const auto directions = oneBased({270, 360, 95});
    const auto weights = oneBased({1, 1, 2});
    const auto dip = rosePercentages(RoseKind::dipAngle, dips, directions, weights);
    ASSERT_EQ(dip.size(), 19u);
    EXPECT_FLOAT_EQ(dip[18], 25);
    EXPECT_FLOAT_EQ(dip[1], 25);
    EXPECT_FLOAT_EQ(dip[10], 50);
    // Strikes 0 (dip direction 270, weight 1) and 5 (95 + 90 = 185, less 180; weight 2) in class 1, 90
    // (dip direction 360) in class 10; the doubled table shows each strike twice, at half its share.
    const auto strike = rosePercentages(RoseKind::strike, dips, directions, weights);
    ASSERT_EQ(strike.size(), 37u);
    EXPECT_FLOAT_EQ(strike[1], 37.5f);
    EXPECT_FLOAT_EQ(strike[19], 37.5f);
    EXPECT_FLOAT_EQ(strike[10], 12.5f);
    EXPECT_FLOAT_EQ(strike[28], 12.5f);
    const auto direction = rosePercentages(RoseKind::dipDirection, dips, directions, weights);
    EXPECT_FLOAT_EQ(direction[1], 25);  // 360 -> 0
    EXPECT_FLOAT_EQ(direction[28], 25); // 270
    EXPECT_FLOAT_EQ(direction[10], 50); // 95
}

TEST(Kamb, FisherClusterPeaksAtItsMeanDirection) {
    std::mt19937 random(20261225);
    std::uniform_real_distribution<double> u(0, 1);
    const double kappa = 30, meanPlunge = 40, meanAzimuth = 130;
    const Axis3 m = axisOfLine(meanPlunge, meanAzimuth);
    // Two unit vectors at right angles to the mean.
    Axis3 a{m.y, -m.x, 0};
    const double la = std::hypot(a.x, a.y);
    a = {a.x / la, a.y / la, 0};
    const Axis3 b{m.y * a.z - m.z * a.y, m.z * a.x - m.x * a.z, m.x * a.y - m.y * a.x};
    std::vector<Axis3> axes;
    for (int i = 0; i < 300; ++i) {
        const double r = u(random);
        const double cosTheta = 1 + std::log(r + (1 - r) * std::exp(-2 * kappa)) / kappa;
        const double sinTheta = std::sqrt(std::max(0.0, 1 - cosTheta * cosTheta)), phi = 2 * pi * u(random);
        axes.push_back({m.x * cosTheta + sinTheta * (std::cos(phi) * a.x + std::sin(phi) * b.x),
                        m.y * cosTheta + sinTheta * (std::cos(phi) * a.y + std::sin(phi) * b.y),
                        m.z * cosTheta + sinTheta * (std::cos(phi) * a.z + std::sin(phi) * b.z)});
    }
    for (bool wulff : {false, true}) {
        const NetView view{wulff, false};
        const KambGrid grid = kambGrid(axes, 410, 252, 160, view, 4);
        double best = -1e9;
        int bestX = 0, bestY = 0;
        for (int y = 92; y <= 412; ++y)
            for (int x = 250; x <= 570; ++x) {
                const double s = grid.at(x, y);
                if (std::isfinite(s) && s > best) {
                    best = s;
                    bestX = x;
                    bestY = y;
                }
            }
        double ex, ey, ez;
        ASSERT_TRUE(pixelDirection(410, 252, 160, bestX, bestY, view, ex, ey, ez));
        const double angle = std::acos(std::min(1.0, std::fabs(ex * m.x + ey * m.y + ez * m.z))) * 180 / pi;
        EXPECT_LT(angle, 4) << "wulff " << wulff;
        EXPECT_GT(best, 6);
    }
}

TEST(Kamb, UniformAxesLeaveHardlyAnyContour) {
    std::mt19937 random(7);
    std::normal_distribution<double> g(0, 1);
    std::vector<Axis3> axes;
    for (int i = 0; i < 500; ++i) {
        double x = g(random), y = g(random), z = g(random), l = std::sqrt(x * x + y * y + z * z);
        axes.push_back({x / l, y / l, z / l});
    }
    const NetView view{false, false};
    const KambGrid grid = kambGrid(axes, 410, 252, 160, view, 4);
    long inside = 0, above2 = 0, above4 = 0;
    for (int y = 92; y <= 412; ++y)
        for (int x = 250; x <= 570; ++x) {
            if (std::hypot(x - 410, y - 252) > 159) continue;
            const double s = grid.at(x, y);
            ASSERT_TRUE(std::isfinite(s));
            ++inside;
            above2 += kambBand(s) >= 1;
            above4 += kambBand(s) >= 2;
        }
    EXPECT_LT(static_cast<double>(above2) / inside, 0.06);
    EXPECT_LT(static_cast<double>(above4) / inside, 0.005);
}

TEST(Kamb, CountingCircleAndBands) {
    // 500 axes: the circle covers 9/509 of the hemisphere, so E = 8.84 and sigma = 2.95 (E = 3 sigma).
    const double c = kambConeCosine(500), area = 1 - c;
    EXPECT_NEAR(500 * area, 3 * std::sqrt(500 * area * (1 - area)), 1e-9);
    // All axes in one direction: the count is n there.
    const std::vector<Axis3> same(20, axisOfLine(90, 0));
    const double expected = 20 * (9.0 / 29), sigma = std::sqrt(expected * (1 - 9.0 / 29));
    EXPECT_NEAR(kambSigma(same, axisOfLine(90, 0)), (20 - expected) / sigma, 1e-9);
    // An axis and its opposite are the same axis.
    EXPECT_NEAR(kambSigma(same, Axis3{0, 0, 1}), kambSigma(same, axisOfLine(90, 0)), 1e-12);
    EXPECT_EQ(kambSigma({}, axisOfLine(90, 0)), 0);
    EXPECT_EQ(kambBand(1.99), 0);
    EXPECT_EQ(kambBand(2), 1);
    EXPECT_EQ(kambBand(5.5), 2);
    EXPECT_EQ(kambBand(std::nan("")), 0);
}
