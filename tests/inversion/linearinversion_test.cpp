// The linear second opinion on faults made from known tensors.
#include <gtest/gtest.h>

#include <cstdio>

#include "inversion/linearinversion.h"
#include "optimisation/synthetic.h"

namespace {
double angleTo(const LinearAxis& a, const synthetic::Vec& v) {
    return synthetic::axisAngle(synthetic::fromOrientation(a.plunge, a.azimuth), v);
}
} // namespace

// One case: the first five numbers go to makeTensor in this order, and the name labels failures
// and the printed line.
struct KnownTensor {
    const char* name;
    double p1, a1, p2, a2, R;
};

class LinearOnSynthetic : public testing::TestWithParam<KnownTensor> {};

TEST_P(LinearOnSynthetic, FindsTheAxesNearTheGeneratingOnes) {
    KnownTensor k = GetParam();
    synthetic::Tensor t = synthetic::makeTensor(k.p1, k.a1, k.p2, k.a2, k.R);
    // The fixed seed gives every run the same 60 faults, so the tolerances below are met or missed
    // repeatably.
    synthetic::Generated g = synthetic::generate(t, 60, 4242);
    LinearInversion l = linearInversion(g.list);
    ASSERT_TRUE(l.solved);
    // 60 faults less 60 / 5 = 12 without a sense leaves 48; a change to the 60 above changes this
    // count too.
    EXPECT_EQ(l.used, 48); // every fifth datum has no sense (XX) and stays out
    EXPECT_LT(angleTo(l.s1, t.axis[0]), 5) << k.name;
    EXPECT_LT(angleTo(l.s3, t.axis[2]), 10) << k.name; // S3 is the less certain axis at low R
    EXPECT_NEAR(l.R, k.R, 0.15) << k.name;
    // Printed on a pass as well, to show how much of each tolerance is used up.
    std::printf("%s: S1 off %.2f, S3 off %.2f, R %.3f (true %.2f)\n", k.name, angleTo(l.s1, t.axis[0]),
                angleTo(l.s3, t.axis[2]), l.R, k.R);
    // The inversion's own S1 and R are handed back for the same list, so the angle must vanish and
    // nothing can warn.
    SecondOpinion o = secondOpinion(g.list, l.s1.plunge, l.s1.azimuth, l.R);
    EXPECT_NEAR(o.s1Angle, 0, 1e-6);
    EXPECT_FALSE(o.warning);
    // Against the tensor with S1 and S3 swapped it warns.
    double p, a;
    // Only S1's direction and R are passed on, so the swap consists of giving S3's direction as
    // S1.
    synthetic::toOrientation(t.axis[2], p, a);
    EXPECT_TRUE(secondOpinion(g.list, p, a, k.R).warning);
}

INSTANTIATE_TEST_SUITE_P(Regimes, LinearOnSynthetic,
                         testing::Values(KnownTensor{"normal", 85, 20, 3, 110, 0.5},
                                         KnownTensor{"thrust", 5, 300, 10, 30, 0.3},
                                         KnownTensor{"strike-slip", 8, 45, 80, 200, 0.6},
                                         KnownTensor{"oblique", 40, 130, 50, 320, 0.7}));

TEST(LinearInversion, TooFewOrUnusableFaultsAreNotSolved) {
    FaultDataList list;
    EXPECT_FALSE(linearInversion(list).solved);
    FaultDatum joint;
    joint.planeDip = 50;
    joint.typeCode = 23;
    // Ten entries, so that the refusal comes from their kind and not from an empty list; used
    // stays 0.
    for (int i = 0; i < 10; ++i)
        list.add(joint);
    EXPECT_FALSE(linearInversion(list).solved);
    EXPECT_EQ(linearInversion(list).used, 0);
}
