#include <gtest/gtest.h>

#include "geometry/common.h"
#include "optimisation/reports.h"
#include "optimisation/reportscreens.h"
#include "optimisation/synthetic.h"
#include "support/fixtures.h"

namespace {

// A list of data on the given line numbers with hand-set alpha and misfit values, all scored.
struct Pairs {
    FaultDataList list;
    std::vector<DatumScore> scores{DatumScore{}};
    void add(int line, float alpha, float value, bool scored = true) {
        FaultDatum d;
        d.lineNumber = line, d.weight = 1, d.typeCode = 10;
        list.add(d);
        DatumScore s;
        s.alpha = alpha, s.value = value, s.character = scored ? 2 : 0;
        scores.push_back(s);
    }
};

// The auxiliary nodal plane of a fault with downward pole n and slip vector v (the program's convention: up
// the line for a normal sense): pole v and slip n describe the same double couple, both turned over when v
// points up so that the pole points down.
FaultDatum auxiliaryPlane(const FaultDatum& fault) {
    using namespace synthetic;
    Vec n = downwardPole(fault.planeDip, fault.planeDipDirection);
    Vec line = fromOrientation(fault.linePlunge, fault.lineAzimuth); // points down
    bool normalSense = fault.typeCode > 0;
    Vec v = normalSense ? scaled(line, -1) : line;
    Vec pole = v, slip = n;
    if (pole[2] > 0) pole = scaled(pole, -1), slip = scaled(slip, -1);
    double pp, pa, lp, la;
    toOrientation(pole, pp, pa);
    toOrientation(slip, lp, la);
    FaultDatum a = fault;
    a.planeDip = static_cast<float>(90 - pp);
    a.planeDipDirection = static_cast<float>(std::fmod(pa + 180, 360));
    a.linePlunge = static_cast<float>(lp);
    a.lineAzimuth = static_cast<float>(la);
    a.typeCode = slip[2] > 0 ? 10 : -10;
    return a;
}

} // namespace

TEST(FocalPlaneSeparationTest, PairCodes) {
    struct {
        const char* name;
        float alpha1, value1, alpha2, value2, fctDiff;
        int code1, code2;
    } cases[] = {
        {"both beyond alpha max", 35, 1, 40, 9, 0, 3, 3},
        {"difference within FctDiff", 5, 2.1f, 6, 2.4f, 0.5f, 4, 4},
        {"first smaller by more than FctDiff", 5, 2.1f, 6, 2.8f, 0.5f, 1, 2},
        {"second smaller", 25, 9, 40, 3, 0.5f, 2, 1},
        {"one beyond alpha max still separated", 35, 1, 10, 9, 0, 1, 2},
        {"equal values, FctDiff 0", 5, 3, 6, 3, 0, 4, 4},
        {"equal values below a negative FctDiff: smaller alpha", 5, 3, 6, 3, -1, 1, 2},
        {"equal values and alpha", 5, 3, 5, 3, -1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pairs p;
        p.add(7, c.alpha1, c.value1);
        p.add(8, c.alpha2, c.value2);
        FocalSeparation s = separateFocalPlanes(p.list, p.scores, 30, c.fctDiff);
        EXPECT_EQ(s.codes[1], c.code1);
        EXPECT_EQ(s.codes[2], c.code2);
        ASSERT_EQ(s.pairs.size(), 1u);
        EXPECT_NEAR(s.pairs[0].difference, std::fabs(c.value1 - c.value2), 1e-5);
    }
}

TEST(FocalPlaneSeparationTest, MissingOrUnscoredPartners) {
    Pairs p;
    p.add(2, 1, 1);  // even line, its odd partner (1) not in the list
    p.add(5, 1, 1);  // odd line, partner 6 missing
    p.add(9, 1, 1);  // partner 10 comes later in the list, and twice: the first one pairs
    p.add(11, 1, 1); // partner 12 never scored (weight 0 or XA/XJ)
    p.add(12, 0, 0, false);
    p.add(10, 1, 5);
    p.add(10, 9, 0);
    FocalSeparation s = separateFocalPlanes(p.list, p.scores, 30, 0);
    EXPECT_EQ(s.codes, (std::vector<int>{0, 0, 0, 1, 0, 0, 2, 0}));
    ASSERT_EQ(s.pairs.size(), 1u);
    EXPECT_EQ(s.pairs[0].first, 3);
    EXPECT_EQ(s.pairs[0].second, 6);
    EXPECT_TRUE(separateFocalPlanes(FaultDataList{}, {DatumScore{}}, 30, 0).pairs.empty());
}

TEST(FocalPlaneSeparationTest, TheTrueTensorPicksTheMovementPlanes) {
    synthetic::Tensor t = synthetic::makeTensor(60, 30, 20, 180, 0.4);
    FaultDataList faults = synthetic::generate(t, 40, 777, 25, 80).list;
    FaultDataList list;
    std::vector<bool> movementFirst;
    for (int i = 1; i <= faults.count(); ++i) {
        // both planes with the sense of the true shear (the generated set leaves some senses unknown)
        FaultDatum fault = faults[i];
        synthetic::Vec shear;
        double tau, sigmaN;
        synthetic::shearOn(t, synthetic::downwardPole(fault.planeDip, fault.planeDipDirection), shear, tau,
                           sigmaN);
        fault.typeCode = shear[2] > 0 ? 10 : -10;
        FaultDatum aux = auxiliaryPlane(fault);
        // the auxiliary plane comes first on every other mechanism
        bool first = i % 2 == 1;
        fault.lineNumber = first ? 2 * i - 1 : 2 * i;
        aux.lineNumber = first ? 2 * i : 2 * i - 1;
        list.add(first ? fault : aux);
        list.add(first ? aux : fault);
        movementFirst.push_back(first);
    }
    // the program's own view of the same tensor
    DirectionCosines axes[4];
    for (int k = 1; k <= 3; ++k)
        axes[k] = DirectionCosines{static_cast<float>(t.axis[k - 1][0]), static_cast<float>(t.axis[k - 1][1]),
                                   static_cast<float>(t.axis[k - 1][2])};
    StressMagnitudes m;
    m.sigma1 = 100, m.R = static_cast<float>(t.R), m.ratioS3S1 = 0;
    deriveMagnitudes(m);
    OptimisationOptions options;
    PreparedData vectors = prepareData(list);
    std::vector<DatumScore> scores = scoreData(list, vectors, axes, m, options);
    // every movement plane fits its striation: the auxiliary data are consistent double couples
    for (int i = 0; i < faults.count(); ++i)
        EXPECT_LE(scores[2 * i + (movementFirst[i] ? 1 : 2)].alpha, 1.0f) << i;
    FocalSeparation s = separateFocalPlanes(list, scores, options.alphaMax, 0.5f);
    ASSERT_EQ(static_cast<int>(s.pairs.size()), faults.count());
    int movement = 0, auxiliary = 0;
    for (int i = 0; i < faults.count(); ++i) {
        int fault = 2 * i + (movementFirst[i] ? 1 : 2), aux = 2 * i + (movementFirst[i] ? 2 : 1);
        if (s.codes[fault] == 1 && s.codes[aux] == 2) ++movement;
        if (s.codes[aux] == 1 && s.codes[fault] == 2) ++auxiliary;
    }
    std::printf("movement plane chosen for %d of %d mechanisms, auxiliary for %d\n", movement, faults.count(),
                auxiliary);
    EXPECT_GE(movement, faults.count() * 8 / 10);
    EXPECT_LE(auxiliary, faults.count() / 10);
}

class FocalScreenTest : public InTempDir {};

TEST_F(FocalScreenTest, TypedDifferenceAndTheShownPairs) {
    Pairs p;
    p.add(1, 5, 2.1f);
    p.add(2, 6, 2.8f);
    p.add(3, 35, 1);
    p.add(4, 40, 9);
    float fctDiff = 0;
    // letters are refused in the field; the figures typed replace the 0
    useHeadless("{Del}x.5y{Enter}{Enter}");
    std::vector<int> codes = focalPlaneSeparation(p.list, p.scores, 30, fctDiff);
    EXPECT_FLOAT_EQ(fctDiff, 0.5f);
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 3}));
    // the last screen before the final key
    useHeadless("{Del}.5{Enter}");
    EXPECT_THROW(focalPlaneSeparation(p.list, p.scores, 30, fctDiff), KeysExhausted);
    EXPECT_EQ(rightTrim(row(1)),
              "    Separation between movement and auxilliary planes for focal mechanisms");
    EXPECT_EQ(rowSpan(4, 1, 35), " 1        1         5         2.1  ");
    EXPECT_EQ(rightTrim(row(4)).substr(39), " 1         .7");
    EXPECT_EQ(rightTrim(row(5)), " 2        2         6         2.8       2");
    EXPECT_EQ(rightTrim(row(6)).substr(39), " 3         8");
    EXPECT_EQ(rightTrim(row(25)), " <Hit a Key to Continue, X to end>  : SDsup = 30    FctDiff = .5");
    // no data: nothing asked
    useHeadless("");
    EXPECT_TRUE(focalPlaneSeparation(FaultDataList{}, {DatumScore{}}, 30, fctDiff).empty());
}

TEST_F(FocalScreenTest, NinePairsToAPageAndXStopsTheDisplayOnly) {
    Pairs p;
    for (int m = 0; m < 10; ++m) {
        p.add(2 * m + 1, 5, 1);
        p.add(2 * m + 2, 6, 3);
    }
    float fctDiff = 0.5f;
    useHeadless("{Enter}");
    EXPECT_THROW(focalPlaneSeparation(p.list, p.scores, 30, fctDiff), KeysExhausted);
    EXPECT_EQ(rowSpan(20, 1, 3), " 17"); // the ninth pair on rows 20 and 21
    EXPECT_EQ(rowSpan(21, 1, 3), " 18");
    EXPECT_EQ(trim(row(22)), "");
    // X at the first wait: no more pairs shown, every pair still coded, no final wait
    useHeadless("{Enter}x");
    std::vector<int> codes = focalPlaneSeparation(p.list, p.scores, 30, fctDiff);
    ASSERT_EQ(codes.size(), 21u);
    EXPECT_EQ(codes[19], 1);
    EXPECT_EQ(codes[20], 2);
}
