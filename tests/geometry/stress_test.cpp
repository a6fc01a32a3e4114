// Stress on a plane, against hand-worked cases and a double-precision 3 x 3 recomputation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/stress.h"
#include "geometry/tolerance.h"

namespace {

// Holds the three outputs of one stressOnPlane call so that a test can compare several calls.
// Shear starts at -1, which no shear length can be, so a result left unwritten cannot pass for the
// zero shear that some tests expect.
struct PlaneStress {
    DirectionCosines direction;
    float shear = -1, normal = -1;
};

// Each axis goes with the magnitude in the same place: a1 with s1, a2 with s2, a3 with s3. The
// callers pass perpendicular unit axes.
PlaneStress onPlane(const DirectionCosines& n, const DirectionCosines& a1, const DirectionCosines& a2,
                    const DirectionCosines& a3, float s1, float s2, float s3) {
    PlaneStress r;
    // Filled with 9 for the same reason: the zero vector expected on an unsheared plane must have
    // been written by the call.
    r.direction = {9, 9, 9};
    stressOnPlane(n, a1, a2, a3, s1, s2, s3, r.direction, r.shear, r.normal);
    return r;
}

DirectionCosines neg(const DirectionCosines& v) {
    return {-v.x, -v.y, -v.z};
}

const DirectionCosines east{1, 0, 0}, north{0, 1, 0}, down{0, 0, -1};

} // namespace

TEST(StressOnPlane, NormalFaultSenseConvention) {
    // S1 vertical, S2 N-S, S3 E-W; plane dipping 60 east, downward pole 30/270.
    DirectionCosines pole = toDirectionCosines(30.0f, 270.0f);
    // The pole plunges 30, so it lies 60 degrees from the vertical S1 and 90 from S2: normal
    // stress is 100 cos^2(60) = 25, and S2 adds nothing.
    PlaneStress r = onPlane(pole, down, north, east, 100, 50, 0);
    EXPECT_NEAR(r.normal, 25, scaledTolerance(100));
    EXPECT_NEAR(r.shear, 50 * std::sin(120 * 3.14159265358979 / 180), scaledTolerance(100)); // 43.30
    // Up the dip: towards the west and upwards.
    EXPECT_NEAR(r.direction.x, -0.5, unitTolerance * 10);
    EXPECT_NEAR(r.direction.y, 0, unitTolerance * 10);
    EXPECT_NEAR(r.direction.z, std::sqrt(3.0) / 2, unitTolerance * 10);
}

TEST(StressOnPlane, NormalAlongAnAxisHasNoShear) {
    struct Case {
        DirectionCosines normal;
        // Opposite normals describe the same plane, so both signs must give the same normal
        // stress.
        float expectedNormal;
    } cases[] = {{down, 100}, {neg(down), 100}, {north, 50}, {east, 0}, {neg(east), 0}};
    for (const auto& c : cases) {
        PlaneStress r = onPlane(c.normal, down, north, east, 100, 50, 0);
        // The comparison is exact: along an axis the shear must be a true zero, and its direction
        // the zero vector, not a rounding residue scaled up to unit length.
        EXPECT_EQ(r.shear, 0);
        EXPECT_EQ(r.direction.x, 0);
        EXPECT_EQ(r.direction.y, 0);
        EXPECT_EQ(r.direction.z, 0);
        EXPECT_NEAR(r.normal, c.expectedNormal, scaledTolerance(100));
    }
}

// With three equal magnitudes every direction is principal. The oblique normals may leave a
// rounding residue in the shear, so it is compared with a tolerance and its direction is not
// checked.
TEST(StressOnPlane, EqualMagnitudesHaveNoShear) {
    for (DirectionCosines n : {toDirectionCosines(30.0f, 270.0f), toDirectionCosines(71.0f, 13.0f), east}) {
        PlaneStress r = onPlane(n, down, north, east, 42, 42, 42);
        EXPECT_NEAR(r.shear, 0, scaledTolerance(42));
        EXPECT_NEAR(r.normal, 42, scaledTolerance(42));
    }
}

TEST(StressOnPlane, SignsOfAxesAndNormal) {
    DirectionCosines n = toDirectionCosines(35.0f, 200.0f);
    DirectionCosines a1 = toDirectionCosines(70.0f, 20.0f), a2 = toDirectionCosines(15.0f, 250.0f);
    // The two lines above are only about 88 degrees apart. a3 is made perpendicular to both first,
    // then a2 is rebuilt from a3 and a1, which gives an exact right-angled set while a1 stays as
    // given.
    DirectionCosines a3 = unitCross(a1, a2);
    a2 = unitCross(a3, a1);
    PlaneStress base = onPlane(n, a1, a2, a3, 100, 30, 0);
    // Without a clear shear on the base plane its direction would be mostly rounding, and the
    // comparisons below would prove nothing.
    ASSERT_GT(base.shear, 1);
    // An axis enters the tensor as a product with itself, so reversing it changes nothing.
    PlaneStress flippedAxes = onPlane(n, neg(a1), a2, neg(a3), 100, 30, 0);
    EXPECT_NEAR(flippedAxes.shear, base.shear, scaledTolerance(100));
    EXPECT_NEAR(flippedAxes.normal, base.normal, scaledTolerance(100));
    PlaneStress flippedNormal = onPlane(neg(n), a1, a2, a3, 100, 30, 0);
    EXPECT_NEAR(flippedNormal.shear, base.shear, scaledTolerance(100));
    EXPECT_NEAR(flippedNormal.normal, base.normal, scaledTolerance(100));
    // The traction is linear in the normal: reversing the normal reverses the shear vector but
    // keeps its length.
    EXPECT_NEAR(flippedNormal.direction.x, -base.direction.x, 10 * unitTolerance);
    EXPECT_NEAR(flippedNormal.direction.y, -base.direction.y, 10 * unitTolerance);
    EXPECT_NEAR(flippedNormal.direction.z, -base.direction.z, 10 * unitTolerance);
}

// The tensor as a matrix in double, tension positive (T = -sum s_k a_k a_k^T), so that the shear the program
// reports is T n - (n.T n) n and the compressive normal stress is -n.T n.
TEST(StressOnPlane, MatchesDoubleMatrixOnRandomPlanesAndTensors) {
    // The fixed seed repeats the same cases on each run, so a case number in a failure can be
    // found again.
    std::mt19937 rng(20240601);
    std::uniform_real_distribution<float> angle(0, 360), plunge(0, 90), mag(0, 200);
    double worstRatio = 0;
    for (int i = 0; i < 400; ++i) {
        // Drawn in separate initialisers, which run in order; as arguments of one call the draws
        // could come in any order.
        float p1 = plunge(rng), az1 = angle(rng), p2 = plunge(rng), az2 = angle(rng);
        DirectionCosines a1 = toDirectionCosines(p1, az1);
        DirectionCosines a3 = unitCross(a1, toDirectionCosines(p2, az2));
        DirectionCosines a2 = unitCross(a3, a1);
        float s[3] = {mag(rng), mag(rng), mag(rng)};
        // Descending order makes s[0] - s[2] the largest stress difference, never negative, as the
        // tolerance below needs.
        std::sort(s, s + 3, [](float a, float b) { return a > b; });
        float pn = plunge(rng), azn = angle(rng);
        DirectionCosines n = toDirectionCosines(pn, azn);

        const DirectionCosines* ax[3] = {&a1, &a2, &a3};
        double t[3][3] = {};
        // DirectionCosines is indexed from 1 and the double arrays from 0, hence the + 1.
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    t[r][c] -= double(s[k]) * (*ax[k])[r + 1] * (*ax[k])[c + 1];
        double nd[3] = {n.x, n.y, n.z}, tn[3] = {};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                tn[r] += t[r][c] * nd[c];
        double ntn = tn[0] * nd[0] + tn[1] * nd[1] + tn[2] * nd[2];
        double shear[3], shearLength = 0;
        for (int r = 0; r < 3; ++r) {
            shear[r] = tn[r] - ntn * nd[r];
            shearLength += shear[r] * shear[r];
        }
        shearLength = std::sqrt(shearLength);

        PlaneStress got = onPlane(n, a1, a2, a3, s[0], s[1], s[2]);
        // sin(theta) comes from sqrt(1 - cos^2) in float; near an axis it is small and its relative error
        // grows as eps / sin(theta) (see angleFromCosineTolerance), scaled by the stress difference.
        double minSin = 1;
        for (int k = 0; k < 3; ++k) {
            double d =
                std::fabs(double(n.x) * (*ax[k]).x + double(n.y) * (*ax[k]).y + double(n.z) * (*ax[k]).z);
            // The axis nearest the normal sets the tolerance. The max with 0 keeps the root from
            // turning into NaN when rounding puts d just above 1.
            minSin = std::min(minSin, std::sqrt(std::max(0.0, 1 - d * d)));
        }
        double scale = s[0] - s[2] + 1e-6;
        // The floor of sqrt(eps), about 3.5e-4, bounds the tolerance when the normal meets an
        // axis. For a scale of 100 and a minSin of 0.5 it is 4 x 1.9e-4 / 0.5, about 1.5e-3.
        double tol = 4 * scaledTolerance(scale) / std::max(minSin, std::sqrt(floatEpsilon));
        SCOPED_TRACE(testing::Message() << "case " << i << " min sin " << minSin);
        // Normal stress carries the full magnitudes, not just their difference: with 200, 199 and
        // 198 the scale is 2 but the value is near 199, so a term in s[0] is added.
        EXPECT_NEAR(got.normal, -ntn, tol + scaledTolerance(s[0]));
        EXPECT_NEAR(got.shear, shearLength, tol);
        // Dividing by the shear length magnifies its error, so the tolerance is divided too, and
        // directions of shears below a thousandth of the scale are skipped.
        if (shearLength > 1e-3 * scale) {
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(got.direction[r + 1], shear[r] / shearLength, tol / shearLength);
        }
        worstRatio = std::max(worstRatio, std::fabs(got.shear - shearLength) / tol);
    }
    // Goes into the test report as the margin left: 1 means the shear error has used up its
    // tolerance.
    RecordProperty("worstShearErrorOverTolerance", std::to_string(worstRatio));
}

TEST(StressMagnitudes, ForwardAndInverse) {
    StressMagnitudes m;
    m.sigma1 = 100;
    m.ratioS3S1 = 0.5f;
    m.R = 0.5f;
    // sigma3 = 0.5 x 100 = 50, and sigma2 lies the fraction R of the way from sigma3 to sigma1: 50
    // + 0.5 x 50 = 75.
    deriveMagnitudes(m);
    EXPECT_FLOAT_EQ(m.sigma3, 50);
    EXPECT_FLOAT_EQ(m.sigma2, 75);
    EXPECT_FLOAT_EQ(m.mean, 75);

    struct Case {
        float s1, s2, s3, R, ratio;
    } cases[] = {
        {100, 50, 0, 0.5f, 0},   {100, 75, 50, 0.5f, 0.5f}, {80, 80, 80, 0, 1}, // sigma1 = sigma3: R is 0
        {0, 0, 0, 0, 0},                                                        // sigma1 = 0: ratio is 0
        {100, 100, 20, 1, 0.2f},
    };
    // For 100, 75, 50, R = 25 / 50 and the ratio is 50 / 100. Where a divisor is zero the result
    // must be 0, as NaN would fail the comparison.
    for (const auto& c : cases) {
        StressMagnitudes k;
        k.sigma1 = c.s1;
        k.sigma2 = c.s2;
        k.sigma3 = c.s3;
        magnitudesFromSigmas(k);
        EXPECT_FLOAT_EQ(k.R, c.R);
        EXPECT_FLOAT_EQ(k.ratioS3S1, c.ratio);
        EXPECT_FLOAT_EQ(k.mean, (c.s1 + c.s2 + c.s3) / 3);
    }
}

TEST(ReducedTensor, FullValuesFollowFromReduced) {
    // Full tensor = sigma3 I + (1 - ratio) x reduced: normal and shear of the full magnitudes from the
    // reduced.
    DirectionCosines n = toDirectionCosines(40.0f, 120.0f);
    DirectionCosines a1 = toDirectionCosines(80.0f, 10.0f), a2 = toDirectionCosines(10.0f, 190.0f);
    DirectionCosines a3 = unitCross(a1, a2);
    a2 = unitCross(a3, a1);
    StressMagnitudes m;
    m.sigma1 = 100;
    m.ratioS3S1 = 0.3f;
    m.R = 0.4f;
    deriveMagnitudes(m);
    // The reduced magnitudes are 100, 40, 0 and the full ones 100, 58, 30; for sigma2, 30 + 0.7 x
    // 40 = 58.
    PlaneStress reduced = onPlane(n, a1, a2, a3, m.sigma1, m.R * m.sigma1, 0);
    PlaneStress full = onPlane(n, a1, a2, a3, m.sigma1, m.sigma2, m.sigma3);
    EXPECT_NEAR(full.normal, m.ratioS3S1 * m.sigma1 + (1 - m.ratioS3S1) * reduced.normal,
                scaledTolerance(100));
    EXPECT_NEAR(full.shear, (1 - m.ratioS3S1) * reduced.shear, scaledTolerance(100));
    // One float epsilon off a cosine of 1 already reads as about 0.028 degrees.
    EXPECT_NEAR(angleBetween(full.direction, reduced.direction), 0, 0.03);
}

// A fault slips along the shear stress on its plane: the sense read from the shear direction names the
// regime.
TEST(WallaceBott, ShearDirectionGivesTheSenseOfTheRegime) {
    struct Case {
        const char* regime;
        DirectionCosines s1, s2, s3;
        float dip, dipDirection;
        char dipSlip, strikeSlip; // 0: not checked
    } cases[] = {
        {"extension, S1 vertical", down, north, east, 60, 90, 'N', 0},
        {"extension, plane dipping west", down, north, east, 55, 270, 'N', 0},
        {"compression, S1 E-W", east, north, down, 30, 90, 'I', 0},
        {"compression, plane dipping west", east, north, down, 35, 280, 'I', 0},
        {"strike-slip, NE-striking plane", north, down, east, 70, 120, 0, 'S'},
        {"strike-slip, NW-striking plane", north, down, east, 70, 60, 0, 'D'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regime);
        // Copies, because toDirectionCosines writes corrected angles back into its arguments.
        float dip = c.dip, dd = c.dipDirection;
        DirectionCosines pole = verticalPerpendicular(toDirectionCosines(dip, dd));
        PlaneStress r = onPlane(pole, c.s1, c.s2, c.s3, 100, 50, 0);
        ASSERT_GT(r.shear, 10);
        // senseFromSlipVector normalises its argument in place; the copy keeps r.direction for the
        // comparison below.
        DirectionCosines v = r.direction;
        std::string sense = senseFromSlipVector(dip, dd, v);
        // A horizontal slip vector gives the single letter X, so the length is checked before the
        // second letter is read.
        ASSERT_EQ(sense.size(), 2u);
        if (c.dipSlip) {
            EXPECT_EQ(sense[0], c.dipSlip);
        }
        if (c.strikeSlip) {
            EXPECT_EQ(sense[1], c.strikeSlip);
        }

        // The slip vector rebuilt from that sense on the line of the shear points along the shear: deviation
        // 0.
        AxisOrientation line = toOrientation(r.direction);
        std::string dipSlip, strikeSlip;
        DirectionCosines slip;
        // toOrientation reports the downward end of the line, which loses whether the shear points
        // up or down; the sense letters must restore it. A wrong letter would turn the slip round,
        // to 180 degrees from the shear.
        slipSense(dip, dd, line.plunge, line.azimuth, sense, dipSlip, strikeSlip, slip);
        EXPECT_LT(angleBetween(slip, r.direction), 0.05);
    }
}

// A ratio outside 0-1 names the same tensor with two axes in the wrong order: folding it must rename the axes
// and keep the tensor, i.e. the reduced tensor (M - min) / (max - min) of M = S1 S1' + R S2 S2', recomputed
// here in double, is the same before and after.
TEST(RatioFold, KeepsTheTensor) {
    struct Case {
        float R;
        int pair;
    };
    const Case cases[] = {{1.1f, 1}, {3.0f, 1}, {1.0001f, 1}, {-0.2f, 2}, {-4.0f, 2}, {0.4f, 0}};
    const double a[3][3] = {{0.36, 0.48, -0.8}, {0.8, -0.6, 0}, {0.48, 0.64, 0.6}}; // orthonormal S1 S2 S3
    auto reduced = [](const double* u, const double* v, const double* w, double r, double m[3][3]) {
        // eigenvalues 1, r, 0 on u, v, w
        double lo = std::min({1.0, r, 0.0}), hi = std::max({1.0, r, 0.0});
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] =
                    ((1 - lo) * u[i] * u[j] + (r - lo) * v[i] * v[j] + (0 - lo) * w[i] * w[j]) / (hi - lo);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.R);
        ASSERT_EQ(ratioFoldPair(c.R), c.pair);
        const double* axes[3] = {a[0], a[1], a[2]};
        if (c.pair) std::swap(axes[c.pair - 1], axes[c.pair]);
        const double folded = foldedRatio(c.R);
        EXPECT_GE(folded, 0);
        EXPECT_LE(folded, 1);
        double before[3][3], after[3][3];
        reduced(a[0], a[1], a[2], c.R, before);
        reduced(axes[0], axes[1], axes[2], folded, after);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(after[i][j], before[i][j], 1e-6);
    }
}
