#include <gtest/gtest.h>

#include <cmath>

#include "graphics/mohr.h"
#include "graphics/mohrscreen.h"
#include "optimisation/synthetic.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "support/fixtures.h"

namespace {

// Normal and shear stress on the plane of unit normal n under the principal magnitudes s[0..2] along the
// axes of t, in double precision.
void stressOn(const synthetic::Tensor& t, const double s[3], const synthetic::Vec& n, double& sigmaN,
              double& tau) {
    synthetic::Vec traction{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        double c = synthetic::dot(t.axis[k], n) * s[k];
        for (int i = 0; i < 3; ++i)
            traction[i] += c * t.axis[k][i];
    }
    sigmaN = synthetic::dot(traction, n);
    tau = std::sqrt(std::max(0.0, synthetic::dot(traction, traction) - sigmaN * sigmaN));
}

// True when the glyphs of text fill the cells from (row, column) of the graphics text grid.
bool cellShows(int r, int c, const std::string& text) {
    const Framebuffer& fb = framebuffer();
    for (size_t k = 0; k < text.size(); ++k) {
        const auto& glyph = glyphBitmap(static_cast<unsigned char>(text[k]));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = glyph[y] & (0x80 >> x);
                if (on != (fb.at((c - 1 + static_cast<int>(k)) * 8 + x, (r - 1) * 16 + y) != 0)) return false;
            }
    }
    return true;
}

} // namespace

TEST(MohrFrameTest, CirclesByHand) {
    struct {
        const char* name;
        float S1, S2, S3;
        float k, shift;
        double centres[3], radii[3]; // pixels
    } cases[] = {
        // k = 500/100; centres 50 + 5 (S2+S3)/2 ...
        {"S3 zero", 100, 50, 0, 5, 0, {175, 425, 300}, {125, 125, 250}},
        {"all positive", 100, 80, 20, 5, 0, {300, 500, 350}, {150, 50, 200}},
        // shifted by 20: 120, 60, 0, k = 500/120
        {"S3 negative", 100, 40, -20, 500.0f / 120, 20, {175, 425, 300}, {125, 125, 250}},
        {"S2 equal S1", 100, 100, 0, 5, 0, {300, 550, 300}, {250, 0, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MohrFrame f = mohrFrame(0, c.S1, c.S2, c.S3, 30);
        ASSERT_TRUE(f.drawn);
        EXPECT_NEAR(f.k, c.k, 1e-4);
        EXPECT_EQ(f.shift, c.shift);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f.circles[i].pixelX, c.centres[i], 1e-3) << i;
            EXPECT_NEAR(f.circles[i].pixelRadius, c.radii[i], 1e-3) << i;
        }
        EXPECT_EQ(f.frictionLine, c.S3 >= 0);
    }
    // S1 zero or not above a negative S3: nothing to draw
    EXPECT_FALSE(mohrFrame(0, 0, 0, 0, 30).drawn);
    EXPECT_FALSE(mohrFrame(0, -10, -20, -10, 30).drawn);
}

TEST(MohrFrameTest, CoulombLineAndActivationArea) {
    // C 10, phi 30 on 100/50/0: from (50, 370) to (550, 420 - 5 (10 + 100 tan 30))
    MohrFrame f = mohrFrame(10, 100, 50, 0, 30);
    EXPECT_NEAR(f.lineY1, 370, 1e-3);
    EXPECT_NEAR(f.lineX2, 550, 1e-3);
    EXPECT_NEAR(f.lineY2, 420 - 5 * (10 + 100 * std::tan(30 * synthetic::pi / 180)), 1e-2);
    // P at sigma 50 - .99 x 50 sin 30 = 25.25, tau .99 x 50 cos 30 = 42.87: above the line
    EXPECT_TRUE(f.fillArea);
    EXPECT_NEAR(f.fillX, 50 + 5 * 25.25, 1e-2);
    EXPECT_NEAR(f.fillY, 420 - 5 * 42.868, 1e-2);
    // phi 0: a horizontal line at tau = C
    MohrFrame flat = mohrFrame(10, 100, 50, 0, 0);
    EXPECT_NEAR(flat.lineY1, 370, 1e-3);
    EXPECT_NEAR(flat.lineY2, 370, 1e-3);
    EXPECT_TRUE(flat.fillArea);
    // a cohesion above the large circle: nothing to fill
    EXPECT_FALSE(mohrFrame(60, 100, 50, 0, 30).fillArea);
    // axis numbers: the normal stress from S3 when it is negative, the shear stress from 0
    MohrFrame shifted = mohrFrame(0, 100, 40, -20, 30);
    std::vector<MohrLabel> labels = mohrAxisLabels(shifted);
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels[0].text, "-20");
    EXPECT_EQ(labels[0].column, 6);
    EXPECT_EQ(labels[1].text, "4"); // 100 / k - 20
    EXPECT_EQ(labels[1].column, 18);
    EXPECT_EQ(labels[5].text, "100"); // 500 / k - 20
    EXPECT_EQ(labels[6].text, "0");
    EXPECT_EQ(labels[6].row, 26);
    EXPECT_EQ(labels[9].text, "72");
    EXPECT_EQ(labels[9].row, 8);
}

class MohrScreenTest : public InTempDir {};

TEST_F(MohrScreenTest, EveryFractureBetweenTheCircles) {
    struct {
        double s[3];
    } states[] = {{{100, 60, 20}}, {{100, 10, -30}}, {{100, 100, 0}}};
    synthetic::Tensor t = synthetic::makeTensor(50, 20, 30, 200, 0.5);
    int pngIndex = 0;
    for (const auto& st : states) {
        SCOPED_TRACE(st.s[2]);
        MohrData data;
        data.weights = {0}, data.sigmaN = {0}, data.tau = {0}, data.categories = {0};
        uint32_t seed = 99;
        for (int i = 1; i <= 60; ++i) {
            seed = seed * 1664525u + 1013904223u;
            double dip = 5 + 80 * ((seed >> 8) / double(1 << 24));
            seed = seed * 1664525u + 1013904223u;
            double dd = 360 * ((seed >> 8) / double(1 << 24));
            double sn, tau;
            stressOn(t, st.s, synthetic::downwardPole(dip, dd), sn, tau);
            data.weights.push_back(i % 10 == 0 ? 0 : 1);
            data.sigmaN.push_back(static_cast<float>(sn));
            data.tau.push_back(static_cast<float>(tau));
            data.categories.push_back(1 + i % 4);
        }
        data.n = 60;
        useHeadless("");
        EXPECT_THROW(showMohrDiagram("Site", data, 5, 30, static_cast<float>(st.s[0]),
                                     static_cast<float>(st.s[1]), static_cast<float>(st.s[2]), 3,
                                     {true, true, true, true, true}),
                     KeysExhausted);
        const Framebuffer& fb = framebuffer();
        EXPECT_TRUE(writeFramebufferPng(fb, "mohr-" + std::to_string(pngIndex++) + ".png"));
        MohrFrame f = mohrFrame(5, static_cast<float>(st.s[0]), static_cast<float>(st.s[1]),
                                static_cast<float>(st.s[2]), 30);
        for (int i = 1; i <= 60; ++i) {
            if (data.weights[i] == 0) continue;
            double x, y;
            ASSERT_TRUE(mohrPoint(f, data.sigmaN[i], data.tau[i], x, y));
            int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
            // its own colour, unless a disc drawn later covers it
            bool covered = false;
            for (int j = i + 1; j <= 60; ++j) {
                double xj, yj;
                if (data.weights[j] != 0 && mohrPoint(f, data.sigmaN[j], data.tau[j], xj, yj))
                    covered = covered || std::hypot(xj - x, yj - y) < 5;
            }
            if (!covered) {
                EXPECT_EQ(fb.at(px, py), mohrColour(data.categories[i])) << i;
            }
            auto distance = [&](const MohrCircle& c) { return std::hypot(x - c.pixelX, y - f.y0); };
            EXPECT_LE(distance(f.circles[2]), f.circles[2].pixelRadius + 0.5) << i;
            EXPECT_GE(distance(f.circles[0]), f.circles[0].pixelRadius - 0.5) << i;
            EXPECT_GE(distance(f.circles[1]), f.circles[1].pixelRadius - 0.5) << i;
            EXPECT_LE(y, f.y0 + 0.5);
        }
        // the large half-circle passes through (x0 + k S1', y0) and tops at its centre
        const MohrCircle& big = f.circles[2];
        EXPECT_EQ(fb.at(static_cast<int>(std::lround(big.pixelX)),
                        static_cast<int>(std::lround(f.y0 - big.pixelRadius))),
                  15);
        // nothing blue outside the large circle (the activation area stays inside)
        for (int y = 130; y < 415; y += 3)
            for (int x = 55; x < 630; x += 3)
                if (std::hypot(x - big.pixelX, y - f.y0) > big.pixelRadius + 2 &&
                    !(x >= 90 && x <= 150 && y <= 110)) {
                    ASSERT_NE(fb.at(x, y), 1) << x << "," << y;
                }
        leaveGraphics();
    }
}

TEST_F(MohrScreenTest, LegendAndSelection) {
    MohrData data;
    data.weights = {0, 1, 1, 1, 0, 1};
    data.sigmaN = {0, 40, 60, 0, 50, 70};
    data.tau = {0, 30, 20, 0, 10, 35};
    data.categories = {0, 1, 3, 1, 2, 3};
    data.n = 5;
    // only category 3 shown: no conjugated point; the (0, 0) datum is never plotted
    useHeadless("");
    EXPECT_THROW(showMohrDiagram("Site", data, 0, 30, 100, 50, 0, 2, {true, false, false, true, false}),
                 KeysExhausted);
    MohrFrame f = mohrFrame(0, 100, 50, 0, 30);
    double x, y;
    mohrPoint(f, 40, 30, x, y);
    EXPECT_NE(framebuffer().at(static_cast<int>(x), static_cast<int>(y)), 13);
    mohrPoint(f, 60, 20, x, y);
    EXPECT_EQ(framebuffer().at(static_cast<int>(x), static_cast<int>(y)), 11);
    EXPECT_EQ(framebuffer().at(450, 118 + 48), 11); // the disc of category 3
    EXPECT_EQ(framebuffer().at(450, 118 + 16), 0);  // category 1 not shown
    EXPECT_TRUE(cellShows(7, 61, "Fractures   N data"));
    EXPECT_TRUE(cellShows(9, 61, "Conjugated   2 "));
    EXPECT_TRUE(cellShows(10, 61, "Reactivated  0 ")); // weight 0 is counted nowhere
    EXPECT_TRUE(cellShows(11, 61, "Unactivated  2 "));
    EXPECT_TRUE(cellShows(12, 61, "Incompatible 0 "));
    EXPECT_TRUE(cellShows(6, 21, "Area of fault"));
    EXPECT_TRUE(cellShows(2, 61, "Ratios     R = .5 "));
    leaveGraphics();
    // all in one colour
    useHeadless("");
    EXPECT_THROW(showMohrDiagram("Site", data, 0, 30, 100, 50, 0, 1, {true, true, true, true, true}),
                 KeysExhausted);
    mohrPoint(f, 40, 30, x, y);
    EXPECT_EQ(framebuffer().at(static_cast<int>(x), static_cast<int>(y)), 14);
    EXPECT_TRUE(cellShows(9, 65, "All  4 "));
    EXPECT_EQ(framebuffer().at(500, 134), 14);
    leaveGraphics();
    // Esc in the selection: the diagram and the class legend, no points
    useHeadless("");
    EXPECT_THROW(showMohrDiagram("Site", data, 0, 30, 100, 50, 0, 27, {true, true, true, true, true}),
                 KeysExhausted);
    mohrPoint(f, 60, 20, x, y);
    EXPECT_NE(framebuffer().at(static_cast<int>(x), static_cast<int>(y)), 11);
    EXPECT_TRUE(cellShows(11, 61, "Unactivated  2 "));
    leaveGraphics();
    // S3 negative: no Coulomb line, no area legend
    useHeadless("");
    EXPECT_THROW(showMohrDiagram("Site", data, 0, 30, 100, 50, -20, 3, {true, true, true, true, true}),
                 KeysExhausted);
    EXPECT_FALSE(cellShows(6, 21, "Area of fault"));
    EXPECT_EQ(framebuffer().at(100, 90), 0);
    EXPECT_TRUE(cellShows(28, 6, "-20"));
    leaveGraphics();
}
