#include <gtest/gtest.h>

#include "geometry/orientationtext.h"
#include "optimisation/manualrotation.h"
#include "optimisation/synthetic.h"

namespace {

synthetic::Vec toVec(const DirectionCosines& d) {
    return {d.x, d.y, d.z};
}
DirectionCosines fromVec(const synthetic::Vec& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

} // namespace

TEST(RotateAllAxesTest, AgreesWithADoublePrecisionRotation) {
    struct {
        double p1, a1, p2, a2; // the tensor
        double up, ua;         // the rotation axis
        float angle;
    } cases[] = {
        {90, 0, 0, 90, 90, 0, 10},       {60, 30, 20, 180, 60, 30, -37}, {10, 200, 75, 300, 0, 0, 45},
        {45, 45, 30, 270, 12, 123, 170}, {5, 350, 80, 90, 80, 90, -5},   {70, 0, 0, 90, 33, 300, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        synthetic::Tensor t = synthetic::makeTensor(c.p1, c.a1, c.p2, c.a2, 0.5);
        synthetic::Vec u = synthetic::fromOrientation(c.up, c.ua);
        DirectionCosines base[4], out[4];
        for (int k = 1; k <= 3; ++k)
            base[k] = fromVec(t.axis[k - 1]);
        rotateAllAxes(base, fromVec(u), c.angle, out);
        for (int k = 1; k <= 3; ++k) {
            synthetic::Vec expected = synthetic::rotated(t.axis[k - 1], u, c.angle);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(toVec(out[k])[i], expected[i], 2e-5) << k << " " << i;
        }
        // still an orthonormal set
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b)
                EXPECT_NEAR(synthetic::dot(toVec(out[a]), toVec(out[b])), a == b ? 1 : 0, 2e-5);
    }
}

TEST(RotatedTextsTest, AboutTheFirstAxis) {
    std::array<std::string, 4> texts = {"", "90/000", "00/090", "00/000"};
    DirectionCosines s1 = axisFromText(texts[1]);
    // seen from below (the tip of the downward S1) a positive angle turns east towards south
    std::array<std::string, 4> r = rotatedTexts(texts, s1, 10);
    // (a horizontal axis may come out at either end)
    auto angleTo = [](const std::string& a, const std::string& b) {
        return synthetic::axisAngle(toVec(axisFromText(a)), toVec(axisFromText(b)));
    };
    EXPECT_LT(angleTo(r[2], "00/100"), 0.5);
    EXPECT_LT(angleTo(r[3], "00/010"), 0.5);
    EXPECT_LT(angleTo(r[1], "90/000"), 0.5);
    // angle 0 keeps the texts as typed, whatever their separator
    std::array<std::string, 4> typed = {"", "90.000", "00.090", "00.000"};
    EXPECT_EQ(rotatedTexts(typed, s1, 0), typed);
    // two turns of 10 degrees give the turn of 20, up to the whole degrees of the texts between
    std::array<std::string, 4> tilted = {"", "62/031", "21/177", "17/274"};
    DirectionCosines u = axisFromText(tilted[1]);
    std::array<std::string, 4> twice = rotatedTexts(rotatedTexts(tilted, u, 10), axisFromText("62/031"), 10);
    std::array<std::string, 4> once = rotatedTexts(tilted, u, 20);
    for (int k = 1; k <= 3; ++k) {
        float p1, a1, p2, a2;
        readOrientationText(twice[k], p1, a1);
        readOrientationText(once[k], p2, a2);
        EXPECT_NEAR(p1, p2, 1.01f) << k;
        EXPECT_NEAR(std::remainder(a1 - a2, 360.0f), 0, 2.01f) << k;
    }
    EXPECT_EQ(rotationTitle(2, ""), "Rotation optimisation around S2 axis");
    EXPECT_EQ(rotationTitle(4, "00/000"), "Rotation optimisation around <00/000> axis");
}
