// Rotation of orientation data checked against an independent double-precision rigid rotation (Rodrigues'
// formula) of each fault's pole and footwall movement, and a bedding correction inverted with SHEAR.
#include <gtest/gtest.h>

#include <cmath>

#include "data/codes.h"
#include "data/notations.h"
#include "optimisation/misfit.h"
#include "optimisation/search.h"
#include "optimisation/synthetic.h"
#include "rotation/rotate.h"

namespace {

using synthetic::Vec;

// A fault as geometry: the downward pole n and the movement f of the footwall (the block the downward pole
// points into) relative to the hanging wall.
struct Geometry {
    Vec n, f;
};

// Code letters of a fault from its geometry: N when the footwall rises (the hanging wall goes down), I
// otherwise; D when the hanging wall moves to the right seen from the footwall, S otherwise.
std::string codeOf(const Geometry& g) {
    Vec h = synthetic::scaled(g.f, -1);
    Vec c = synthetic::cross(g.n, h);
    return std::string(g.f[2] > 0 ? "N" : "I") + (c[2] > 0 ? "D" : "S");
}

// Dip and dip direction of the plane with downward pole n.
void planeOf(const Vec& n, double& dip, double& dipDirection) {
    dip = std::acos(std::min(1.0, -n[2])) * 180 / synthetic::pi;
    dipDirection = std::atan2(-n[0], -n[1]) * 180 / synthetic::pi;
    if (dipDirection < 0) dipDirection += 360;
}

// The fault of dip / dip direction whose footwall moves at rake r: 0 straight up the dip, 90 along the
// strike (dip direction - 90).
Geometry fault(double dip, double dipDirection, double rake) {
    Geometry g;
    g.n = synthetic::downwardPole(dip, dipDirection);
    Vec up = synthetic::scaled(synthetic::fromOrientation(dip, dipDirection), -1);
    Vec strike = synthetic::fromOrientation(0, std::fmod(dipDirection + 270, 360));
    double r = rake * synthetic::pi / 180;
    g.f = synthetic::unit({up[0] * std::cos(r) + strike[0] * std::sin(r),
                           up[1] * std::cos(r) + strike[1] * std::sin(r),
                           up[2] * std::cos(r) + strike[2] * std::sin(r)});
    return g;
}

// The rigid rotation, the pole brought back down with the block that now lies below.
Geometry turned(const Geometry& g, const Vec& axis, double angle, bool& flipped) {
    Geometry t{synthetic::rotated(g.n, axis, angle), synthetic::rotated(g.f, axis, angle)};
    flipped = t.n[2] > 0;
    if (flipped) t = {synthetic::scaled(t.n, -1), synthetic::scaled(t.f, -1)};
    return t;
}

Vec vecOf(float plunge, float azimuth) {
    return synthetic::fromOrientation(plunge, azimuth);
}
Vec poleOf(float dip, float dipDirection) {
    return synthetic::downwardPole(dip, dipDirection);
}

// Data 1..n of the geometries, element 0 the reference plane 0/0.
OrientationData dataOf(const std::vector<Geometry>& faults) {
    OrientationData d;
    d.resize(static_cast<int>(faults.size()));
    for (std::size_t k = 0; k < faults.size(); ++k) {
        double dip, dipDirection, plunge, azimuth;
        planeOf(faults[k].n, dip, dipDirection);
        synthetic::toOrientation(faults[k].f, plunge, azimuth);
        d.dip[k + 1] = static_cast<float>(dip);
        d.dipDirection[k + 1] = static_cast<float>(dipDirection);
        d.plunge[k + 1] = static_cast<float>(plunge);
        d.azimuth[k + 1] = static_cast<float>(azimuth);
        d.code[k + 1] = codeFromText(codeOf(faults[k]));
    }
    return d;
}

const double faultTable[][3] = {
    {40, 30, 30},  {65, 200, 120}, {25, 300, 210}, {55, 110, 300},
    {70, 160, 60}, {35, 250, 150}, {50, 15, 240},  {60, 340, 330},
};

std::vector<Geometry> tableFaults() {
    std::vector<Geometry> faults;
    for (const auto& f : faultTable)
        faults.push_back(fault(f[0], f[1], f[2]));
    return faults;
}

// Whole degrees, as a data file holds them.
float whole(float x) {
    return std::floor(x + 0.5f);
}

} // namespace

TEST(RotateDataTest, FaultsFollowTheRigidRotation) {
    struct Case {
        float plunge, azimuth, angle;
    } cases[] = {{10, 50, 30}, {0, 0, 90}, {45, 200, -70}, {0, 120, 150}, {80, 300, 400}, {20, 10, -250}};
    std::vector<Geometry> faults = tableFaults();
    int flips = 0, codesChecked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plunge << "/" << c.azimuth << " by " << c.angle);
        OrientationData data = dataOf(faults);
        OrientationData out = rotateData(data, dataRotationMatrix(c.plunge, c.azimuth, c.angle));
        Vec axis = vecOf(c.plunge, c.azimuth);
        for (std::size_t k = 0; k < faults.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const int i = static_cast<int>(k) + 1;
            bool flipped = false;
            Geometry t = turned(faults[k], axis, c.angle, flipped);
            flips += flipped;
            EXPECT_LT(synthetic::axisAngle(poleOf(out.dip[i], out.dipDirection[i]), t.n), 0.05);
            EXPECT_LT(synthetic::axisAngle(vecOf(out.plunge[i], out.azimuth[i]), t.f), 0.05);
            EXPECT_GE(out.dip[i], 0);
            EXPECT_LE(out.dip[i], 90);
            // The sense is only defined away from horizontal and vertical planes and lines.
            Vec h = synthetic::scaled(t.f, -1);
            if (std::fabs(t.n[2]) < 0.99 && std::fabs(t.n[2]) > 0.05 && std::fabs(t.f[2]) > 0.05 &&
                std::fabs(synthetic::cross(t.n, h)[2]) > 0.05) {
                EXPECT_EQ(textFromCode(static_cast<float>(out.code[i])), codeOf(t));
                ++codesChecked;
            }
        }
    }
    EXPECT_GT(flips, 5);         // the lower-hemisphere turn was exercised
    EXPECT_GT(codesChecked, 30); // and most senses were checked
}

TEST(RotateDataTest, AngleZeroKeepsEveryDatum) {
    OrientationData data = dataOf(tableFaults());
    const int n = data.count();
    // a joint, an axis datum, a fault of unknown sense, a fault without slip line
    data.resize(n + 4);
    data.dip[n + 1] = 70, data.dipDirection[n + 1] = 45, data.code[n + 1] = codeFromText("TJ");
    data.plunge[n + 2] = 25, data.azimuth[n + 2] = 140, data.code[n + 2] = codeFromText("SA");
    data.dip[n + 3] = 50, data.dipDirection[n + 3] = 100, data.plunge[n + 3] = 40, data.azimuth[n + 3] = 130;
    data.dip[n + 4] = 35, data.dipDirection[n + 4] = 210, data.code[n + 4] = codeFromText("NX");
    OrientationData before = data;
    OrientationData out = rotateData(data, dataRotationMatrix(30, 120, 0));
    for (int i = 1; i <= out.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(out.dip[i], before.dip[i], 0.01);
        EXPECT_NEAR(std::fmod(out.dipDirection[i] - before.dipDirection[i] + 540.0f, 360.0f), 180, 0.01);
        EXPECT_NEAR(out.plunge[i], before.plunge[i], 0.01);
        EXPECT_NEAR(std::fmod(out.azimuth[i] - before.azimuth[i] + 540.0f, 360.0f), 180, 0.01);
        EXPECT_EQ(out.code[i], before.code[i]);
    }
    // the input is not changed by the rotation
    EXPECT_EQ(data.dip, before.dip);
    EXPECT_EQ(data.plunge, before.plunge);
}

TEST(RotateDataTest, KindsOfData) {
    // 0 the reference plane, 1 a joint, 2 axis data, 3 a fault of unknown sense, 4 a fault without line
    OrientationData data;
    data.resize(4);
    data.dip[0] = 30, data.dipDirection[0] = 90;
    data.dip[1] = 70, data.dipDirection[1] = 45, data.plunge[1] = 20, data.azimuth[1] = 10;
    data.code[1] = codeFromText("TJ");
    data.dip[2] = 60, data.dipDirection[2] = 10, data.plunge[2] = 25, data.azimuth[2] = 140;
    data.code[2] = codeFromText("SA");
    data.dip[3] = 50, data.dipDirection[3] = 100, data.plunge[3] = 40, data.azimuth[3] = 130;
    data.dip[4] = 35, data.dipDirection[4] = 210, data.code[4] = codeFromText("NX");
    OrientationData start = data;
    OrientationData out = rotateData(data, dataRotationMatrix(10, 50, 35));
    Vec axis = vecOf(10, 50);
    auto pole = [&](int i) {
        return synthetic::rotated(poleOf(start.dip[i], start.dipDirection[i]), axis, 35);
    };
    auto line = [&](int i) { return synthetic::rotated(vecOf(start.plunge[i], start.azimuth[i]), axis, 35); };
    // the reference plane turns with the data and keeps no line
    EXPECT_LT(synthetic::axisAngle(poleOf(out.dip[0], out.dipDirection[0]), pole(0)), 0.05);
    EXPECT_EQ(out.plunge[0], 0);
    EXPECT_EQ(out.azimuth[0], 0);
    EXPECT_EQ(out.code[0], 0);
    // joint: plane turned, no line, code kept
    EXPECT_LT(synthetic::axisAngle(poleOf(out.dip[1], out.dipDirection[1]), pole(1)), 0.05);
    EXPECT_EQ(out.plunge[1], 0);
    EXPECT_EQ(out.azimuth[1], 0);
    EXPECT_EQ(out.code[1], codeFromText("TJ"));
    // axis datum: line turned, no plane, code kept
    EXPECT_LT(synthetic::axisAngle(vecOf(out.plunge[2], out.azimuth[2]), line(2)), 0.05);
    EXPECT_EQ(out.dip[2], 0);
    EXPECT_EQ(out.dipDirection[2], 0);
    EXPECT_EQ(out.code[2], codeFromText("SA"));
    // unknown sense: both turned, still XX
    EXPECT_LT(synthetic::axisAngle(poleOf(out.dip[3], out.dipDirection[3]), pole(3)), 0.05);
    EXPECT_LT(synthetic::axisAngle(vecOf(out.plunge[3], out.azimuth[3]), line(3)), 0.05);
    EXPECT_EQ(out.code[3], 0);
    // no slip line: the plane turns, no line is invented, the code stays
    EXPECT_LT(synthetic::axisAngle(poleOf(out.dip[4], out.dipDirection[4]), pole(4)), 0.05);
    EXPECT_EQ(out.plunge[4], 0);
    EXPECT_EQ(out.azimuth[4], 0);
    EXPECT_EQ(out.code[4], codeFromText("NX"));
}

TEST(RotateDataTest, PlanesBetweenHorizontalAndVertical) {
    OrientationData data;
    data.resize(2);
    data.dip[1] = 0, data.dipDirection[1] = 0, data.code[1] = codeFromText("XJ");   // horizontal
    data.dip[2] = 30, data.dipDirection[2] = 90, data.code[2] = codeFromText("XJ"); // a tilted bed
    // about the horizontal north axis by 90: the horizontal plane becomes vertical, striking north-south
    OrientationData out = rotateData(data, dataRotationMatrix(0, 0, 90));
    EXPECT_NEAR(out.dip[1], 90, 0.01);
    EXPECT_NEAR(std::fmod(out.dipDirection[1], 180.0f), 90, 0.01);
    // the bed 30/090 back to the horizontal about its strike 00/180 by +30 (and about 00/000 by -30)
    EXPECT_NEAR(rotateData(data, dataRotationMatrix(0, 180, 30)).dip[2], 0, 0.01);
    EXPECT_NEAR(rotateData(data, dataRotationMatrix(0, 0, -30)).dip[2], 0, 0.01);
    // and by -30 about 00/180 it steepens to 60/090
    OrientationData steeper = rotateData(data, dataRotationMatrix(0, 180, -30));
    EXPECT_NEAR(steeper.dip[2], 60, 0.01);
    EXPECT_NEAR(steeper.dipDirection[2], 90, 0.01);
}

TEST(RotateDataTest, PlusThirtyThenMinusThirtyOnWholeDegreesGivesTheStartBack) {
    std::vector<Geometry> faults = tableFaults();
    OrientationData start = dataOf(faults);
    OrientationData once = rotateData(start, dataRotationMatrix(10, 50, 30));
    // what the ".rot" file keeps: whole degrees
    for (int i = 1; i <= once.count(); ++i) {
        once.dip[i] = whole(once.dip[i]);
        once.dipDirection[i] = whole(once.dipDirection[i]);
        once.plunge[i] = whole(once.plunge[i]);
        once.azimuth[i] = whole(once.azimuth[i]);
    }
    OrientationData back = rotateData(once, dataRotationMatrix(10, 50, -30));
    for (int i = 1; i <= back.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(synthetic::axisAngle(poleOf(back.dip[i], back.dipDirection[i]), faults[i - 1].n), 1.0);
        EXPECT_LT(synthetic::axisAngle(vecOf(back.plunge[i], back.azimuth[i]), faults[i - 1].f), 1.0);
        EXPECT_EQ(back.code[i], start.code[i]);
    }
}

TEST(RotateDataTest, DescriptionText) {
    EXPECT_EQ(rotationDescription("00/045", "-30"), " rotation axis :00/045  rotation angle :-30\xF8");
}

// Faults made under a known tensor in horizontal beds, then tilted with the beds by 40 degrees about 00/060:
// the data as measured. Rotating them back and inverting them finds the tensor again.
TEST(BeddingCorrectionTest, RotatedBackDataGiveTheTensorToShear) {
    synthetic::Tensor truth = synthetic::makeTensor(75, 120, 10, 30, 0.3);
    Vec axis = synthetic::fromOrientation(0, 60);
    synthetic::Tensor tilted = truth;
    for (Vec& a : tilted.axis)
        a = synthetic::rotated(a, axis, 40);
    synthetic::Generated measured = synthetic::generate(tilted, 60);

    OrientationData data;
    data.resize(measured.list.count());
    for (int i = 1; i <= measured.list.count(); ++i) {
        data.dip[i] = measured.list[i].planeDip;
        data.dipDirection[i] = measured.list[i].planeDipDirection;
        data.plunge[i] = measured.list[i].linePlunge;
        data.azimuth[i] = measured.list[i].lineAzimuth;
        data.code[i] = measured.list[i].typeCode;
    }
    OrientationData back = rotateData(data, dataRotationMatrix(0, 60, -40));
    FaultDataList list = measured.list;
    for (int i = 1; i <= list.count(); ++i) {
        list[i].planeDip = whole(back.dip[i]);
        list[i].planeDipDirection = whole(back.dipDirection[i]);
        list[i].linePlunge = whole(back.plunge[i]);
        list[i].lineAzimuth = whole(back.azimuth[i]);
        list[i].typeCode = back.code[i];
    }

    // SHEAR's automatic search, started 25 degrees away from the tensor about an oblique axis
    PreparedData vectors = prepareData(list);
    SearchContext ctx;
    ctx.list = &list;
    ctx.vectors = &vectors;
    ctx.options.optimisationMode = 1;
    std::array<std::string, 4> texts;
    Vec u = synthetic::unit({1, 1, 1});
    for (int k = 1; k <= 3; ++k) {
        double p, a;
        synthetic::toOrientation(synthetic::rotated(truth.axis[k - 1], u, 25), p, a);
        texts[k] = formatOrientation(0, 0, static_cast<float>(p), static_cast<float>(a), 11, 2);
    }
    AutomaticState state = automaticStart(texts, 0.5f, 0);
    automaticSearch(1, 4, state, ctx);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        float p = 0, a = 0;
        readOrientationText(state.texts[k], p, a);
        EXPECT_LT(synthetic::axisAngle(vecOf(p, a), truth.axis[k - 1]), 2.0);
    }
    EXPECT_NEAR(state.R, 0.3, 0.05);
}
