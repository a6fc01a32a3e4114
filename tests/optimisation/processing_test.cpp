// Processing of data against one tensor, apart from any screen: data made from a known tensor fit it, the
// data that take no part are left out and lose their orientation, and the initial count is never below n.
#include <gtest/gtest.h>

#include "data/codes.h"
#include "optimisation/processing.h"
#include "optimisation/synthetic.h"

namespace {

struct Fixture {
    FaultDataList list;
    DirectionCosines axes[4];
    StressMagnitudes m;
};

// 20 faults slipping along the resolved shear of a normal-faulting tensor, senses alternately certain (1) and
// supposed (0.5), and one joint of unknown kind (XJ) that takes no part.
Fixture normalFaulting() {
    synthetic::Tensor t = synthetic::makeTensor(75, 120, 10, 30, 0.3);
    Fixture f;
    f.list = synthetic::generate(t, 20).list;
    for (int i = 1; i <= f.list.count(); ++i) {
        f.list[i].weight = 1;
        f.list[i].senseWeight = i % 2 ? 1.0f : 0.5f;
    }
    FaultDatum joint;
    joint.lineNumber = 21;
    joint.dataType = 4;
    joint.typeCode = codeJointUnknown;
    joint.weight = 1;
    joint.planeDip = 40;
    joint.planeDipDirection = 200;
    f.list.add(joint);
    for (int k = 1; k <= 3; ++k) {
        double p, a;
        synthetic::toOrientation(t.axis[k - 1], p, a);
        f.axes[k] = toDirectionCosines(static_cast<float>(p), static_cast<float>(a));
    }
    f.m.R = 0.3f;
    deriveMagnitudes(f.m);
    return f;
}

TEST(Processing, KnownTensorFitsAndSenseIndexIsTheWeightedMean) {
    Fixture f = normalFaulting();
    OptimisationOptions o;
    const float firstDip = f.list[1].planeDip;
    clearInactiveData(f.list, o);
    EXPECT_EQ(f.list[21].planeDip, 0);
    EXPECT_EQ(f.list[21].planeDipDirection, 0);
    EXPECT_EQ(f.list[1].planeDip, firstDip); // an active datum keeps its plane
    std::vector<int> told;
    ProcessingResult r = processTensor(f.list, prepareData(f.list), f.axes, f.m, o, 30,
                                       [&](int line) { told.push_back(line); });
    EXPECT_EQ(r.n, 20);
    EXPECT_EQ(told.size(), 20u);
    EXPECT_EQ(told.back(), 20); // the joint is not scored
    EXPECT_EQ(r.scores[21].character, 0);
    EXPECT_LE(r.statistics.meanAlpha[0], 0.1f);
    EXPECT_FLOAT_EQ(r.CLw, 0.75f); // ten of weight 1, ten of 0.5
    EXPECT_EQ(r.nTUsed, 30);
    EXPECT_FALSE(r.nTRaised);
    EXPECT_GT(r.Plen, 0);
    EXPECT_LE(r.Plen, 1);
}

TEST(Processing, InitialCountBelowNIsRaisedAndZeroStaysUnknown) {
    const struct {
        int nT, used;
        bool raised;
    } cases[] = {{5, 20, true}, {20, 20, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nT);
        Fixture f = normalFaulting();
        OptimisationOptions o;
        ProcessingResult r = processTensor(f.list, prepareData(f.list), f.axes, f.m, o, c.nT);
        EXPECT_EQ(r.nTUsed, c.used);
        EXPECT_EQ(r.nTRaised, c.raised);
    }
}

} // namespace
