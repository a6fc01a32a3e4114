// Net geometry against radii worked out independently: Schmidt r = R sqrt(2) sin(theta / 2), Wulff
// r = R tan(theta / 2), theta the angle of the line from the vertical.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/projection.h"

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr int cx = 410, cy = 252;
constexpr float R = 160;

double expectedRadius(double plunge, bool wulff) {
    const double theta = (90 - plunge) * pi / 180;
    return wulff ? R * std::tan(theta / 2) : R * std::sqrt(2.0) * std::sin(theta / 2);
}

// The whole pixel of an offset, rounded half upwards; a value within a hair of a half may go either way in
// single precision, so the expectation allows the other neighbour there.
void expectPixel(int got, int centre, double offset, const char* what) {
    const double v = offset + 0.5;
    const int expected = centre + static_cast<int>(std::floor(v));
    if (std::fabs(v - std::round(v)) < 1e-3)
        EXPECT_NEAR(got, expected, 1) << what;
    else
        EXPECT_EQ(got, expected) << what << " offset " << offset;
}
} // namespace

TEST(Projection, LinesLandAtTheIndependentRadiusInBothNetsAndHemispheres) {
    const double plunges[] = {0, 10, 30, 45, 60, 72.5, 89, 90};
    const double azimuths[] = {0, 37, 90, 135, 200, 271, 360};
    for (bool wulff : {false, true})
        for (bool upper : {false, true})
            for (double p : plunges)
                for (double a : azimuths) {
                    const NetView view{wulff, upper};
                    const NetPixel got =
                        symbolPixel("L", cx, cy, R, static_cast<float>(p), static_cast<float>(a), view);
                    const double r = expectedRadius(p, wulff);
                    const double az = (upper ? a + 180 : a) * pi / 180;
                    SCOPED_TRACE(testing::Message()
                                 << "wulff " << wulff << " upper " << upper << " " << p << "/" << a);
                    expectPixel(got.x, cx, r * std::sin(az), "x");
                    expectPixel(-(got.y - cy), 0, r * std::cos(az), "y");
                }
}

TEST(Projection, VerticalLineIsTheCentreAndHorizontalLineThePrimitive) {
    for (bool wulff : {false, true}) {
        EXPECT_FLOAT_EQ(projectionRadius(0, wulff), 1);
        EXPECT_NEAR(projectionRadius(static_cast<float>(pi / 2), wulff), 0, 1e-6);
        EXPECT_EQ(linePixel(cx, cy, R, 90, 123, wulff), (NetPixel{cx, cy}));
        EXPECT_EQ(linePixel(cx, cy, R, 0, 90, wulff), (NetPixel{cx + 160, cy}));
    }
    // The equal-angle radius of a line above the horizontal lies outside the net.
    EXPECT_GT(projectionRadius(static_cast<float>(-10 * pi / 180), true), 1);
}

TEST(Projection, PoleOfAPlaneIsOppositeItsDipDirection) {
    const NetView lower{false, false};
    // Plane 30/120: pole plunges 60 towards 300.
    EXPECT_EQ(symbolPixel("P", cx, cy, R, 30, 120, lower), linePixel(cx, cy, R, 60, 300, false));
    // Dip directions 0 and 360 are the same plane.
    EXPECT_EQ(symbolPixel("P", cx, cy, R, 50, 0, lower), symbolPixel("P", cx, cy, R, 50, 360, lower));
}

TEST(Projection, GreatCirclesThroughStrikePointsAndDipLine) {
    struct Case {
        float dip, dipDirection;
        bool wulff, upper;
    };
    const Case cases[] = {{40, 130, false, false}, {40, 130, true, false}, {40, 130, false, true},
                          {75, 10, true, true},    {5, 250, false, false}, {89, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dip << "/" << c.dipDirection << " wulff " << c.wulff << " upper " << c.upper);
        const NetView view{c.wulff, c.upper};
        const GreatCirclePath path = greatCirclePath("P", cx, cy, R, c.dip, c.dipDirection, 5, view);
        ASSERT_FALSE(path.primitive);
        ASSERT_EQ(path.points.size(), 37u); // start, 95 ... 265, end
        const double turn = c.upper ? 180 : 0;
        auto onPrimitive = [&](double azimuth) {
            const double a = (azimuth + turn) * pi / 180;
            return NetPixel{cx + static_cast<int>(std::floor(R * std::sin(a) + 0.5)),
                            cy - static_cast<int>(std::floor(R * std::cos(a) + 0.5))};
        };
        const NetPixel start = path.points.front(), end = path.points.back();
        EXPECT_LE(std::abs(start.x - onPrimitive(c.dipDirection - 90).x), 1);
        EXPECT_LE(std::abs(start.y - onPrimitive(c.dipDirection - 90).y), 1);
        EXPECT_LE(std::abs(end.x - onPrimitive(c.dipDirection + 90).x), 1);
        EXPECT_LE(std::abs(end.y - onPrimitive(c.dipDirection + 90).y), 1);
        // The middle point (theta 180) is the dip line.
        const NetPixel middle = path.points[18];
        const double r = expectedRadius(c.dip, c.wulff), a = (c.dipDirection + turn) * pi / 180;
        EXPECT_NEAR(middle.x, cx + r * std::sin(a), 1.0);
        EXPECT_NEAR(middle.y, cy - r * std::cos(a), 1.0);
        // Every point lies on the plane: its direction is at right angles to the pole, within a pixel's
        // worth.
        const double dd = c.dipDirection * pi / 180, dip = c.dip * pi / 180;
        const double nx = std::sin(dd) * std::sin(dip), ny = std::cos(dd) * std::sin(dip), nz = std::cos(dip);
        for (const NetPixel& p : path.points) {
            const double dx = p.x - cx, dy = cy - p.y, rho = std::min(1.0, std::hypot(dx, dy) / R);
            double az = std::atan2(dx, dy) + (c.upper ? pi : 0);
            const double theta = c.wulff ? 2 * std::atan(rho) : 2 * std::asin(rho / std::sqrt(2.0));
            const double ex = std::sin(az) * std::sin(theta), ey = std::cos(az) * std::sin(theta),
                         ez = -std::cos(theta);
            const double angleFromPlane = std::asin(std::fabs(ex * nx + ey * ny + ez * nz)) * 180 / pi;
            EXPECT_LT(angleFromPlane, c.wulff && rho > 0.95 ? 2.0 : 1.2) << p.x << "," << p.y;
        }
    }
}

TEST(Projection, VerticalAndHorizontalPlanes) {
    const NetView lower{false, false};
    // A vertical plane striking N-S is the N-S diameter.
    const GreatCirclePath vertical = greatCirclePath("P", cx, cy, R, 90, 90, 5, lower);
    for (const NetPixel& p : vertical.points)
        EXPECT_EQ(p.x, cx);
    EXPECT_EQ(vertical.points.front().y, cy - 160); // the strike point at D - 90, north
    EXPECT_EQ(vertical.points.back().y, cy + 160);
    // A horizontal plane, given as plane or as its vertical pole, is the primitive.
    EXPECT_TRUE(greatCirclePath("P", cx, cy, R, 0, 0, 5, lower).primitive);
    EXPECT_TRUE(greatCirclePath("L", cx, cy, R, 90, 45, 5, lower).primitive);
}

TEST(Projection, SlipArrowLetters) {
    struct Case {
        float dip, dipDirection, plunge, azimuth;
        const char* code;
        const char* letter;
    };
    const Case cases[] = {
        {60, 90, 60, 90, "NX", "N"}, // pure dip slip, normal
        {60, 90, 60, 90, "IX", "I"}, // the same line, inverse
        // Steep N-S plane dipping east, line 5/N. Normal: the east (hanging-wall) block goes down the line,
        // to the north, which seen from the west block is to the left: sinistral. Inverse: dextral.
        {89, 90, 5, 0, "ND", "S"},
        {89, 90, 5, 0, "IS", "D"},
        {60, 90, 60, 90, "XX", "X"}, // unknown sense: no arrow
    };
    for (const Case& c : cases)
        EXPECT_EQ(slipArrowLetter(c.dip, c.dipDirection, c.plunge, c.azimuth, c.code), c.letter)
            << c.dip << "/" << c.dipDirection << " " << c.plunge << "/" << c.azimuth << " " << c.code;
}

TEST(Projection, LineationTrendFollowsTheLineOrTheMovementPlane) {
    const NetView lower{false, false};
    // Trend symbol of a plane dipping 5 or more: the line's azimuth.
    EXPECT_FLOAT_EQ(lineationTrend(40, 130, 35, 100, 200, cx, cy, R, lower), 100);
    // Tangent lineation of a pure dip-slip fault: the movement plane is vertical through the dip direction,
    // its great circle at the pole runs along the dip direction.
    const float t = lineationTrend(40, 130, 40, 130, 201, cx, cy, R, lower);
    EXPECT_NEAR(std::fmod(t + 360, 180), 130, 3);
}

TEST(Projection, InversePixelDirectionRoundTrips) {
    for (bool wulff : {false, true})
        for (bool upper : {false, true}) {
            const NetView view{wulff, upper};
            const NetPixel p = symbolPixel("L", cx, cy, R, 35, 250, view);
            double ex, ey, ez;
            ASSERT_TRUE(pixelDirection(cx, cy, R, p.x, p.y, view, ex, ey, ez));
            const double plunge = std::asin(-ez) * 180 / pi;
            double azimuth = std::atan2(ex, ey) * 180 / pi;
            if (azimuth < 0) azimuth += 360;
            EXPECT_NEAR(plunge, 35, 0.6);
            EXPECT_NEAR(azimuth, 250, 0.6);
            EXPECT_FALSE(pixelDirection(cx, cy, R, cx + 200, cy, view, ex, ey, ez));
        }
}
