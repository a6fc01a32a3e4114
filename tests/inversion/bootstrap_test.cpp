// The bootstrap's confidence: the same on any number of threads, its BCa interval of R recomputed from the
// resampled fits, and "not resolved" where the data cannot fix an axis or R.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "inversion/bestfit.h"
#include "inversion/bootstrap.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/synthetic.h"

namespace {

// The prepared data dies at the return and callers pass temporary lists too, so the FastData must
// own what it needs. Friction is set to 0 for every test here; only the mode varies.
FastData dataOf(const FaultDataList& list, int mode) {
    OptimisationOptions options;
    options.optimisationMode = mode;
    options.frictionAngle = 0;
    return fastData(list, prepareData(list), options);
}

// One seed drives both the faults and their noise, so equal arguments give the same list on each
// run. The noise is in degrees.
FaultDataList noisy(const synthetic::Tensor& t, int n, double noise, uint32_t seed) {
    std::mt19937 rng(seed);
    return synthetic::withSlipNoise(synthetic::generate(t, n, seed).list, noise, rng);
}

// The list of the given data of a list, in that order (1-based indexes).
FaultDataList repeated(const FaultDataList& from, const std::vector<int>& which) {
    FaultDataList list;
    int line = 0;
    for (int i : which) {
        FaultDatum d = from[i];
        // Copies of one fault get different line numbers but agree in all other fields, so
        // distinctness has to be judged on the measurements, not on the line number.
        d.lineNumber = ++line;
        list.add(d);
    }
    return list;
}

// The normal quantile by the rational approximation of the tails and centre (relative error about 1e-9),
// apart from the bisection of the code under test.
double normalQuantile(double p) {
    // The argument p must lie strictly between 0 and 1: at 0 the logarithm is infinite and the
    // quotient is not a number.
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                               1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                               6.680131188771972e+01, -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    if (p < 0.02425) {
        double q = std::sqrt(-2 * std::log(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    // The distribution is symmetric, so the upper tail is the lower one mirrored: p = 0.99 returns
    // minus the quantile of 0.01.
    if (p > 1 - 0.02425) return -normalQuantile(1 - p);
    // The centre is odd in q, so p = 0.5 gives exactly 0.
    double q = p - 0.5, r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

// Equality is exact, not within a tolerance: what a resample draws, and the order in which results
// are combined, may depend on the seed but not on which thread does the work.
TEST(Bootstrap, SameResultOnAnyNumberOfThreads) {
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.7);
    FastData data = dataOf(noisy(t, 40, 10, 8), 2);
    BestFitTensor b = bestFit(data, 0);
    Confidence one = bootstrapConfidence(data, b, 0, 60, 42, 1);
    Confidence many = bootstrapConfidence(data, b, 0, 60, 42, 7);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(one.cone[k].radius, many.cone[k].radius);
    EXPECT_EQ(one.RLow, many.RLow);
    EXPECT_EQ(one.RHigh, many.RHigh);
    EXPECT_EQ(one.RAcceleration, many.RAcceleration);
    EXPECT_GT(one.cone[0].radius, 0);
    // A different seed has to change the radius; otherwise the equalities above would also hold
    // for a bootstrap that ignored its seed.
    Confidence other = bootstrapConfidence(data, b, 0, 60, 43, 1);
    EXPECT_NE(one.cone[0].radius, other.cone[0].radius);
    ConfidencePlot plot = confidencePlot(one);
    ASSERT_EQ(plot.points[0].size(), 60u);
    EXPECT_EQ(plot.radius[0], one.cone[0].radius);
}

TEST(Bootstrap, RIntervalsAreQuantilesOfTheResampledR) {
    // Mode 5 fits R below the generating one, so the resamples sit off centre and z0 is not 0.
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.4);
    for (int n : {30, 100}) {
        SCOPED_TRACE(n);
        FastData data = dataOf(noisy(t, n, 10, 3), 5);
        BestFitTensor b = bestFit(data, 0);
        Confidence c = bootstrapConfidence(data, b, 0, 400, 9, 4);
        std::vector<double> r;
        for (const BestFitTensor& f : c.fits)
            r.push_back(f.R);
        std::sort(r.begin(), r.end());
        // A resampled R equal to the fitted one counts half. With 400 fits, 180 below and 4 equal
        // give 182 / 400 = 0.455, hence z0 of about -0.113.
        double below = 0;
        for (double x : r)
            below += x < b.R ? 1 : (x == b.R ? 0.5 : 0);
        const double z0 = normalQuantile(below / r.size());
        EXPECT_NEAR(c.RBias, z0, 1e-6);
        EXPECT_LT(std::fabs(c.RAcceleration), 0.2) << "a skewness of a few per cent, not of single steps";
        // The quantile is a resampled value, never an interpolation: the smallest one with at
        // least that share of the fits at or below it. With 400 fits, level 0.025 takes the 10th
        // and 0.975 the 390th. The clamp keeps a level at or beyond either end on the first or
        // last value.
        auto at = [&](double level) {
            size_t k = static_cast<size_t>(std::ceil(level * r.size()));
            return r[std::clamp<size_t>(k, 1, r.size()) - 1];
        };
        const double a = c.RAcceleration;
        for (auto [z, bound] : {std::pair{-1.959964, c.RBcaLow}, {1.959964, c.RBcaHigh}}) {
            double w = z0 + z;
            // Half of erfc(-x / sqrt 2) is the normal distribution function. With z0 and a both 0
            // the level falls back to 0.025 or 0.975, the plain quantiles; bias and skewness shift
            // it from there.
            double level = 0.5 * std::erfc(-(z0 + w / (1 - a * w)) / std::sqrt(2.0));
            // The level is recomputed with another normal quantile, and a tiny difference can tip
            // the rounding up to the next fit. Widening it by 1e-6, or 0.0004 of a step at 400
            // fits, allows for that and still pins the bound to one value nearly everywhere.
            EXPECT_GE(bound, at(level - 1e-6));
            EXPECT_LE(bound, at(level + 1e-6));
        }
        // the interval shown: the plain 2.5% and 97.5% quantiles
        EXPECT_EQ(c.RLow, at(0.025));
        EXPECT_EQ(c.RHigh, at(0.975));
        EXPECT_LT(c.RLow, b.R);
        EXPECT_GT(c.RHigh, b.R);
        EXPECT_TRUE(c.RResolved);
    }
}

// Resampling copies of one fault yields the same data each time, so the fits would barely scatter
// and pass for great certainty. The number of distinct faults has to decide instead, and five are
// still too few.
TEST(Bootstrap, TooFewDistinctDataResolveNothing) {
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.4);
    FaultDataList clean = synthetic::generate(t, 40, 5).list;
    struct Case {
        const char* name;
        std::vector<int> data;
        bool resolved;
    } cases[] = {
        {"six identical faults", std::vector<int>(6, 3), false},
        {"one fault 20 times", std::vector<int>(20, 7), false},
        {"five faults 4 times each", {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5}, false},
        {"forty distinct faults", {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // An empty index list stands for forty distinct noisy faults; the other cases repeat
        // noise-free ones.
        FaultDataList list = k.data.empty() ? noisy(t, 40, 5, 5) : repeated(clean, k.data);
        FastData data = dataOf(list, 2);
        BestFitTensor b = bestFit(data, 0);
        ASSERT_TRUE(b.found);
        Confidence c = bootstrapConfidence(data, b, 0, 200, 1, 4);
        EXPECT_EQ(c.fewDistinct, !k.resolved);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(c.cone[a].resolved, k.resolved) << a << " radius " << c.cone[a].radius;
        EXPECT_EQ(c.RResolved, k.resolved);
        ConfidencePlot plot = confidencePlot(c);
        // The plot marks an unresolved axis by a radius of 0.
        EXPECT_EQ(plot.radius[0] > 0, k.resolved) << "no cone drawn for an axis not resolved";
    }
}

TEST(Bootstrap, AxesOfEqualStressesAreNotResolved) {
    // R 0: S2 and S3 carry the same stress and turn freely about S1; R 1: S1 and S2 about S3.
    struct Case {
        double R;
        bool resolved[3];
    } cases[] = {{0.0, {true, false, false}}, {1.0, {false, false, true}}, {0.5, {true, true, true}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.R);
        synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, k.R);
        FastData data = dataOf(noisy(t, 60, 3, 11), 2);
        BestFitTensor b = bestFit(data, 0);
        Confidence c = bootstrapConfidence(data, b, 0, 200, 1, 4);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(c.cone[a].resolved, k.resolved[a]) << "S" << a + 1 << " radius " << c.cone[a].radius;
        // R stays resolved even where two axes turn freely: equal stresses leave the axes open,
        // but the ratio itself is still narrowly fixed.
        EXPECT_TRUE(c.RResolved) << c.RLow << " - " << c.RHigh;
    }
}

// Exchanging S1 and S3 and replacing R by 1 - R reverses the shear on every plane. Faults without
// a sense fit both tensors equally well, here R 0.4 and 0.6, so a single datum that tells them
// apart must clear the flag.
TEST(Bootstrap, EverySenseUnknownIsFlagged) {
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.4);
    FaultDataList list = synthetic::generate(t, 12, 5).list;
    FaultDataList unknown = list, joints = list;
    for (int i = 1; i <= list.count(); ++i)
        unknown[i].typeCode = 0;
    joints[1].typeCode = 23; // a tension joint tells compression from tension
    // Copied after the codes were zeroed, so datum 4 is the only one with a sense.
    FaultDataList oneKnown = unknown, none;
    oneKnown[4].typeCode = 10;
    for (int i = 2; i <= joints.count(); ++i)
        joints[i].typeCode = 0;
    struct Case {
        const char* name;
        // The table refers to the lists above without copying them, so they must outlive it.
        const FaultDataList& list;
        bool flagged;
    } cases[] = {{"all XX", unknown, true},
                 {"one of known sense", oneKnown, false},
                 {"XX and a tension joint", joints, false},
                 {"the generated senses", list, false},
                 {"no data", none, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FastData data = dataOf(k.list, 2);
        // An empty list must give false, although "every sense unknown" would hold trivially for
        // it.
        EXPECT_EQ(everySenseUnknown(data), k.flagged);
        BestFitTensor b = bestFit(data, 0);
        // Without data there is no fit to resample, so that case ends here. For the others only
        // the flag is read, and 20 resamples are enough.
        if (b.found) {
            EXPECT_EQ(bootstrapConfidence(data, b, 0, 20, 1, 2).senseUnknown, k.flagged);
        }
    }
}

} // namespace
