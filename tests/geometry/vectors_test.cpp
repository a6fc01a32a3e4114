// Vectors, axes and angles, against hand-worked geometry in the frame x = east, y = north, z = up.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/tolerance.h"
#include "geometry/vectors.h"

namespace {

constexpr double pi = 3.14159265358979;
double rad(double d) {
    return d * pi / 180;
}

void expectVector(const DirectionCosines& v, double x, double y, double z, double tol = unitTolerance) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Azimuths equal on the circle (0 and 360 are one direction).
double azimuthDifference(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

} // namespace

TEST(ToDirectionCosines, HandWorkedLines) {
    struct Case {
        float plunge, azimuth;
        double x, y, z;
        float correctedPlunge, correctedAzimuth;
    } cases[] = {
        {30, 90, std::sqrt(3.0) / 2, 0, -0.5, 30, 90}, // east, plunging: downward has negative z
        {0, 0, 0, 1, 0, 0, 0},                         // north on the horizon
        {0, 180, 0, -1, 0, 0, 180},
        {0, 360, 0, 1, 0, 0, 360}, // 360 kept, same line as 0
        {45, 270, -std::sqrt(0.5), 0, -std::sqrt(0.5), 45, 270},
        {90, 123, 0, 0, -1, 90, 123}, // vertical: any azimuth
        {95, 10, 0, 0, -1, 90, 10},   // plunge over 90 clamped
        {10, 370, std::sin(rad(10)) * std::cos(rad(10)), std::cos(rad(10)) * std::cos(rad(10)),
         -std::sin(rad(10)), 10, 10},
        {10, -10, -std::sin(rad(10)) * std::cos(rad(10)), std::cos(rad(10)) * std::cos(rad(10)),
         -std::sin(rad(10)), 10, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plunge << "/" << c.azimuth);
        float p = c.plunge, a = c.azimuth;
        expectVector(toDirectionCosines(p, a), c.x, c.y, c.z);
        EXPECT_EQ(p, c.correctedPlunge);
        EXPECT_EQ(a, c.correctedAzimuth);
    }
}

TEST(ToDirectionCosines, CorrectsOnlyOneTurn) {
    float p = 0, a = 730; // one step of 360 only, as written into data files
    toDirectionCosines(p, a);
    EXPECT_EQ(a, 370);
    AxisOrientation axis{20, -30};
    toDirectionCosines(axis);
    EXPECT_EQ(axis.azimuth, 330);
}

TEST(ToOrientation, HandWorkedVectors) {
    struct Case {
        DirectionCosines v;
        float plunge, azimuth;
    } cases[] = {
        {{0, -1, 0}, 0, 180},
        {{0, 0, 1}, 90, 180}, // upward vertical reported downward
        {{0, 0, -1}, 90, 0},
        {{0, -0.6f, 0.8f}, 53.130102f, 360}, // up and due south: 360, not 0
        {{2, 0, 0}, 0, 90},
        {{-1, 0, 0}, 0, 270},
        {{1, 1, -std::sqrt(2.0f)}, 45, 45},
        {{0.5f, 0.5f, std::sqrt(0.5f)}, 45, 225}, // upward towards NE is downward towards SW
        {{0, 0, 0}, 0, 0},                        // zero vector: defined, no NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z);
        DirectionCosines v = c.v;
        float plunge = -1, azimuth = -1;
        toOrientation(v, plunge, azimuth);
        EXPECT_NEAR(plunge, c.plunge, degreeTolerance);
        EXPECT_NEAR(azimuth, c.azimuth, degreeTolerance);
    }
}

TEST(ToOrientation, NormalisesInPlaceOrOnACopy) {
    DirectionCosines v{3, 0, -4};
    toOrientation(v);
    expectVector(v, 0.6, 0, -0.8);
    const DirectionCosines w{3, 0, -4};
    AxisOrientation o = toOrientation(w);
    EXPECT_EQ(w.x, 3);
    EXPECT_NEAR(o.plunge, 53.130102, degreeTolerance);
    EXPECT_NEAR(o.azimuth, 90, degreeTolerance);
}

TEST(ToOrientation, RoundTripOverGridIncludingBoundaries) {
    for (int p = 0; p <= 90; p += 5) {
        for (int a = 0; a <= 360; a += 15) {
            SCOPED_TRACE(testing::Message() << p << "/" << a);
            float plunge = static_cast<float>(p), azimuth = static_cast<float>(a);
            DirectionCosines v = toDirectionCosines(plunge, azimuth);
            float p2, a2;
            toOrientation(v, p2, a2);
            EXPECT_NEAR(p2, p, angleFromCosineTolerance(std::cos(rad(p))) + degreeTolerance);
            EXPECT_GE(p2, 0);
            EXPECT_LE(a2, 360);
            EXPECT_GE(a2, 0);
            if (p < 90) {
                EXPECT_LT(azimuthDifference(a2, a), angleFromCosineTolerance(std::cos(rad(p))));
            }
        }
    }
}

TEST(AngleBetween, HandWorkedPairs) {
    struct Case {
        DirectionCosines a, b;
        double angle, tol;
    } cases[] = {
        {{0.6f, 0, -0.8f}, {0.6f, 0, -0.8f}, 0, 0},
        {{0.6f, 0, -0.8f}, {-0.6f, 0, 0.8f}, 180, 0},
        {{1, 0, 0}, {-1, 0.00001f, 0}, 180, 0},      // opposite to 4 decimals counts as opposite
        {{1, 0, 0}, {0, 0, 0}, 90, degreeTolerance}, // arccosine of 0 is the constant 1.570796
        {{0, 0, 0}, {0, 0, 0}, 180, 0},
        {{1, 0, 0}, {0, 1, 0}, 90, degreeTolerance},
        {{2, 0, 0}, {0, 0, 3}, 90, degreeTolerance}, // lengths do not matter
        {{1, 0, 0}, {1, 1, 0}, 45, degreeTolerance},
        {{1, 0, 0}, {-1, 1, 0}, 135, degreeTolerance},
        {{0, 1, 0}, {0, -1, 0.01f}, 180 - 0.572939, angleFromCosineTolerance(0.01)},
        {{0, 1, 0}, {0, 1, 0.01f}, 0.572939, angleFromCosineTolerance(0.01)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle);
        DirectionCosines a = c.a, b = c.b;
        EXPECT_NEAR(angleBetween(a, b), c.angle, c.tol);
        EXPECT_EQ(a.x, c.a.x); // inputs untouched
        EXPECT_EQ(b.z, c.b.z);
    }
}

TEST(AngleBetween, RandomPairsMatchDoubleArccosine) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 300; ++i) {
        DirectionCosines a{u(rng), u(rng), u(rng)}, b{u(rng), u(rng), u(rng)};
        double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
        double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
        double d = (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) / (la * lb);
        double truth = std::acos(d) * 180 / pi;
        EXPECT_NEAR(angleBetween(a, b), truth, angleFromCosineTolerance(std::sqrt(1 - d * d)));
    }
}

// Vectors a few hundredths of a degree from opposite: their float dot product rounds to -1, where the
// arccosine is 180, not 0; the components differ in the fourth decimal, so they are not caught as opposite.
TEST(AngleBetween, NearlyOppositePairsAreNear180) {
    const double t = rad(0.01);
    DirectionCosines a{1, 0, 0};
    DirectionCosines b{static_cast<float>(-std::cos(t)), static_cast<float>(std::sin(t)), 0};
    EXPECT_NEAR(angleBetween(a, b), 179.99, angleFromCosineTolerance(std::sin(t)));
    EXPECT_NEAR(angleBetween(b, a), 179.99, angleFromCosineTolerance(std::sin(t)));

    // Random unit vectors against their opposite turned by 0.005 to 0.03 degrees about a perpendicular.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1), turn(0.005, 0.03);
    for (int i = 0; i < 200; ++i) {
        double v[3] = {u(rng), u(rng), u(rng)}, w[3] = {u(rng), u(rng), u(rng)};
        double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& c : v)
            c /= lv;
        double dw = w[0] * v[0] + w[1] * v[1] + w[2] * v[2];
        for (int k = 0; k < 3; ++k)
            w[k] -= dw * v[k];
        double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        double angle = turn(rng);
        DirectionCosines p{}, q{};
        for (int k = 1; k <= 3; ++k) {
            p[k] = static_cast<float>(v[k - 1]);
            q[k] =
                static_cast<float>(-v[k - 1] * std::cos(rad(angle)) + w[k - 1] / lw * std::sin(rad(angle)));
        }
        SCOPED_TRACE(testing::Message() << "pair " << i << ", " << angle << " degrees from opposite");
        EXPECT_NEAR(angleBetween(p, q), 180 - angle, angleFromCosineTolerance(std::sin(rad(angle))));
    }
}

TEST(UnitCross, HandWorkedProducts) {
    struct Case {
        DirectionCosines a, b;
        double x, y, z;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0, 0, 1},
        {{0, 1, 0}, {1, 0, 0}, 0, 0, -1},
        {{2, 0, 0}, {0, 3, 0}, 0, 0, 1},             // normalised
        {{0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}, 0, 0, 0}, // identical: zero vector
        {{1, 0, 0}, {-1, 0, 0}, 0, 0, 0},            // opposite: zero, not NaN
        {{0, 0, 0}, {0, 1, 0}, 0, 0, 0},
        {{0, 1, 0}, {0, 0, -1}, -1, 0, 0},
    };
    for (const auto& c : cases) {
        DirectionCosines r = unitCross(c.a, c.b);
        expectVector(r, c.x, c.y, c.z);
    }
}

TEST(VerticalPerpendicular, DipLineAndPoleOfAPlane) {
    // Plane 30/090: dip line 30/090, pole 60/270.
    DirectionCosines dipLine = toDirectionCosines(30.0f, 90.0f);
    DirectionCosines pole = verticalPerpendicular(dipLine);
    AxisOrientation o = toOrientation(pole);
    EXPECT_NEAR(o.plunge, 60, degreeTolerance);
    EXPECT_NEAR(o.azimuth, 270, degreeTolerance);
    EXPECT_LT(pole.z, 0); // downward normal
    AxisOrientation back = toOrientation(verticalPerpendicular(pole));
    EXPECT_NEAR(back.plunge, 30, degreeTolerance);
    EXPECT_NEAR(back.azimuth, 90, degreeTolerance);

    // A horizontal dip line (horizontal plane) has the vertical pole; a vertical vector has none.
    expectVector(verticalPerpendicular({0, 1, 0}), 0, 0, -1);
    expectVector(verticalPerpendicular({0, 0, -1}), 0, 0, 0);
    expectVector(verticalPerpendicular({0, 0, 0}), 0, 0, 0);
}

TEST(RotationMatrix, QuarterTurnsCounterClockwiseFromTheTip) {
    struct Case {
        DirectionCosines axis, v;
        float angle;
        double x, y, z;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 90, 0, 1, 0},   // seen from above: east turns to north
        {{0, 0, -1}, {1, 0, 0}, 90, 0, -1, 0}, // seen from below: east turns to south
        {{1, 0, 0}, {0, 1, 0}, 90, 0, 0, 1},   // about east: north turns up
        {{0, 1, 0}, {0, 0, 1}, 90, 1, 0, 0},   // about north: up turns east
        {{0, 0, 1}, {1, 0, 0}, 360, 1, 0, 0},  {{0, 0, 1}, {0.6f, 0, -0.8f}, 180, -0.6, 0, -0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle);
        expectVector(applyMatrix(rotationMatrix(c.axis, c.angle), c.v), c.x, c.y, c.z);
    }
}

TEST(RotationMatrix, OrthogonalAndKeepsItsAxis) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1), t(-360, 360);
    for (int i = 0; i < 50; ++i) {
        DirectionCosines axis{u(rng), u(rng), u(rng)};
        toOrientation(axis); // normalise
        RotationMatrix m = rotationMatrix(axis, t(rng));
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                double dot = 0;
                for (int k = 1; k <= 3; ++k)
                    dot += double(m(r, k)) * m(c, k);
                EXPECT_NEAR(dot, r == c ? 1 : 0, unitTolerance);
            }
        DirectionCosines kept = applyMatrix(m, axis);
        expectVector(kept, axis.x, axis.y, axis.z);
    }
}

TEST(VectorInPlane, AnglesWithTheProgramFactor) {
    DirectionCosines p{1, 0, 0}, q{0, 1, 0}, n, v, w;
    vectorInPlane(p, q, 30, n, v, w);
    double t = 30 * 0.01745; // the program's own degree factor, not pi/180
    expectVector(n, 0, 0, 1);
    expectVector(v, -std::sin(t), std::cos(t), 0);
    expectVector(w, -std::cos(t), -std::sin(t), 0); // n x v
}

TEST(MeanOrientation, OppositeLinesAreOneAxis) {
    std::vector<float> plunges{0, 10, 10}, azimuths{0, 0, 180};
    DirectionCosines mean;
    float length = -1, spread = -1;
    meanOrientation(2, "L", plunges, azimuths, mean, length, spread);
    expectVector(mean, 0, 1, 0);
    EXPECT_FLOAT_EQ(length, 0.9848f);
    EXPECT_FLOAT_EQ(spread, 10.0f);
}

TEST(MeanOrientation, ZeroEntriesSkippedAnywhere) {
    std::vector<float> plunges{0, 0, 20, 0, 40}, azimuths{0, 0, 90, 0, 90};
    DirectionCosines mean;
    float length = 0, spread = 0;
    meanOrientation(4, "L", plunges, azimuths, mean, length, spread);
    AxisOrientation o = toOrientation(mean);
    EXPECT_NEAR(o.plunge, 30, degreeTolerance);
    EXPECT_NEAR(o.azimuth, 90, degreeTolerance);
    EXPECT_FLOAT_EQ(length, 0.9848f); // two entries 20 degrees apart: cos 10
    EXPECT_FLOAT_EQ(spread, 10.0f);
}

TEST(MeanOrientation, PlanesByTheirPoles) {
    // Planes 30/090 and 40/090: mean plane 35/090 (the dip line is returned), poles 10 degrees apart.
    std::vector<float> dips{0, 30, 40}, directions{0, 90, 450};
    DirectionCosines mean;
    float length = 0, spread = 0;
    meanOrientation(2, "P", dips, directions, mean, length, spread);
    AxisOrientation o = toOrientation(mean);
    EXPECT_NEAR(o.plunge, 35, degreeTolerance);
    EXPECT_NEAR(o.azimuth, 90, degreeTolerance);
    EXPECT_FLOAT_EQ(length, 0.9962f);
    EXPECT_FLOAT_EQ(spread, 5.0f);
    EXPECT_EQ(directions[2], 90); // corrected in place
}

TEST(MeanOrientation, NothingCountedKeepsLength) {
    std::vector<float> a{0, 0, 0}, b{0, 0, 0};
    DirectionCosines mean{1, 1, 1};
    float length = 0.5f, spread = 0;
    meanOrientation(2, "L", a, b, mean, length, spread);
    expectVector(mean, 0, 0, 0);
    EXPECT_EQ(length, 0.5f);
    EXPECT_FLOAT_EQ(spread, 60.0f);
    meanOrientation(0, "L", a, b, mean, length, spread); // no entries at all: defined, no crash
    expectVector(mean, 0, 0, 0);
}

TEST(PitchOfLine, HandWorkedPitches) {
    // Plane 60/090 (strike N-S, dipping east): a line trending NE or SE makes tan(pitch) = 1 / cos 60 = 2.
    const double atan2deg = std::atan(2.0) * 180 / pi;
    struct Case {
        float dip, dipDirection, azimuth;
        double pitch;
        const char* letter;
        float correctedAzimuth;
    } cases[] = {
        {60, 90, 45, atan2deg, "N", 45},
        {60, 90, 135, atan2deg, "S", 135},
        {60, 90, 405, atan2deg, "N", 45}, // azimuth brought into 0-360
        {60, 90, -315, atan2deg, "N", 45},
        {60, 90, 90, 90, nullptr, 90}, // the dip line itself: either end
        // Plane dipping south, strike E-W: tan(pitch) = 1 / cos 45.
        {45, 180, 135, std::atan(std::sqrt(2.0)) * 180 / pi, "E", 135},
        {45, 180, 225, std::atan(std::sqrt(2.0)) * 180 / pi, "W", 225},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dip << "/" << c.dipDirection << " line " << c.azimuth);
        float az = c.azimuth, pitch = -1;
        std::string letter;
        pitchOfLine(c.dip, c.dipDirection, az, pitch, letter);
        EXPECT_NEAR(pitch, c.pitch, 10 * degreeTolerance);
        if (c.letter) {
            EXPECT_EQ(letter, c.letter);
        }
        EXPECT_FLOAT_EQ(az, c.correctedAzimuth);
    }
}

TEST(LineFromPitch, InvertsPitchOfLineOnAGridOfPlanes) {
    // Lines built in double inside each plane at a known pitch from either strike end.
    for (int dip = 10; dip <= 80; dip += 10) {
        for (int dd = 0; dd < 360; dd += 30) {
            double d = rad(dip), a = rad(dd);
            double dipLine[3] = {std::sin(a) * std::cos(d), std::cos(a) * std::cos(d), -std::sin(d)};
            double strike[3] = {std::sin(a - pi / 2), std::cos(a - pi / 2), 0};
            for (int pitch = 10; pitch <= 80; pitch += 35) {
                for (int end : {1, -1}) {
                    double s = std::sin(rad(pitch)), c = std::cos(rad(pitch));
                    double l[3];
                    for (int k = 0; k < 3; ++k)
                        l[k] = end * c * strike[k] + s * dipLine[k];
                    double plunge = std::asin(-l[2]) * 180 / pi;
                    double azimuth = std::atan2(l[0], l[1]) * 180 / pi;
                    if (azimuth < 0) azimuth += 360;
                    SCOPED_TRACE(testing::Message() << "plane " << dip << "/" << dd << " pitch " << pitch
                                                    << " end " << end << " line az " << azimuth);
                    float az = static_cast<float>(azimuth), p = 0;
                    std::string letter;
                    pitchOfLine(static_cast<float>(dip), static_cast<float>(dd), az, p, letter);
                    EXPECT_NEAR(p, pitch, 100 * degreeTolerance);
                    float plunge2, azimuth2;
                    lineFromPitch(p, letter, static_cast<float>(dip), static_cast<float>(dd), plunge2,
                                  azimuth2);
                    EXPECT_NEAR(plunge2, plunge, 0.5 + 100 * degreeTolerance); // whole degrees
                    EXPECT_LE(azimuthDifference(azimuth2, azimuth), 0.5 + 100 * degreeTolerance);
                }
            }
        }
    }
}

TEST(SlipSense, LettersAndSlipVector) {
    struct Case {
        float dip, dipDirection, plunge, azimuth;
        const char* sense;
        const char* dipSlip;
        const char* strikeSlip;
        double x, y, z;
    } cases[] = {
        // Plane 60/090 dipping east, line 50/045 trending NE down the plane.
        {60, 90, 50, 45, "N", "N", "S", -std::sin(rad(45)) * std::cos(rad(50)),
         -std::cos(rad(45)) * std::cos(rad(50)), std::sin(rad(50))}, // normal: up the line
        {60, 90, 50, 45, "I", "I", "D", std::sin(rad(45)) * std::cos(rad(50)),
         std::cos(rad(45)) * std::cos(rad(50)), -std::sin(rad(50))}, // inverse: down the line
        {60, 90, 50, 45, "S", "N", "S", -std::sin(rad(45)) * std::cos(rad(50)),
         -std::cos(rad(45)) * std::cos(rad(50)), std::sin(rad(50))},
        {60, 90, 50, 45, "D", "I", "D", std::sin(rad(45)) * std::cos(rad(50)),
         std::cos(rad(45)) * std::cos(rad(50)), -std::sin(rad(50))},
        {60, 90, 50, 45, "XI", "I", "D", std::sin(rad(45)) * std::cos(rad(50)),
         std::cos(rad(45)) * std::cos(rad(50)), -std::sin(rad(50))}, // second letter when first is X
        {60, 90, 50, 45, "NS", "N", "S", -std::sin(rad(45)) * std::cos(rad(50)),
         -std::cos(rad(45)) * std::cos(rad(50)), std::sin(rad(50))},
        // Dip-slip line on the same plane: pure normal or inverse, strike-slip undetermined.
        {60, 90, 60, 90, "N", "N", "X", -0.5, 0, std::sqrt(3.0) / 2},
        {60, 90, 60, 90, "I", "I", "X", 0.5, 0, -std::sqrt(3.0) / 2},
        {60, 90, 60, 90, "D", "X", "X", 0, 0, 0},
        // Plane dipping north-west (fold through dip direction + 180): the hanging wall goes down to WSW, so
        // it moves to the left seen from the footwall.
        {40, 315, 20, 250, "N", "N", "S", std::sin(rad(70)) * std::cos(rad(20)),
         std::cos(rad(70)) * std::cos(rad(20)), std::sin(rad(20))},
        // A horizontal plane gives no sense off the dip line; a vertical one keeps the sides its written dip
        // direction names, as the same plane at dip 89.9 does.
        {0, 90, 0, 10, "N", "X", "X", 0, 0, 0},
        {90, 90, 30, 0, "I", "I", "D", 0, std::cos(rad(30)), -std::sin(rad(30))},
        {89.9f, 90, 30, 0, "I", "I", "D", 0, std::cos(rad(30)), -std::sin(rad(30))},
        {90, 90, 0, 180, "D", "N", "D", 0, 1, 0}, // horizontal line: oriented by its azimuth and the letter
        {90, 90, 0, 180, "S", "I", "S", 0, -1, 0},
        {60, 90, 50, 45, "T", "X", "X", 0, 0, 0}, // not a sense letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dip << "/" << c.dipDirection << " " << c.plunge << "/"
                                        << c.azimuth << " " << c.sense);
        std::string dipSlip = "?", strikeSlip = "?";
        DirectionCosines v{9, 9, 9};
        slipSense(c.dip, c.dipDirection, c.plunge, c.azimuth, c.sense, dipSlip, strikeSlip, v);
        EXPECT_EQ(dipSlip, c.dipSlip);
        EXPECT_EQ(strikeSlip, c.strikeSlip);
        expectVector(v, c.x, c.y, c.z);
    }
}

TEST(SlipSense, UnknownSenseLeavesOutputs) {
    std::string dipSlip = "N", strikeSlip = "D";
    DirectionCosines v{1, 2, 3};
    slipSense(60, 90, 50, 45, "X", dipSlip, strikeSlip, v);
    EXPECT_EQ(dipSlip, "N");
    EXPECT_EQ(strikeSlip, "X");
    expectVector(v, 1, 2, 3, 0);
    slipSense(60, 90, 50, 45, "XX", dipSlip, strikeSlip, v);
    EXPECT_EQ(dipSlip, "N");
}

TEST(SenseFromSlipVector, SenseOfTheVector) {
    struct Case {
        float dip, dipDirection;
        DirectionCosines v;
        const char* sense;
    } cases[] = {
        {60, 90, {-0.5f, 0, std::sqrt(3.0f) / 2}, "NX"}, // up the dip line
        {60, 90, {0.5f, 0, -std::sqrt(3.0f) / 2}, "IX"}, // down the dip line
        {60, 90, {-std::sin(0.7854f) * 0.6428f, -std::cos(0.7854f) * 0.6428f, 0.7660f}, "NS"},
        {60, 90, {std::sin(0.7854f) * 0.6428f, std::cos(0.7854f) * 0.6428f, -0.7660f}, "ID"},
        {90, 90, {0, 1, 0}, "X"},           // horizontal vector: no sign to go by
        {90, 90, {0, 0.866f, -0.5f}, "ID"}, // a vertical plane's sides are named by its dip direction
        {0, 90, {0, 1, 0}, "X"},
        {60, 90, {0, 1, 0}, "X"}, // horizontal vector: no sign to go by
    };
    for (const auto& c : cases) {
        DirectionCosines v = c.v;
        EXPECT_EQ(senseFromSlipVector(c.dip, c.dipDirection, v), c.sense);
    }
    DirectionCosines v{0, 0, 2};
    senseFromSlipVector(60, 90, v);
    expectVector(v, 0, 0, 1); // normalised in place
}

namespace {
// The pole of a plane is the unit vector perpendicular to both its dip line and its strike, vertical planes
// included (their dip line is vertical and its own perpendicular undefined).
TEST(PoleOfPlane, PerpendicularToDipLineAndStrike) {
    const struct {
        float dip, dipDirection;
    } cases[] = {{30, 120}, {60, 300}, {90, 40}, {90, 270}, {89.9f, 10}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dip << "/" << c.dipDirection);
        DirectionCosines pole = poleOfPlane(c.dip, c.dipDirection);
        double a = rad(c.dipDirection), d = rad(c.dip);
        // x east, y north, z up: the dip line points down the dip direction, the strike is horizontal.
        double dipLine[3] = {std::sin(a) * std::cos(d), std::cos(a) * std::cos(d), -std::sin(d)};
        double strike[3] = {std::cos(a), -std::sin(a), 0};
        double length = std::sqrt(pole.x * pole.x + pole.y * pole.y + pole.z * pole.z);
        EXPECT_NEAR(length, 1, 1e-5);
        EXPECT_NEAR(pole.x * dipLine[0] + pole.y * dipLine[1] + pole.z * dipLine[2], 0, 1e-5);
        EXPECT_NEAR(pole.x * strike[0] + pole.y * strike[1] + pole.z * strike[2], 0, 1e-5);
    }
}
} // namespace
