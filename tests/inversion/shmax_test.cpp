// SHmax against a direct search of the horizontal normal stress over azimuths, recomputed here in double from
// the tensor's principal stresses and axes, for random tensors of every plunge.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "inversion/shmax.h"
#include "optimisation/synthetic.h"

namespace {

using synthetic::Vec;

// The azimuth (0.01 degree steps) at which sigma1 (a.n)^2 + sigma2 (b.n)^2 + sigma3 (c.n)^2 is largest for
// the horizontal n, sigma 100, 100 R, 0.
double searchedShmax(const synthetic::Tensor& t) {
    double best = -1, at = 0;
    for (int k = 0; k < 18000; ++k) {
        const double a = k * 0.01 * synthetic::pi / 180;
        const Vec n{std::sin(a), std::cos(a), 0};
        const double s = 100 * std::pow(synthetic::dot(t.axis[0], n), 2) +
                         100 * t.R * std::pow(synthetic::dot(t.axis[1], n), 2);
        if (s > best) best = s, at = k * 0.01;
    }
    return at;
}

double axialDifference(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 180.0);
    return std::min(d, 180 - d);
}

BestFitTensor tensorOf(const synthetic::Tensor& t) {
    BestFitTensor b;
    for (int i = 0; i < 3; ++i)
        b.S1[i] = t.axis[0][i], b.S2[i] = t.axis[1][i], b.S3[i] = t.axis[2][i];
    b.R = t.R;
    b.found = true;
    return b;
}

} // namespace

TEST(Shmax, IsTheDirectionOfTheLargestHorizontalStress) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        // plunges over the whole range, more of them near 0 and 90 where the axes' own azimuths mislead
        const double p1 = trial % 3 == 0 ? 90 * u(rng) : (trial % 3 == 1 ? 85 + 5 * u(rng) : 5 * u(rng));
        synthetic::Tensor t = synthetic::makeTensor(p1, 360 * u(rng), 90 * u(rng), 360 * u(rng), u(rng));
        Shmax s = shmaxOf(tensorOf(t));
        ASSERT_TRUE(s.defined);
        EXPECT_GE(s.azimuth, 0);
        EXPECT_LT(s.azimuth, 180);
        EXPECT_LT(axialDifference(s.azimuth, searchedShmax(t)), 0.011) << "trial " << trial;
        ++checked;
    }
    EXPECT_EQ(checked, 300);
}

TEST(Shmax, UndefinedWhereEveryHorizontalDirectionIsAlike) {
    // S1 vertical and S2 = S3 (R 0): the horizontal stress is the same in every direction
    synthetic::Tensor radial = synthetic::makeTensor(90, 0, 0, 0, 0);
    EXPECT_FALSE(shmaxOf(tensorOf(radial)).defined);
    // S3 vertical and R 1: S1 = S2 in the horizontal plane
    synthetic::Tensor both = synthetic::makeTensor(0, 30, 0, 120, 1);
    EXPECT_FALSE(shmaxOf(tensorOf(both)).defined);
}

TEST(Shmax, IntervalAboutTheEstimateAcrossNorth) {
    // resamples turned about the vertical S1... a horizontal S1 at azimuth 178 +- a few degrees: the interval
    // crosses north (lo above hi)
    std::vector<BestFitTensor> resamples;
    for (int k = -20; k <= 20; ++k)
        resamples.push_back(tensorOf(synthetic::makeTensor(0, 178 + 0.25 * k, 90, 0, 0.5)));
    Shmax estimate = shmaxOf(tensorOf(synthetic::makeTensor(0, 178, 90, 0, 0.5)));
    ASSERT_TRUE(estimate.defined);
    EXPECT_NEAR(estimate.azimuth, 178, 1e-6);
    double lo = 0, hi = 0;
    ASSERT_TRUE(shmaxInterval(estimate, resamples, lo, hi));
    EXPECT_NEAR(lo, 173.25, 0.3);
    EXPECT_NEAR(hi, 2.75, 0.3);
    EXPECT_FALSE(shmaxInterval(
        estimate, std::vector<BestFitTensor>(resamples.begin(), resamples.begin() + 10), lo, hi));
}
