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
    // x near 1e7: the powers overflow single precision and the curve is not finite; the samples decide
    r = fitOptimum({10000000, 10000001, 10000002, 10000003, 10000004}, {5, 3, 1, 2, 4}, 1, 0);
    ASSERT_FALSE(r.curve.empty());
    EXPECT_FALSE(std::isfinite(r.curve[0]));
    EXPECT_EQ(r.xOptimum, 10000002);
    EXPECT_EQ(r.fOptimum, 1);
    // a range too wide to step through in whole units: no curve, no endless loop
    r = fitOptimum({0, 1e9f, 2e9f, 3e9f, 4e9f}, {5, 3, 1, 2, 4}, 3, 0);
    EXPECT_TRUE(r.curve.empty());
    EXPECT_EQ(r.xOptimum, 0);
    EXPECT_EQ(r.fOptimum, 5);
    // samples all at one x: singular normal equations
    r = fitOptimum({5, 5, 5, 5, 5}, {1, 2, 3, 4, 5}, 1, 9);
    EXPECT_TRUE(r.singular);
    EXPECT_FALSE(r.fitted);
    EXPECT_EQ(r.xOptimum, 9);
    EXPECT_EQ(r.fOptimum, 0);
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
