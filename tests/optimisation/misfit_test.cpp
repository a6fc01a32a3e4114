#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "optimisation/misfit.h"
#include "optimisation/synthetic.h"

namespace {

FaultDatum datum(float dip, float dipDirection, float plunge, float azimuth, int code, int dataType = 1,
                 float weight = 1) {
    FaultDatum d;
    d.dataType = dataType;
    d.planeDip = dip;
    d.planeDipDirection = dipDirection;
    d.linePlunge = plunge;
    d.lineAzimuth = azimuth;
    d.typeCode = code;
    d.weight = weight;
    d.senseWeight = 1;
    return d;
}

// S1 vertical, S2 north-south, S3 east-west; sigma 100, 50, 0.
struct HandFixture {
    FaultDataList list;
    DirectionCosines axes[4];
    StressMagnitudes m;
    HandFixture() {
        // 1: normal fault 60/090 slipping down the dip: the ideal conjugate plane, alpha 0, phi 60
        list.add(datum(60, 90, 60, 90, 10));
        // 2: the same plane and line with an inverse sense: alpha 180, rejected
        list.add(datum(60, 90, 60, 90, -10));
        // 3: a horizontal tension joint: no shear, Nmag 100, phi 0
        list.add(datum(0, 0, 0, 0, 23, 4));
        // 4: normal fault 10/090 down the dip: phi 10, below the friction angle
        list.add(datum(10, 90, 10, 90, 10));
        axes[1] = toDirectionCosines(90.0f, 0.0f);
        axes[2] = toDirectionCosines(0.0f, 0.0f);
        axes[3] = toDirectionCosines(0.0f, 90.0f);
        m.sigma1 = 100, m.R = 0.5f, m.ratioS3S1 = 0;
        deriveMagnitudes(m);
    }
};

OptimisationOptions optionsWithMode(int mode) {
    OptimisationOptions o;
    o.optimisationMode = mode;
    return o;
}

} // namespace

TEST(ScoreDatumTest, HandWorkedFixtureScores) {
    HandFixture fx;
    PreparedData v = prepareData(fx.list);
    // type factor .6: tensile below Nmag 20, compressive above 80 (with .5 datum 1 would sit on the limit 25)
    OptimisationOptions o = optionsWithMode(1);
    o.typeFactor = 0.6f;
    std::vector<DatumScore> s = scoreData(fx.list, v, fx.axes, fx.m, o);
    struct {
        float alpha, phi, delta, Nmag, Tmag;
        int character, theoreticalCode;
        float effectiveWeight;
    } expected[] = {
        {0, 60, 0, 25, 43.30f, 2, 10, 1},       // Sfault, normal sense
        {180, 60, 0, 25, 43.30f, 2, 10, 1},     // theoretical sense stays normal
        {0, 0, 60, 100, 0, 6, -23, 0},          // Cjoint
        {0, 10, 50, 96.98f, 17.10f, 6, -23, 0}, // Cjoint, not activated
    };
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const auto& e = expected[i - 1];
        EXPECT_NEAR(s[i].alpha, e.alpha, 0.11f);
        EXPECT_NEAR(s[i].phi, e.phi, 0.11f);
        EXPECT_NEAR(s[i].delta, e.delta, 0.11f);
        EXPECT_NEAR(s[i].Nmag, e.Nmag, 0.01f);
        EXPECT_NEAR(s[i].Tmag, e.Tmag, 0.01f);
        EXPECT_EQ(s[i].character, e.character);
        EXPECT_EQ(s[i].theoreticalCode, e.theoreticalCode);
        EXPECT_EQ(s[i].effectiveWeight, e.effectiveWeight);
    }
    // the theoretical striation of the ideal fault is its dip line
    EXPECT_NEAR(s[1].shearPlunge, 60, 0.01f);
    EXPECT_NEAR(s[1].shearAzimuth, 90, 0.01f);
    // no shear on the horizontal plane: plunge 0 is shown as 1
    EXPECT_EQ(s[3].shearPlunge, 1);
}

TEST(FunctionFTest, EveryModeOnTheHandWorkedFixture) {
    // values per datum (hand-worked): mode 5 faults 360 sin^2(a/2) + (N% - 29.7 + 50 - T%)/5, TJ (T% + N%)/5
    struct {
        int mode;
        float interactiveF; // all four active data
        float searchF;      // data 3 and 4 are not activated: weight 0
        float ratioF;       // selection 2
    } cases[] = {
        {1, 45, 90, 90},
        {2, 90, 180, 180},
        {3, 32.5f, 60, 0},
        {4, 25.926f, 43.301f, 0},
        {5, 100.209f, 180.4f, 180},
        {6, 32.5f, 60, 0},
        {7, 25.926f, 43.301f, 0},
        {8, 61.746f, 25, 0},
        {9, 61.746f, 25, 0},
        {0, 100.209f, 180.4f, 180}, // outside 1-9 behaves as 5
    };
    HandFixture fx;
    PreparedData v = prepareData(fx.list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        OptimisationOptions o = optionsWithMode(c.mode);
        std::vector<DatumScore> s = scoreData(fx.list, v, fx.axes, fx.m, o);
        EXPECT_NEAR(functionF(fx.list, s, o), c.interactiveF, 0.05f);
        EXPECT_NEAR(evaluateTensor(fx.axes, 0.5f, 0, fx.list, v, o, 1), c.searchF, 0.05f);
        EXPECT_NEAR(evaluateTensor(fx.axes, 0.5f, 0, fx.list, v, o, 2), c.ratioF, 0.05f);
    }
}

TEST(CategoryTest, HandWorkedStatistics) {
    HandFixture fx;
    PreparedData v = prepareData(fx.list);
    OptimisationOptions o;
    std::vector<DatumScore> s = scoreData(fx.list, v, fx.axes, fx.m, o);
    CategoryStatistics st = categoriseData(fx.list, s, o);
    EXPECT_EQ(s[1].category, categoryConjugated);
    EXPECT_EQ(s[2].category, categoryRejected);
    EXPECT_EQ(s[3].category, categoryNonActivated);
    EXPECT_EQ(s[4].category, categoryNonActivated);
    EXPECT_EQ(st.count[0], 4);
    EXPECT_EQ(st.count[1], 1);
    EXPECT_EQ(st.count[2], 0);
    EXPECT_EQ(st.count[3], 2);
    EXPECT_EQ(st.count[4], 1);
    // category 0: alpha over conjugated, reactivated and rejected with effective weights; the rest plain
    // means
    EXPECT_NEAR(st.meanAlpha[0], 90, 0.1f);
    EXPECT_NEAR(st.meanPhi[0], 32.5f, 0.05f);
    EXPECT_NEAR(st.meanDelta[0], 27.5f, 0.05f);
    EXPECT_NEAR(st.meanNmag[0], 61.746f, 0.01f);
    EXPECT_NEAR(st.meanTmag[0], 25.926f, 0.01f);
    EXPECT_NEAR(st.meanAlpha[4], 180, 0.1f);
    EXPECT_EQ(st.meanAlpha[3], 0); // effective weights 0: no division
    EXPECT_NEAR(st.meanPhi[3], 5, 0.05f);
    EXPECT_NEAR(st.meanDelta[3], 55, 0.05f);
    EXPECT_EQ(st.meanPhi[2], 0);
}

TEST(CategoryTest, EqualityGoesToTheMilderClass) {
    OptimisationOptions o; // friction 16.7, alpha max 30, delta max 25
    struct {
        float phi, alpha, delta;
        int category;
    } cases[] = {
        {16.7f, 10, 10, categoryConjugated},   {16.6f, 10, 10, categoryNonActivated},
        {16.6f, 90, 90, categoryNonActivated}, {40, 30, 10, categoryConjugated},
        {40, 30.1f, 10, categoryRejected},     {40, 30.1f, 40, categoryRejected},
        {40, 10, 25, categoryConjugated},      {40, 10, 25.1f, categoryReactivated},
    };
    FaultDataList list;
    std::vector<DatumScore> scores(1);
    for (const auto& c : cases) {
        list.add(datum(50, 90, 50, 90, 10));
        DatumScore s;
        s.phi = c.phi, s.alpha = c.alpha, s.delta = c.delta;
        scores.push_back(s);
    }
    // a datum with weight 0 is counted nowhere
    list.add(datum(50, 90, 50, 90, 10, 1, 0));
    scores.push_back(DatumScore{});
    CategoryStatistics st = categoriseData(list, scores, o);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(scores[i + 1].category, cases[i].category) << i;
    EXPECT_EQ(scores.back().category, categoryNone);
    EXPECT_EQ(st.count[0], static_cast<int>(std::size(cases)));
}

TEST(ScoreDatumTest, SenseUnknownAndSpecialCodes) {
    HandFixture fx;
    FaultDataList list;
    list.add(datum(60, 90, 60, 90, 0));        // XX: the up-dip slip fits either way
    list.add(datum(60, 90, 60, 90, 20));       // XA: inactive, never scored
    list.add(datum(45, 90, 45, 90, 30));       // XJ: inactive
    list.add(datum(30, 0, 60, 90, -24, 4));    // SA: scored on the plane whose normal is its line
    list.add(datum(60, 90, 60, 90, 10, 1, 0)); // weight 0
    list.add(datum(60, 90, 0, 0, 10));         // missing line: no slip, alpha 0
    list.add(datum(90, 45, 0, 135, 0));        // vertical plane: horizontal pole towards 225
    OptimisationOptions o;
    PreparedData v = prepareData(list);
    std::vector<DatumScore> s = scoreData(list, v, fx.axes, fx.m, o);
    CategoryStatistics st = categoriseData(list, s, o);
    EXPECT_NEAR(s[1].alpha, 0, 0.11f);
    EXPECT_EQ(s[2].character, 0);
    EXPECT_EQ(s[2].category, categoryNonActivated);
    EXPECT_EQ(s[3].category, categoryNonActivated);
    // the SA line 60/090 as normal: the plane dips 30 to the west, so Nmag = 100 sin^2 60 + 0 = 75
    EXPECT_NEAR(s[4].Nmag, 75, 0.01f);
    EXPECT_EQ(s[4].alpha, 0);
    EXPECT_EQ(s[4].effectiveWeight, 0);
    EXPECT_EQ(s[5].category, categoryNone);
    EXPECT_EQ(s[6].alpha, 0);
    EXPECT_EQ(s[6].effectiveWeight, 0);
    // the pole (-.707, -.707, 0) carries only S2 = 50: Nmag 50 x .5 = 25, Tmag 25 (a lost pole would give 50,
    // 0)
    EXPECT_NEAR(s[7].Nmag, 25, 0.01f);
    EXPECT_NEAR(s[7].Tmag, 25, 0.01f);
    EXPECT_EQ(st.count[0], 6);
}

TEST(ScoreDatumTest, HorizontalShearShownWithPlungeOne) {
    // Vertical planes under S1 vertical, S2 north, S3 east carry a horizontal shear of 25. The striation is
    // shown plunging 1 degree in the direction of that shear, whatever the rounding noise of the axes does to
    // the sign of its vertical part (a tiny upward part must not turn the shear round).
    HandFixture fx;
    for (float dipDirection : {45.0f, 135.0f, 225.0f, 315.0f, 30.0f}) {
        SCOPED_TRACE(dipDirection);
        FaultDataList list;
        list.add(datum(90, dipDirection, 0, 0, 10));
        PreparedData v = prepareData(list);
        DirectionCosines raw;
        float T = 0, N = 0;
        stressOnPlane(v.normals[1], fx.axes[1], fx.axes[2], fx.axes[3], 100, 50, 0, raw, T, N);
        ASSERT_LT(std::fabs(raw.z), 1e-5f);
        float azimuth = std::atan2(raw.x, raw.y) * 180 / 3.14159265f;
        if (azimuth < 0) azimuth += 360;
        std::vector<DatumScore> s = scoreData(list, v, fx.axes, fx.m, OptimisationOptions{});
        EXPECT_EQ(s[1].shearPlunge, 1);
        EXPECT_NEAR(s[1].shearAzimuth, azimuth, 0.05f);
        EXPECT_NEAR(angleBetween(s[1].shearDirection, raw), 1, 0.01f);
        EXPECT_NEAR(s[1].shearDirection.z, -std::sin(1 * 3.14159265f / 180), 1e-5f);
    }
}

TEST(ScoreDatumTest, SenseUnknownOppositeSlipFoldsToZero) {
    // A slip line plunging 60 towards 090 on a plane 60/090 that the tensor drives the other way (S1 and S3
    // exchanged: inverse movement). With code XX alpha folds to 0; with NX it is 180.
    DirectionCosines axes[4];
    axes[1] = toDirectionCosines(0.0f, 90.0f);
    axes[2] = toDirectionCosines(0.0f, 0.0f);
    axes[3] = toDirectionCosines(90.0f, 0.0f);
    StressMagnitudes m;
    deriveMagnitudes(m);
    FaultDataList list;
    list.add(datum(60, 90, 60, 90, 0));
    list.add(datum(60, 90, 60, 90, 10));
    list.add(datum(60, 90, 60, 90, -10));
    PreparedData v = prepareData(list);
    std::vector<DatumScore> s = scoreData(list, v, axes, m, OptimisationOptions{});
    EXPECT_NEAR(s[1].alpha, 0, 0.11f);
    EXPECT_NEAR(s[2].alpha, 180, 0.11f);
    EXPECT_NEAR(s[3].alpha, 0, 0.11f);
    EXPECT_EQ(s[3].theoreticalCode, -10); // the theoretical movement is inverse
}

TEST(DatumValueTest, ModeTable) {
    struct {
        int mode, selection, code;
        float T, N, s1, s3, alpha, phi, expected;
    } cases[] = {
        {2, 1, 10, 0, 0, 100, 0, 0, 0, 0},        {2, 1, 10, 0, 0, 100, 0, 90, 0, 180},
        {2, 1, 10, 0, 0, 100, 0, 180, 0, 360},    {3, 2, 10, 0, 0, 100, 0, 0, 40, 0}, // not with selection 2
        {5, 1, 23, 30, 40, 100, 0, 0, 0, 14},                                         // TJ (T% + N%)/5
        {5, 2, 23, 30, 40, 100, 0, 0, 0, 0},      {5, 1, -24, 30, 40, 100, 0, 0, 0, 18}, // (100 - 40 + 30)/5
        {5, 1, 33, 30, 40, 100, 0, 0, 0, 6.06f},                                         // (40 - 29.7 + 20)/5
        {5, 1, 21, 30, 40, 100, 0, 0, 0, 0},                                             // FA: no value
        {5, 1, 10, 30, 75, 100, 50, 0, 0, 2.06f}, // d 50: N% 50, T% 60: (50 - 29.7 - 10)/5
        {5, 1, 10, 30, 75, 100, 100, 0, 0, 0},    // sigma1 = sigma3: both percentages 0, (0-29.7+50)/5 = 4.06
    };
    for (const auto& c : cases) {
        float v = datumValue(c.mode, c.selection, c.code, c.T, c.N, c.s1, c.s3, c.alpha, c.phi);
        float expected = c.s1 == c.s3 ? 4.06f : c.expected;
        EXPECT_NEAR(v, expected, 0.01f) << c.mode << " " << c.code;
    }
}

TEST(MisfitEdgeTest, NoWeightGivesZeroNotNaN) {
    FaultDataList list;
    list.add(datum(60, 90, 60, 90, 20));
    list.add(datum(60, 90, 60, 90, 30));
    HandFixture fx;
    PreparedData v = prepareData(list);
    OptimisationOptions o;
    std::vector<DatumScore> s = scoreData(list, v, fx.axes, fx.m, o);
    EXPECT_EQ(functionF(list, s, o), 0);
    EXPECT_EQ(evaluateTensor(fx.axes, 0.5f, 0, list, v, o, 1), 0);
    CategoryStatistics st = categoriseData(list, s, o);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_FALSE(std::isnan(st.meanAlpha[k]));
        EXPECT_FALSE(std::isnan(st.meanPhi[k]));
    }
    // weighting "N" gives every weighted datum the weight 1
    FaultDataList weighted;
    weighted.add(datum(60, 90, 60, 90, 10, 1, 3));
    weighted.add(datum(60, 90, 60, 90, -10, 1, 1));
    PreparedData wv = prepareData(weighted);
    o.optimisationMode = 1;
    EXPECT_NEAR(evaluateTensor(fx.axes, 0.5f, 0, weighted, wv, o, 1), 45, 0.05f);
    o.weighting = "N";
    EXPECT_NEAR(evaluateTensor(fx.axes, 0.5f, 0, weighted, wv, o, 1), 90, 0.05f);
}

// Slip against the theoretical shear is the worst fit, not a perfect one. Data made under S1 vertical, their
// lines kept to two decimals as a data file holds them, and scored with S1 and S3 exchanged (the same shear
// reversed): every slip vector lies within a hundredth of a degree of the reversed shear, so alpha is 180.
TEST(MisfitEdgeTest, SlipAgainstTheShearIsRejectedEverywhere) {
    synthetic::Generated g = synthetic::generate(synthetic::makeTensor(90, 0, 0, 90, 0.5), 40);
    FaultDataList& list = g.list;
    for (int i = 1; i <= list.count(); ++i) {
        ASSERT_GE(list[i].typeCode, 0); // all normal under a vertical S1
        if (list[i].typeCode == 0) list[i].typeCode = 10;
        list[i].linePlunge = std::round(list[i].linePlunge * 100) / 100;
        list[i].lineAzimuth = std::round(list[i].lineAzimuth * 100) / 100;
    }
    PreparedData v = prepareData(list);
    DirectionCosines axes[4];
    axes[1] = toDirectionCosines(0.0f, 0.0f);
    axes[2] = toDirectionCosines(0.0f, 90.0f);
    axes[3] = toDirectionCosines(90.0f, 0.0f);
    StressMagnitudes m;
    m.sigma1 = 100, m.R = 0.5f, m.ratioS3S1 = 0;
    deriveMagnitudes(m);
    OptimisationOptions o;
    o.optimisationMode = 1;
    std::vector<DatumScore> s = scoreData(list, v, axes, m, o);
    for (int i = 1; i <= list.count(); ++i)
        EXPECT_GT(s[i].alpha, 179.9f) << "datum " << i;
    CategoryStatistics st = categoriseData(list, s, o);
    EXPECT_EQ(st.count[categoryConjugated] + st.count[categoryReactivated], 0);
    ASSERT_GT(st.count[categoryRejected], 0);
    EXPECT_GT(evaluateTensor(axes, 0.5f, 0, list, v, o, 1), 179.9f);
}

// A fault whose slip direction is undefined would score a perfect (or arbitrary) slip deviation: it is left
// out of F in the modes that score the slip, and kept in the others.
TEST(UndefinedSlipTest, LeftOutOfFInTheSlipModes) {
    HandFixture fx;
    FaultDataList list;
    list.add(fx.list[1]);                // alpha 0
    list.add(fx.list[2]);                // alpha 180
    list.add(datum(60, 90, 0, 0, 10));   // no line: 00/000
    list.add(datum(90, 90, 30, 0, -10)); // vertical N-S plane: its pole is S3, no shear at all
    list.add(datum(0, 0, 40, 120, 10));  // horizontal plane: no side to orient the sense by
    PreparedData v = prepareData(list);
    struct Case {
        int mode;
        float F;
        int undefined;
    } cases[] = {{1, 90, 3}, {2, 180, 3}, {3, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        OptimisationOptions o = optionsWithMode(c.mode);
        o.frictionAngle = 0;
        std::vector<DatumScore> s = scoreData(list, v, fx.axes, fx.m, o);
        EXPECT_EQ(undefinedSlipCount(s), c.undefined);
        const float searchF = evaluateTensor(fx.axes, fx.m.R, fx.m.ratioS3S1, list, v, o, 1);
        if (c.F >= 0) {
            EXPECT_NEAR(functionF(list, s, o), c.F, 0.05);
            EXPECT_NEAR(searchF, c.F, 0.05);
        } else {
            // friction: every datum counts, its slip does not matter (phi 60 on the three planes 60/090, 0 on
            // the planes normal to S3 and S1)
            EXPECT_NEAR(functionF(list, s, o), (60 + 60 + 60 + 0 + 0) / 5.0, 0.1);
        }
    }
}

// A vertical fault keeps the sides its written dip direction names: it scores as the same fault tilted to a
// dip of 89.99 (the pole turned by a hundredth of a degree), for every sense and tensor.
TEST(UndefinedSlipTest, VerticalPlaneScoresAsItsTiltedCopy) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    const int codes[] = {10, -10, 11, -11, 12, -12, 0};
    int scored = 0;
    for (int t = 0; t < 20; ++t) {
        synthetic::Tensor tensor =
            synthetic::makeTensor(90 * u(rng), 360 * u(rng), 90 * u(rng), 360 * u(rng), u(rng));
        DirectionCosines axes[4];
        for (int k = 0; k < 3; ++k)
            axes[k + 1] = {static_cast<float>(tensor.axis[k][0]), static_cast<float>(tensor.axis[k][1]),
                           static_cast<float>(tensor.axis[k][2])};
        StressMagnitudes m;
        m.sigma1 = 100, m.R = static_cast<float>(tensor.R), m.ratioS3S1 = 0;
        deriveMagnitudes(m);
        const float dipDirection = static_cast<float>(std::floor(360 * u(rng)));
        const float strike = dipDirection + 90 > 360 ? dipDirection - 270 : dipDirection + 90;
        for (float plunge : {0.0f, 30.0f}) {
            for (int code : codes) {
                FaultDataList list;
                list.add(datum(90, dipDirection, plunge, strike, code));
                list.add(datum(89.99f, dipDirection, plunge, strike, code));
                PreparedData v = prepareData(list);
                OptimisationOptions o = optionsWithMode(1);
                std::vector<DatumScore> s = scoreData(list, v, axes, m, o);
                if (s[2].reducedShear < 1) continue; // near an axis the hundredth of a degree matters
                SCOPED_TRACE(testing::Message()
                             << "tensor " << t << " plunge " << plunge << " code " << code);
                EXPECT_FALSE(s[1].undefinedSlip);
                EXPECT_NEAR(s[1].alpha, s[2].alpha, 0.25); // both rounded to a tenth
                ++scored;
            }
        }
    }
    EXPECT_GT(scored, 150);
}
