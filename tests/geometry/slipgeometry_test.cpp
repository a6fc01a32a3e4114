// Strike / dip / rake against the textbook formulas (Aki & Richards, Quantitative Seismology, box 4.3),
// written out here in their own north-east-down frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/slipgeometry.h"

namespace {
constexpr double pi = 3.14159265358979323846;
double r(double d) {
    return d * pi / 180;
}
// Slip vector (north, east, down) of the hanging wall.
void akiRichardsSlip(double strike, double dip, double rake, double& n, double& e, double& d) {
    n = std::cos(r(rake)) * std::cos(r(strike)) + std::sin(r(rake)) * std::cos(r(dip)) * std::sin(r(strike));
    e = std::cos(r(rake)) * std::sin(r(strike)) - std::sin(r(rake)) * std::cos(r(dip)) * std::cos(r(strike));
    d = -std::sin(r(rake)) * std::sin(r(dip));
}
double axisDifference(double p1, double a1, double p2, double a2) {
    auto v = [](double p, double a) {
        return std::array<double, 3>{std::sin(r(a)) * std::cos(r(p)), std::cos(r(a)) * std::cos(r(p)),
                                     -std::sin(r(p))};
    };
    auto x = v(p1, a1), y = v(p2, a2);
    double c = std::fabs(x[0] * y[0] + x[1] * y[1] + x[2] * y[2]);
    return std::acos(std::min(1.0, c)) * 180 / pi;
}
} // namespace

struct RakeCase {
    double strike, dip, rake;
    char dipSlip, strikeSlip;
};

class StrikeDipRakeCases : public testing::TestWithParam<RakeCase> {};

TEST_P(StrikeDipRakeCases, PlaneLineAndLettersFollowTheStandardFormulas) {
    RakeCase c = GetParam();
    PlaneWithSlip p = planeWithSlip({c.strike, c.dip, c.rake});
    EXPECT_NEAR(p.dip, c.dip, 1e-9);
    EXPECT_NEAR(std::fmod(p.dipDirection - c.strike + 360, 360), 90, 1e-9);
    double n, e, d;
    akiRichardsSlip(c.strike, c.dip, c.rake, n, e, d);
    if (d < 0) n = -n, e = -e, d = -d; // the axis, downwards
    double plunge = std::asin(d) * 180 / pi, azimuth = std::atan2(e, n) * 180 / pi;
    EXPECT_LT(axisDifference(p.plunge, p.azimuth, plunge, azimuth), 1e-4);
    EXPECT_EQ(p.dipSlip, c.dipSlip);
    EXPECT_EQ(p.strikeSlip, c.strikeSlip);
    Vector3 u = hangingWallSlip({c.strike, c.dip, c.rake});
    EXPECT_NEAR(rakeOfSlip(p.dip, p.dipDirection, u), c.rake > 180 ? c.rake - 360 : c.rake, 1e-9);
}

// Every quadrant of strike, both signs of rake: normal, reverse, left- and right-lateral and oblique.
INSTANTIATE_TEST_SUITE_P(Quadrants, StrikeDipRakeCases,
                         testing::Values(RakeCase{0, 45, -90, 'N', 'X'}, RakeCase{30, 60, 90, 'I', 'X'},
                                         RakeCase{100, 80, 0, 'X', 'S'}, RakeCase{200, 70, 180, 'X', 'D'},
                                         RakeCase{290, 50, -45, 'N', 'S'}, RakeCase{120, 35, 135, 'I', 'D'},
                                         RakeCase{250, 85, -170, 'N', 'D'}, RakeCase{340, 20, 30, 'I', 'S'},
                                         RakeCase{45, 90, -120, 'N', 'D'}));

TEST(AuxiliaryPlane, IsTheSameDoubleCoupleWithNormalAndSlipSwapped) {
    for (double strike = 5; strike < 360; strike += 47)
        for (double dip = 15; dip < 90; dip += 21)
            for (double rake = -170; rake < 180; rake += 37) {
                StrikeDipRake a{strike, dip, rake};
                StrikeDipRake b = auxiliaryPlane(a);
                Vector3 n1 = upwardNormal(a.dip, a.strike + 90), u1 = hangingWallSlip(a);
                Vector3 n2 = upwardNormal(b.dip, b.strike + 90), u2 = hangingWallSlip(b);
                // n1 u1' + u1 n1' == n2 u2' + u2 n2' component by component.
                double m1[3] = {n1.x, n1.y, n1.z}, s1[3] = {u1.x, u1.y, u1.z};
                double m2[3] = {n2.x, n2.y, n2.z}, s2[3] = {u2.x, u2.y, u2.z};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        ASSERT_NEAR(m1[i] * s1[j] + s1[i] * m1[j], m2[i] * s2[j] + s2[i] * m2[j], 1e-9)
                            << strike << " " << dip << " " << rake;
                // The auxiliary plane of the auxiliary plane is the plane itself.
                StrikeDipRake c = auxiliaryPlane(b);
                EXPECT_NEAR(c.dip, a.dip, 1e-6);
                double turn = std::fmod(c.strike - a.strike + 720, 360);
                EXPECT_NEAR(std::min(turn, 360 - turn), 0, 1e-6);
            }
}

TEST(LineOffPlane, ZeroInThePlaneAndTheDipAngleForThePole) {
    EXPECT_NEAR(lineOffPlane(60, 90, 60, 90), 0, 1e-9);   // the dip line
    EXPECT_NEAR(lineOffPlane(60, 90, 0, 0), 0, 1e-9);     // the strike line
    EXPECT_NEAR(lineOffPlane(60, 90, 30, 270), 90, 1e-9); // the pole
    EXPECT_NEAR(lineOffPlane(0, 0, 15, 123), 15, 1e-9);   // any line against a horizontal plane
}
