// The orthogonalisation rule on axis texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/orientationtext.h"
#include "geometry/orthogonalise.h"
#include "geometry/tolerance.h"

namespace {

struct Axes {
    std::string t[4];
};

// Double-precision vector of a notation-11 text (truth computed apart from the code under test).
void vectorOf(const std::string& text, double v[3]) {
    double p = std::stod(text.substr(0, 2)) * 3.14159265358979 / 180;
    double a = std::stod(text.substr(3)) * 3.14159265358979 / 180;
    v[0] = std::sin(a) * std::cos(p);
    v[1] = std::cos(a) * std::cos(p);
    v[2] = -std::sin(p);
}
double foldedAngle(const std::string& a, const std::string& b) {
    double u[3], w[3];
    vectorOf(a, u);
    vectorOf(b, w);
    double d = std::fabs(u[0] * w[0] + u[1] * w[1] + u[2] * w[2]);
    return std::acos(std::min(1.0, d)) * 180 / 3.14159265358979;
}

} // namespace

TEST(AxisTextsPerpendicular, WithinOneDegree) {
    struct Case {
        const char *s1, *s2, *s3;
        bool perpendicular;
    } cases[] = {
        {"00/000", "00/090", "90/000", true},
        {"00/000", "00/090", "89/000", true},  // worst angle 89.0: accepted
        {"00/000", "82/082", "08/270", false}, // worst angle 88.9
        {"10/000", "00/085", "80/180", false},
        {"00/360", "00/270", "90/123", true}, // 360 and any azimuth of a vertical axis
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s1 << " " << c.s2 << " " << c.s3);
        Axes a{{"", c.s1, c.s2, c.s3}};
        EXPECT_EQ(axisTextsPerpendicular(a.t), c.perpendicular);
    }
}

TEST(OrthogonaliseAxisTexts, EveryOrderKeepsItsFirstAxisAndPlane) {
    const int kept[7] = {0, 1, 1, 2, 2, 3, 3}, partner[7] = {0, 2, 3, 1, 3, 1, 2};
    for (int order = 1; order <= 6; ++order) {
        SCOPED_TRACE(orthogonalisationOrderText(order));
        Axes before{{"", "10/000", "00/085", "80/180"}};
        Axes a = before;
        orthogonaliseAxisTexts(order, a.t);
        int k = kept[order], p = partner[order], r = 6 - k - p;
        EXPECT_EQ(a.t[k], before.t[k]);
        // Result: mutually perpendicular to within the whole-degree rounding of the texts.
        EXPECT_GE(foldedAngle(a.t[1], a.t[2]), 89);
        EXPECT_GE(foldedAngle(a.t[2], a.t[3]), 89);
        EXPECT_GE(foldedAngle(a.t[3], a.t[1]), 89);
        // The recomputed axis is the pole of the plane of the kept axis and its partner as given.
        double u[3], w[3], n[3], x[3];
        vectorOf(before.t[k], u);
        vectorOf(before.t[p], w);
        n[0] = u[1] * w[2] - u[2] * w[1];
        n[1] = u[2] * w[0] - u[0] * w[2];
        n[2] = u[0] * w[1] - u[1] * w[0];
        double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        vectorOf(a.t[r], x);
        EXPECT_GT(std::fabs(n[0] * x[0] + n[1] * x[1] + n[2] * x[2]) / ln,
                  std::cos(1 * 3.14159265358979 / 180));
        // Every text in notation 11, plunges downwards.
        for (int i = 1; i <= 3; ++i) {
            ASSERT_EQ(a.t[i].size(), 6u);
            EXPECT_EQ(a.t[i][2], '/');
            float pl, az;
            readOrientationText(a.t[i], pl, az);
            EXPECT_GE(pl, 0);
            EXPECT_LE(pl, 90);
        }
    }
}

TEST(OrthogonaliseAxisTexts, OrderOneOnTheWorkedExample) {
    // S1 10/000 kept; S3 = S1 x S2 and S2 = S1 x S3, worked in double and rounded to whole degrees.
    Axes a{{"", "10/000", "00/085", "80/180"}};
    orthogonaliseAxisTexts(1, a.t);
    EXPECT_EQ(a.t[1], "10/000");
    EXPECT_EQ(a.t[2], "01/270"); // 0.857/269.85
    EXPECT_EQ(a.t[3], "80/175"); // 79.96/175.00
}

TEST(OrthogonaliseAxisTexts, OutsideTheOrdersChangesNothing) {
    Axes a{{"", "10/000", "00/085", "80/180"}};
    orthogonaliseAxisTexts(0, a.t);
    orthogonaliseAxisTexts(7, a.t);
    EXPECT_EQ(a.t[2], "00/085");
    EXPECT_STREQ(orthogonalisationOrderText(6), "S3-S2-S1");
    EXPECT_STREQ(orthogonalisationOrderText(0), "");
}
