#include <gtest/gtest.h>

#include <cmath>

#include "data/notations.h"
#include "optimisation/search.h"
#include "optimisation/synthetic.h"

namespace {

std::vector<float> samplesOf(const std::vector<float>& x, float (*f)(float)) {
    std::vector<float> out;
    for (float v : x)
        out.push_back(f(v));
    return out;
}

} // namespace

TEST(FitOptimumTest, CurveAndSamples) {
    const std::vector<float> x5 = {-45, -22.5f, 0, 22.5f, 45};
    // a parabola with its minimum between the samples: the curve finds it at whole steps
    FitResult r = fitOptimum(x5, samplesOf(x5, [](float v) { return (v - 7) * (v - 7) / 10 + 3; }), 1, 0);
    EXPECT_TRUE(r.fitted);
    EXPECT_NEAR(r.xOptimum, 7, 1e-4);
    EXPECT_NEAR(r.fOptimum, 3, 1e-3);
    // the same as a maximum (mode 3 maximises)
    r = fitOptimum(x5, samplesOf(x5, [](float v) { return 50 - (v + 12) * (v + 12) / 100; }), 3, 0);
    EXPECT_NEAR(r.xOptimum, -12, 1e-4);
    EXPECT_NEAR(r.fOptimum, 50, 1e-3);
    // eight samples: degree 5 reproduces a quintic exactly
    const std::vector<float> x8 = {-45, -22.5f, 0, 22.5f, 45, 17, 21, 25};
    r = fitOptimum(x8,
                   samplesOf(x8,
                             [](float v) {
                                 double t = v / 45.0;
                                 return static_cast<float>(20 + 10 * t - 30 * t * t + 4 * t * t * t * t * t);
                             }),
                   2, 0);
    double best = 1e9, bestX = 0;
    for (int x = -45; x <= 45; ++x) {
        double t = x / 45.0, v = 20 + 10 * t - 30 * t * t + 4 * t * t * t * t * t;
        if (v <= best) best = v, bestX = x;
    }
    EXPECT_NEAR(r.xOptimum, bestX, 1e-4);
    EXPECT_NEAR(r.fOptimum, best, 2e-3);
}

TEST(FitOptimumTest, SpecialCases) {
    const std::vector<float> x5 = {0, 25, 50, 75, 100};
    // five equal values: nothing fitted, the variable stays and F is 0
    FitResult r = fitOptimum(x5, {7, 7, 7, 7, 7}, 1, 42);
    EXPECT_FALSE(r.fitted);
    EXPECT_EQ(r.xOptimum, 42);
    EXPECT_EQ(r.fOptimum, 0);
    // a curve minimum below 0 counts as 1000, so the best sample wins
    r = fitOptimum(x5, {10, -5, 10, 20, 30}, 1, 0);
    EXPECT_EQ(r.xOptimum, 25);
    EXPECT_EQ(r.fOptimum, -5);
    // a sample as good as the curve wins (the last one on ties)
    r = fitOptimum(x5, {4, 1, 0, 1, 4}, 1, 0);
    EXPECT_EQ(r.xOptimum, 50);
    EXPECT_EQ(r.fOptimum, 0);
    // x near 1e7 fits as well as x near 0: the same curve and optimum, moved along x
    FitResult nearZero = fitOptimum({0, 1, 2, 3, 4}, {5, 3, 1, 2, 4}, 1, 0);
    r = fitOptimum({10000000, 10000001, 10000002, 10000003, 10000004}, {5, 3, 1, 2, 4}, 1, 0);
    ASSERT_EQ(r.curve.size(), 5u);
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(r.curve[j], nearZero.curve[j], 1e-4) << j;
    EXPECT_EQ(r.xOptimum, 10000000 + nearZero.xOptimum);
    EXPECT_EQ(r.fOptimum, nearZero.fOptimum);
    // a range too wide to step through in whole units: no curve, no endless loop
    r = fitOptimum({0, 1e9f, 2e9f, 3e9f, 4e9f}, {5, 3, 1, 2, 4}, 3, 0);
    EXPECT_TRUE(r.curve.empty());
    EXPECT_EQ(r.xOptimum, 0);
    EXPECT_EQ(r.fOptimum, 5);
    // eight samples at five distinct x cannot fix a quintic: singular, not a curve made of rounding
    r = fitOptimum({0, 10, 20, 30, 40, 0, 10, 20}, {5, 3, 1, 2, 4, 5, 3, 1}, 1, 9);
    EXPECT_TRUE(r.singular);
    EXPECT_EQ(r.xOptimum, 9);
    // samples all at one x: singular normal equations
    r = fitOptimum({5, 5, 5, 5, 5}, {1, 2, 3, 4, 5}, 1, 9);
    EXPECT_TRUE(r.singular);
    EXPECT_FALSE(r.fitted);
    EXPECT_EQ(r.xOptimum, 9);
    EXPECT_EQ(r.fOptimum, 0);
}

namespace {

// The fit procedure recomputed independently: the least-squares polynomial from polynomials orthonormal over
// the samples (Gram-Schmidt, twice, in long double, about the mean of x), then the optimum over whole steps
// and the samples' competition.
struct ReferenceFit {
    std::vector<std::vector<long double>> basis; // coefficients in u = (x - mean) / spread
    std::vector<long double> weights;
    long double mean = 0, spread = 1;

    ReferenceFit(const std::vector<float>& x, const std::vector<float>& f) {
        int k = static_cast<int>(x.size()), size = (k > 6 ? 5 : 3) + 1;
        for (float v : x)
            mean += v;
        mean /= k;
        spread = 0;
        for (float v : x)
            spread = std::max(spread, std::fabs(v - mean));
        if (spread == 0) spread = 1;
        auto at = [&](const std::vector<long double>& c, long double xv) {
            long double u = (xv - mean) / spread, v = 0;
            for (size_t i = c.size(); i-- > 0;)
                v = v * u + c[i];
            return v;
        };
        auto inner = [&](const std::vector<long double>& a, const std::vector<long double>& b) {
            long double sum = 0;
            for (float v : x)
                sum += at(a, v) * at(b, v);
            return sum;
        };
        for (int j = 0; j < size; ++j) {
            std::vector<long double> q(size, 0);
            q[j] = 1;
            for (int pass = 0; pass < 2; ++pass)
                for (const auto& b : basis) {
                    long double c = inner(q, b);
                    for (int i = 0; i < size; ++i)
                        q[i] -= c * b[i];
                }
            long double norm = std::sqrt(inner(q, q));
            for (auto& c : q)
                c /= norm;
            basis.push_back(q);
        }
        for (const auto& b : basis) {
            long double sum = 0;
            for (int s = 0; s < k; ++s)
                sum += f[s] * at(b, x[s]);
            weights.push_back(sum);
        }
    }
    long double operator()(long double xv) const {
        long double u = (xv - mean) / spread, v = 0;
        for (size_t b = 0; b < basis.size(); ++b) {
            long double p = 0;
            for (size_t i = basis[b].size(); i-- > 0;)
                p = p * u + basis[b][i];
            v += weights[b] * p;
        }
        return v;
    }
};

struct ReferenceOptimum {
    double x, f;
};

ReferenceOptimum referenceOptimum(const std::vector<float>& x, const std::vector<float>& f, int mode) {
    ReferenceFit poly(x, f);
    bool minimise = !(mode == 3 || mode == 4 || mode == 9);
    double xmin = *std::min_element(x.begin(), x.end()), xmax = *std::max_element(x.begin(), x.end());
    double best = 0, bestX = 0;
    for (int j = 0; j <= static_cast<int>(xmax - xmin); ++j) {
        double v = static_cast<double>(poly(xmin + j));
        if (j == 0 || (minimise ? v <= best : v >= best)) best = v, bestX = xmin + j;
    }
    if (best < 0) best = minimise ? 1000 : 0;
    for (size_t s = 0; s < x.size(); ++s)
        if (minimise ? f[s] <= best : f[s] >= best) best = f[s], bestX = x[s];
    return {bestX, best};
}

// fitOptimum against the recomputation: the same optimum, or one the curve ties with to 1e-4.
void expectReferenceOptimum(const std::vector<float>& x, const std::vector<float>& f, int mode,
                            float xOptimum, float fOptimum) {
    ReferenceOptimum ref = referenceOptimum(x, f, mode);
    if (xOptimum != ref.x) {
        ReferenceFit poly(x, f);
        EXPECT_NEAR(static_cast<double>(poly(xOptimum)), static_cast<double>(poly(ref.x)), 1e-4)
            << "optimum at " << xOptimum << ", recomputed at " << ref.x;
    }
    if (!std::isnan(fOptimum)) {
        EXPECT_NEAR(fOptimum, ref.f, 6e-4 + 1e-6 * std::fabs(ref.f));
    }
}

} // namespace

// Degree-5 fits over wide ranges of x: the solved curve must be the least-squares one, which here never dips
// below the best sample by much; the optimum values come from exact rational arithmetic on the samples.
TEST(FitOptimumTest, WideDegreeFiveFitsFindTheLeastSquaresOptimum) {
    struct Case {
        int mode;
        std::vector<float> x, f;
        float xOptimum;
        double fOptimum;
    } cases[] = {
        {1,
         {0, 25, 50, 75, 100, 31, 41, 51},
         {23.18f, 10.30f, 7.57f, 17.33f, 35.37f, 8.41f, 6.258f, 7.82f},
         41,
         6.258},
        {2,
         {55, 65, 75, 85, 95, 50, 55, 60},
         {19.2607f, 20.0643f, 22.9169f, 23.8216f, 27.5411f, 19.0336f, 19.2607f, 20.022f},
         50,
         18.9867},
        {1,
         {19, 24, 29, 34, 39, 27, 29, 31},
         {5.93f, 3.08f, 0.70f, 2.57f, 5.11f, 1.47f, 0.70f, 1.15f},
         29,
         0.70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", x from " << c.x[0]);
        FitResult r = fitOptimum(c.x, c.f, c.mode, 0);
        ASSERT_TRUE(r.fitted);
        EXPECT_EQ(r.xOptimum, c.xOptimum);
        EXPECT_NEAR(r.fOptimum, c.fOptimum, 6e-4);
        expectReferenceOptimum(c.x, c.f, c.mode, r.xOptimum, r.fOptimum);
    }
}

namespace {

struct SearchFixture {
    synthetic::Tensor truth;
    synthetic::Generated data;
    PreparedData vectors;
    SearchContext ctx;
    SearchFixture(const synthetic::Tensor& t, int mode, int n = 60)
        : truth(t), data(synthetic::generate(t, n)) {
        vectors = prepareData(data.list);
        ctx.list = &data.list;
        ctx.vectors = &vectors;
        ctx.options.optimisationMode = mode;
    }
};

// The program's texts of the axes of t rotated by angle about u.
std::array<std::string, 4> textsOf(const synthetic::Tensor& t, const synthetic::Vec& u, double angle) {
    std::array<std::string, 4> texts;
    for (int k = 1; k <= 3; ++k) {
        double p, a;
        synthetic::toOrientation(synthetic::rotated(t.axis[k - 1], u, angle), p, a);
        texts[k] = formatOrientation(0, 0, static_cast<float>(p), static_cast<float>(a), 11, 2);
    }
    return texts;
}

synthetic::Vec vecOfText(const std::string& text) {
    float p = 0, a = 0;
    readOrientationText(text, p, a);
    return synthetic::fromOrientation(p, a);
}

} // namespace

TEST(RatioSearchTest, LevelOneSamplesAndOptimum) {
    SearchFixture fx(synthetic::makeTensor(75, 120, 10, 30, 0.3), 1);
    std::vector<float> Rs;
    fx.ctx.progress = [&](int, int, float, float s2, float) {
        Rs.push_back(s2 / 100);
        return true;
    };
    FitResult plotted;
    fx.ctx.plot = [&](const FitResult& r, const std::string& title) {
        plotted = r;
        EXPECT_EQ(title, "Ratio optimisation");
    };
    AutomaticState start = automaticStart(textsOf(fx.truth, {0, 0, 1}, 0), 0.5f, 0);
    const DirectionCosines* axes = start.axes; // the state must outlive the search that reads its axes
    SearchResult r = ratioSearch(1, axes, 0.5f, 0, fx.ctx, true);
    ASSERT_EQ(Rs.size(), 8u);
    const float first[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Rs[i], first[i], 1e-5);
    // pass 2 around the pass-1 optimum x*: x* - 10, x*, x* + 10, with 0 moved to 2
    float xStar = Rs[6] * 100;
    EXPECT_NEAR(Rs[5] * 100, xStar - 10 == 0 ? 2 : xStar - 10, 1e-3);
    EXPECT_NEAR(Rs[7] * 100, xStar + 10, 1e-3);
    EXPECT_EQ(plotted.x.size(), 8u);
    EXPECT_NEAR(r.value, 0.3f, 0.03f);
    EXPECT_GT(r.fOptimum, 0);
}

TEST(RatioSearchTest, NarrowRangesSampleAroundThePresentR) {
    // range 2 (menu B): x +/- 10, 20 then x* +/- 5; ranges 3 (C) and 4: x +/- 5, 10 then x* +/- 2
    struct {
        int range;
        float pass1[5], step2;
    } cases[] = {{2, {20, 30, 40, 50, 60}, 5}, {3, {30, 35, 40, 45, 50}, 2}, {4, {30, 35, 40, 45, 50}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        SearchFixture fx(synthetic::makeTensor(75, 120, 10, 30, 0.3), 1);
        std::vector<float> xs;
        fx.ctx.progress = [&](int, int, float, float s2, float) {
            xs.push_back(s2);
            return true;
        };
        AutomaticState start = automaticStart(textsOf(fx.truth, {0, 0, 1}, 0), 0.4f, 0);
        const DirectionCosines* axes = start.axes;
        SearchResult r = ratioSearch(c.range, axes, 0.4f, 0, fx.ctx, false);
        ASSERT_EQ(xs.size(), 8u);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(xs[i], c.pass1[i], 1e-3) << i;
        EXPECT_NEAR(xs[5], xs[6] - c.step2, 1e-3);
        EXPECT_NEAR(xs[7], xs[6] + c.step2, 1e-3);
        EXPECT_NEAR(r.value, 0.3f, 0.03f); // the generating R
    }
}

TEST(RotationSearchTest, EdgeOptimumSamplesBeyondTheRange) {
    // the true tensor lies 60 degrees about S1 from the start: level 1 finds the edge -45 first
    SearchFixture fx(synthetic::makeTensor(75, 120, 10, 30, 0.3), 1);
    auto state = automaticStart(textsOf(fx.truth, fx.truth.axis[0], 60), 0.3f, 0);
    FitResult plotted;
    fx.ctx.plot = [&](const FitResult& r, const std::string&) { plotted = r; };
    SearchResult r = rotationSearch(1, 1, state.axes, {}, 0.3f, 0, fx.ctx, true, "title");
    ASSERT_EQ(plotted.x.size(), 8u);
    EXPECT_EQ(plotted.x[5], -75);
    EXPECT_EQ(plotted.x[6], -85);
    EXPECT_EQ(plotted.x[7], -95);
    EXPECT_NEAR(r.value, -60, 3);
    EXPECT_EQ(fx.ctx.evaluations, 8);
}

namespace {

// Field-like data: the synthetic faults with their slip lines turned up to 8 degrees off and weights 1-3.
FaultDataList scatteredData(const synthetic::Tensor& t, uint32_t seed) {
    FaultDataList list = synthetic::generate(t, 40, seed).list;
    uint32_t state = seed * 7919u + 1;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    };
    for (int i = 1; i <= list.count(); ++i) {
        FaultDatum& d = list[i];
        d.linePlunge = static_cast<float>(std::clamp(d.linePlunge + 16 * (next() - 0.5), 0.0, 90.0));
        d.lineAzimuth = static_cast<float>(std::fmod(d.lineAzimuth + 16 * (next() - 0.5) + 360, 360.0));
        d.weight = 1 + static_cast<int>(3 * next());
    }
    return list;
}

} // namespace

// Every fit of the rotation and ratio searches, pass 1 (where pass 2 samples) and the final one, agrees with
// the independent recomputation of the fit on the same samples.
TEST(SearchFitAgreementTest, SearchesAgreeWithARecomputationOfTheirFits) {
    struct Case {
        double p1, a1, p2, a2, R;
        uint32_t seed;
    } cases[] = {{75, 120, 10, 30, 0.3, 1},
                 {10, 300, 15, 30, 0.6, 2},
                 {5, 40, 80, 200, 0.5, 3},
                 {60, 200, 20, 10, 0.15, 4}};
    int fits = 0;
    for (const auto& c : cases) {
        synthetic::Tensor truth = synthetic::makeTensor(c.p1, c.a1, c.p2, c.a2, c.R);
        FaultDataList list = scatteredData(truth, c.seed);
        PreparedData vectors = prepareData(list);
        AutomaticState start = automaticStart(textsOf(truth, synthetic::unit({1, 2, 1}), 18), 0.5f, 0);
        FitResult plotted;
        SearchContext ctx;
        ctx.list = &list;
        ctx.vectors = &vectors;
        ctx.plot = [&](const FitResult& r, const std::string&) { plotted = r; };
        for (int mode : {1, 2, 3, 5}) {
            ctx.options.optimisationMode = mode;
            for (int level = 1; level <= 4; ++level) {
                SCOPED_TRACE(testing::Message()
                             << "seed " << c.seed << ", mode " << mode << ", level " << level);
                if (mode != 3) {
                    plotted = FitResult{};
                    SearchResult r = ratioSearch(level, start.axes, 0.35f, 0, ctx, true);
                    if (plotted.fitted) {
                        ASSERT_EQ(plotted.x.size(), 8u);
                        std::vector<float> x5(plotted.x.begin(), plotted.x.begin() + 5);
                        std::vector<float> f5(plotted.f.begin(), plotted.f.begin() + 5);
                        float centre = plotted.x[6];
                        if (level == 1 && centre == 2) centre = 0; // 0 and 100 are sampled as 2 and 98
                        if (level == 1 && centre == 98) centre = 100;
                        expectReferenceOptimum(x5, f5, mode, centre, NAN);
                        expectReferenceOptimum(plotted.x, plotted.f, mode, r.value * 100, r.fOptimum);
                        ++fits;
                    }
                }
                for (int axis = 1; axis <= 3; ++axis) {
                    plotted = FitResult{};
                    SearchResult r = rotationSearch(axis, level, start.axes, {}, 0.35f, 0, ctx, true);
                    if (!plotted.fitted) continue;
                    ASSERT_EQ(plotted.x.size(), 8u);
                    std::vector<float> x5(plotted.x.begin(), plotted.x.begin() + 5);
                    std::vector<float> f5(plotted.f.begin(), plotted.f.begin() + 5);
                    ReferenceOptimum first = referenceOptimum(x5, f5, mode);
                    // Pass 2 samples about the pass-1 optimum g: g - m, g, g + m inside the range, from
                    // g -/+ 7.5 m outwards at its ends.
                    const float m = level == 1 ? 4 : level == 2 ? 3 : level == 3 ? 2 : 1;
                    if (first.x > x5[0] && first.x < x5[4])
                        expectReferenceOptimum(x5, f5, mode, plotted.x[6], NAN);
                    else
                        EXPECT_NEAR(plotted.x[5], first.x + (first.x <= x5[0] ? -7.5 : 7.5) * m, 1e-3);
                    expectReferenceOptimum(plotted.x, plotted.f, mode, r.value, r.fOptimum);
                    ++fits;
                }
            }
        }
    }
    EXPECT_GT(fits, 150); // the cases must actually exercise the fits
}

namespace {

struct RecoveryCase {
    const char* name;
    double p1, a1, p2, a2, R;
    int mode;
};

const RecoveryCase recoveryCases[] = {
    {"normal, mode 1", 75, 120, 10, 30, 0.3, 1},     {"normal, mode 2", 75, 120, 10, 30, 0.3, 2},
    {"thrust, mode 1", 10, 300, 15, 30, 0.6, 1},     {"thrust, mode 2", 10, 300, 15, 30, 0.6, 2},
    {"strike-slip, mode 1", 5, 40, 80, 200, 0.5, 1}, {"strike-slip, mode 2", 5, 40, 80, 200, 0.5, 2},
};

} // namespace

TEST(AutomaticOptimisationTest, RecoversTheGeneratingTensor) {
    for (const RecoveryCase& c : recoveryCases) {
        SCOPED_TRACE(c.name);
        SearchFixture fx(synthetic::makeTensor(c.p1, c.a1, c.p2, c.a2, c.R), c.mode);
        // start 25 degrees away about an oblique axis
        synthetic::Vec u = synthetic::unit({1, 1, 1});
        AutomaticState state = automaticStart(textsOf(fx.truth, u, 25), 0.5f, 0);
        for (int k = 1; k <= 3; ++k)
            EXPECT_GT(synthetic::axisAngle(vecOfText(state.texts[k]), fx.truth.axis[k - 1]), 15);
        automaticSearch(1, 4, state, fx.ctx);
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_LT(synthetic::axisAngle(vecOfText(state.texts[k]), fx.truth.axis[k - 1]), 2.0);
        }
        EXPECT_NEAR(state.R, c.R, 0.05);
        EXPECT_GT(state.logCount, 3);
    }
}

TEST(AutomaticOptimisationTest, LogLinesCarryTheTensor) {
    SearchFixture fx(synthetic::makeTensor(75, 120, 10, 30, 0.3), 1);
    AutomaticState state = automaticStart(textsOf(fx.truth, synthetic::unit({1, 0, 1}), 20), 0.5f, 0);
    std::vector<int> steps;
    AutomaticHooks hooks;
    hooks.logged = [&](int step, const std::string&) { steps.push_back(step); };
    automaticSearch(3, 3, state, fx.ctx, hooks);
    ASSERT_GE(state.logCount, 4);
    ASSERT_FALSE(steps.empty());
    const std::string& line = state.log[state.logCount];
    EXPECT_EQ(line.substr(0, 5), "Run 3");
    ASSERT_EQ(line[22], '<');
    size_t close = line.find('>');
    ASSERT_NE(close, std::string::npos);
    std::array<std::string, 4> texts;
    std::string rText;
    tensorFromLogKey(line.substr(23, close - 23), texts, rText);
    // the last line holds the final tensor
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(texts[k], state.texts[k]);
    EXPECT_NEAR(std::stof(rText), state.R, 0.0006);
    // rotation lines read "Run 3 Rot. S1: +2.5°"
    EXPECT_EQ(state.log[4].substr(0, 14), "Run 3 Rot. S1:");
    EXPECT_TRUE(state.log[4][15] == '+' || state.log[4][15] == '-');
    // the angle ends with the degree sign (CP437 0xF8), blanks pad the head to 22 characters
    size_t degree = state.log[4].find('\xF8');
    ASSERT_LT(degree, 22u);
    EXPECT_EQ(state.log[4].substr(degree + 1, 22 - degree - 1), std::string(22 - degree - 1, ' '));
    // a ratio line gives the signed change of R from the line before it, two decimals
    auto rOf = [](const std::string& line) {
        size_t close = line.find('>');
        return std::stof(line.substr(44, close - 44));
    };
    int ratioLines = 0;
    for (int i = 5; i <= state.logCount; ++i) {
        const std::string& l = state.log[i];
        if (l.substr(0, 15) != "Run 3 Ratio R: ") continue;
        ++ratioLines;
        float change = rOf(l) - rOf(state.log[i - 1]);
        ASSERT_TRUE(l[15] == '+' || l[15] == '-') << l;
        float shown = std::stof(l.substr(16, 6)) * (l[15] == '-' ? -1 : 1);
        EXPECT_NEAR(shown, change, 0.0051f) << l;
        EXPECT_EQ(l[22], '<') << l;
    }
    EXPECT_GE(ratioLines, 1);
}

TEST(AutomaticOptimisationTest, ModeWithoutRatioStepMakesOneIterationPerLevel) {
    SearchFixture fx(synthetic::makeTensor(75, 120, 10, 30, 0.3), 3);
    AutomaticState state = automaticStart(textsOf(fx.truth, synthetic::unit({1, 0, 1}), 20), 0.4f, 0);
    std::vector<int> steps;
    AutomaticHooks hooks;
    hooks.step = [&](int s) { steps.push_back(s); };
    automaticSearch(1, 2, state, fx.ctx, hooks);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(state.R, 0.4f); // no ratio step, and R is not reset in mode 3
    EXPECT_EQ(fx.ctx.evaluations, 6 * 8);
    // the ratio search alone finds no datum in mode 3
    SearchResult r = ratioSearch(1, state.axes, 0.4f, 0, fx.ctx, false);
    EXPECT_EQ(r.fOptimum, 0);
    EXPECT_EQ(r.value, 0.4f);
}

TEST(AutomaticOptimisationTest, CancelStopsWithWholeResults) {
    SearchFixture fx(synthetic::makeTensor(75, 120, 10, 30, 0.3), 1);
    AutomaticState state = automaticStart(textsOf(fx.truth, synthetic::unit({1, 1, 1}), 25), 0.5f, 0);
    fx.ctx.progress = [&](int evaluation, int, float, float, float) { return evaluation < 30; };
    automaticSearch(1, 4, state, fx.ctx);
    EXPECT_TRUE(fx.ctx.cancelled);
    EXPECT_LE(fx.ctx.evaluations, 32);
    EXPECT_FALSE(std::isnan(state.R));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(state.texts[k].size(), 6u);
    for (int i = 4; i <= state.logCount; ++i)
        EXPECT_EQ(state.log[i].find("nan"), std::string::npos);
}

TEST(AutomaticOptimisationTest, RunMenuKeysAndReport) {
    struct {
        const char* key;
        int first, last;
    } cases[] = {{"A", 1, 1}, {"D", 4, 4}, {"E", 1, 4}, {"F", 1, 3},
                 {"G", 1, 2}, {"H", 2, 4}, {"I", 2, 3}, {"J", 3, 4}};
    for (const auto& c : cases) {
        int f = 0, l = 0;
        EXPECT_TRUE(runLevels(c.key, f, l));
        EXPECT_EQ(f, c.first);
        EXPECT_EQ(l, c.last);
    }
    int f = 0, l = 0;
    EXPECT_FALSE(runLevels("K", f, l));

    FaultDataList list;
    for (int i = 1; i <= 16; ++i) {
        FaultDatum d;
        d.lineNumber = i + 20;
        list.add(d);
    }
    AutomaticState state = automaticStart({"", "90/000", "00/090", "00/000"}, 0.5f, 0);
    state.log[4] = "Run 1 Rot. S1: +3°    <87/000 00/090 03/180 .5>  1.5";
    state.logCount = 4;
    std::vector<std::string> lines = automaticReport(5, list, state);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Automatic optimisation: mode  5 ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], " 16 faults analysed : ");
    // numbers at columns 1, 5, 10, 15, ... (5k - 5, the first at 1)
    EXPECT_EQ(lines[3], " 21  22   23   24   25   26   27   28   29   30   31   32   33   34   35 ");
    EXPECT_EQ(lines[4], " 36 ");
    EXPECT_EQ(lines[5], "Automatic Optimisation  S1     S2     S3     R   Fct.");
    EXPECT_EQ(lines[6], state.log[4]);
    EXPECT_EQ(informationFileName("/d/", "SITE1.DAT"), "/d/SITE1.inf");
}
