// The plotting primitives on the framebuffer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/stereogramscreen.h"
#include "graphics/stereoplot.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "support/fixtures.h"

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr int cx = 410, cy = 252;
constexpr float R = 160;

struct Pixel {
    int x, y;
};

class Plot : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        shared().projection = "SCHMIDT";
        shared().hemisphere = "LOWER";
        enterGraphics();
    }
    void TearDown() override {
        if (graphicsActive()) leaveGraphics();
        InTempDir::TearDown();
    }
    static std::vector<Pixel> pixelsOf(int colour) {
        std::vector<Pixel> out;
        for (int y = 0; y < graphicsHeight; ++y)
            for (int x = 0; x < graphicsWidth; ++x)
                if (framebuffer().at(x, y) == colour) out.push_back({x, y});
        return out;
    }
    // A pixel of the colour within `slack` pixels of (x, y).
    static bool near(double x, double y, int colour, int slack = 1) {
        for (int dy = -slack; dy <= slack; ++dy)
            for (int dx = -slack; dx <= slack; ++dx) {
                const int px = static_cast<int>(std::lround(x)) + dx,
                          py = static_cast<int>(std::lround(y)) + dy;
                if (px >= 0 && py >= 0 && px < graphicsWidth && py < graphicsHeight &&
                    framebuffer().at(px, py) == colour)
                    return true;
            }
        return false;
    }
    static void clear() { framebuffer().pixels.fill(0); }
};

double schmidt(double plunge) {
    return R * std::sqrt(2.0) * std::sin((90 - plunge) * pi / 360);
}
} // namespace

TEST_F(Plot, VerticalPlaneIsADiameterAndHorizontalPlaneThePrimitive) {
    plotGreatCircle("P", cx, cy, R, 14, 90, 90, 5);
    auto pixels = pixelsOf(14);
    ASSERT_FALSE(pixels.empty());
    int top = graphicsHeight, bottom = 0;
    for (const Pixel& p : pixels) {
        EXPECT_EQ(p.x, cx);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    EXPECT_EQ(top, cy - 160);
    EXPECT_EQ(bottom, cy + 160);

    clear();
    plotGreatCircle("P", cx, cy, R, 14, 0, 0, 5);
    pixels = pixelsOf(14);
    ASSERT_GT(pixels.size(), 900u);
    for (const Pixel& p : pixels)
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), R, 1.0);
}

TEST_F(Plot, InclinedPlanePassesItsStrikePointsAndDipLine) {
    for (const char* hemisphere : {"LOWER", "UPPER"}) {
        clear();
        shared().hemisphere = hemisphere;
        const double turn = std::string(hemisphere) == "UPPER" ? pi : 0;
        plotGreatCircle("P", cx, cy, R, 12, 40, 130, 5);
        SCOPED_TRACE(hemisphere);
        for (double strike : {40.0, 220.0}) {
            const double a = strike * pi / 180 + turn;
            EXPECT_TRUE(near(cx + R * std::sin(a), cy - R * std::cos(a), 12)) << strike;
        }
        const double a = 130 * pi / 180 + turn, r = schmidt(40);
        EXPECT_TRUE(near(cx + r * std::sin(a), cy - r * std::cos(a), 12));
        // Nothing of it on the far side of the net from the dip line.
        EXPECT_FALSE(near(cx - r * std::sin(a), cy + r * std::cos(a), 12, 3));
    }
}

TEST_F(Plot, DottedColourPlotsOnlyThePointsInColourMinus16) {
    plotGreatCircle("P", cx, cy, R, 30, 40, 130, 5);
    EXPECT_TRUE(pixelsOf(30).empty());
    const auto dots = pixelsOf(14);
    EXPECT_GE(dots.size(), 30u);
    EXPECT_LE(dots.size(), 37u);
}

TEST_F(Plot, SlipArrowsPointTheWayTheSenseSays) {
    struct Case {
        float dip, dipDirection, plunge, azimuth;
        int code;
        double tipDistance, tipAzimuthOffset; // where the arrow's tip must be, relative to the line's pixel
        double emptyDistance, emptyOffset;    // where an arrow of the other sense would be
    };
    const double e = 2 * 170 / R;
    const double r60 = schmidt(60), r5 = schmidt(5);
    const Case cases[] = {
        {60, 90, 60, 90, 10, r60 + 19, 0, r60 - 19, 0},  // normal: away from the centre
        {60, 90, 60, 90, -10, r60 - 19, 0, r60 + 19, 0}, // inverse: towards it
        {89, 90, 5, 0, 11, r5 + 19, e, r5 + 19, -e},     // sinistral: outward half arrow clockwise side
        {89, 90, 5, 0, -12, r5 + 19, -e, r5 + 19, e},    // dextral: the other side
    };
    for (const Case& c : cases) {
        clear();
        plotSlipSymbol(cx, cy, R, c.dip, c.dipDirection, c.plunge, c.azimuth, c.code, 3, 14);
        SCOPED_TRACE(c.code);
        const double a = (c.azimuth + c.tipAzimuthOffset) * pi / 180;
        EXPECT_TRUE(near(cx + c.tipDistance * std::sin(a), cy - c.tipDistance * std::cos(a), 14));
        const double b = (c.azimuth + c.emptyOffset) * pi / 180;
        EXPECT_FALSE(near(cx + c.emptyDistance * std::sin(b), cy - c.emptyDistance * std::cos(b), 14, 0));
    }
    // Without sense arrows (type 1) only the filled disc is drawn.
    clear();
    plotSlipSymbol(cx, cy, R, 60, 90, 60, 90, 10, 1, 14);
    for (const Pixel& p : pixelsOf(14))
        EXPECT_LE(std::hypot(p.x - cx - std::floor(r60 + 0.5), p.y - cy), 5.5);
    // No line measured: nothing.
    clear();
    plotSlipSymbol(cx, cy, R, 60, 90, 0, 0, 10, 3, 14);
    EXPECT_TRUE(pixelsOf(14).empty());
}

TEST_F(Plot, PointSymbols) {
    struct Case {
        int code;
        double outerRadius; // every pixel within
        bool centre;        // the centre pixel coloured
        size_t minimum;     // at least this many pixels
    };
    const Case cases[] = {{0, 1.5, true, 5},   {1, 5.5, true, 70},   {2, 4.0, true, 17}, {3, 5.7, true, 17},
                          {4, 5.5, false, 20}, {6, 5.7, false, 32},  {7, 7.5, true, 40}, {20, 0, true, 1},
                          {21, 1.5, true, 5},  {30, 10.5, true, 300}};
    for (const Case& c : cases) {
        clear();
        plotAxisSymbol("L", cx, cy, R, 90, 0, c.code, 11);
        const auto pixels = pixelsOf(11);
        SCOPED_TRACE(c.code);
        EXPECT_GE(pixels.size(), c.minimum);
        for (const Pixel& p : pixels)
            EXPECT_LE(std::hypot(p.x - cx, p.y - cy), c.outerRadius + 1e-9);
        EXPECT_EQ(framebuffer().at(cx, cy) == 11, c.centre);
    }
    for (int nothing : {10, 15, 19, -1}) {
        clear();
        plotAxisSymbol("L", cx, cy, R, 90, 0, nothing, 11);
        EXPECT_TRUE(pixelsOf(11).empty()) << nothing;
    }
}

TEST_F(Plot, NetNorthMarkDependsOnTheRadius) {
    drawNet(cx, cy, 160, 0);
    EXPECT_EQ(framebuffer().at(cx - 5, cy - 160 - 18), 15); // the letter N
    EXPECT_NE(framebuffer().at(cx, cy - 160 - 14), 15);
    clear();
    drawNet(cx, cy, 70, 0);
    EXPECT_EQ(framebuffer().at(cx, cy - 70 - 14), 15); // a single tick
    EXPECT_NE(framebuffer().at(cx - 5, cy - 70 - 18), 15);
}

TEST_F(Plot, JointsShowTheirPlaneOnlyAndLineationNeedsPlaneAndLine) {
    // A tension joint with a line: the great circle, no symbol at the line.
    plotDatum(60, 90, 60, 90, 23, cx, cy, R, 14, 3);
    EXPECT_FALSE(near(cx + schmidt(60) + 3, cy, 14, 0));
    clear();
    plotDatum(60, 90, 60, 90, 10, cx, cy, R, 14, 3);
    EXPECT_TRUE(near(cx + schmidt(60) + 3, cy, 14, 0));
    // Lineation mode with the plane missing: only the pole dot of the (missing) plane, no bar.
    clear();
    plotTrendSymbol(cx, cy, R, 0, 0, 30, 40, 10, 200, 14);
    EXPECT_TRUE(pixelsOf(14).empty());
}

TEST_F(Plot, TrendBarOfANormalFaultPointsAlongItsLine) {
    // Plane 40/130, line on it plunging 35/100: the bar through the pole (50/310) runs along azimuth 100 and
    // the arrow head of a normal fault sits at the end 15 pixels towards 280 (o = t - 180).
    plotTrendSymbol(cx, cy, R, 40, 130, 35, 100, 10, 200, 14);
    const double pa = 310 * pi / 180, r = schmidt(50);
    const double u = cx + r * std::sin(pa), w = cy - r * std::cos(pa);
    const double o = 280 * pi / 180;
    EXPECT_TRUE(near(u + 15 * std::sin(o), w - 15 * std::cos(o), 14));
    EXPECT_TRUE(near(u - 15 * std::sin(o), w + 15 * std::cos(o), 14));
    // Barbs 10 pixels out at +-20 degrees from the bar, on the head's side only.
    EXPECT_TRUE(near(u + 10 * std::sin(o + 20 * pi / 180), w - 10 * std::cos(o + 20 * pi / 180), 14));
    EXPECT_FALSE(near(u - 10 * std::sin(o + 20 * pi / 180), w + 10 * std::cos(o + 20 * pi / 180), 14, 0));
}

TEST_F(Plot, HorizontalStressArrows) {
    // Vertical S1; S3 extension towards east and west, S2 nothing.
    const float vertical = drawHorizontalStresses(cx, cy, R, 0, 0, 90, 1, 0, -1, 10, 1);
    EXPECT_FLOAT_EQ(vertical, 1);
    EXPECT_TRUE(near(cx + R + 10, cy + 10, 14));      // shaft corner at A0 on the east side
    EXPECT_TRUE(near(cx + R + 10 + 51.8, cy, 14, 2)); // the tip, pointing out
    EXPECT_TRUE(near(cx - R - 10 - 51.8, cy, 14, 2));
    EXPECT_FALSE(near(cx, cy - R - 30, 14, 3)); // nothing to the north
    // Compression towards the net: tip at about A0 - 3.9 and the head filled.
    clear();
    drawHorizontalStresses(cx, cy, R, 0, 90, 0, 1, 0, 0, 10, 3);
    EXPECT_TRUE(near(cx, cy - R - 10 + 3.9, 14, 1));
    EXPECT_EQ(framebuffer().at(cx, cy - static_cast<int>(R + 10 + 20 * std::sin(20 * pi / 180))), 14);
    // An axis number outside 1-3 draws nothing.
    clear();
    EXPECT_FLOAT_EQ(drawHorizontalStresses(cx, cy, R, 0, 90, 0, 1, 1, 1, 10, 0), 0);
    EXPECT_TRUE(pixelsOf(14).empty());
}

TEST_F(Plot, NetsAtTheScreenEdgeStayOnTheScreen) {
    // Nothing may be written outside the framebuffer, and a net cut by the edge must not hang the fill.
    drawNet(5, 5, 160, 1);
    plotGreatCircle("P", 5, 5, 160, 14, 40, 130, 5);
    plotSlipSymbol(635, 475, 160, 60, 90, 60, 90, 10, 3, 14);
    drawHorizontalStresses(635, 475, 160, 0, 90, 0, 1, 1, 1, 10, 3);
    EXPECT_FALSE(pixelsOf(15).empty());
}

// The confidence of a tensor on the net: the cone's rim at its angular radius (the equal-area radius computed
// here), the resampled axes where they project, and a cone across the primitive continued on the other side.
TEST_F(Plot, ConfidenceConesAndResampledAxes) {
    AxisConfidence c;
    c.present = true;
    c.centre[0] = {90, 0};
    c.radius[0] = 10; // S1 vertical: a circle about the centre of radius schmidt(80)
    c.points[1] = {{60, 45}, {30, 200}};
    drawAxisConfidence(cx, cy, R, c);
    const std::vector<Pixel> rim = pixelsOf(12);
    ASSERT_FALSE(rim.empty());
    for (const Pixel& p : rim)
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), schmidt(80), 1.6);
    EXPECT_TRUE(
        near(cx + schmidt(60) * std::sin(45 * pi / 180), cy - schmidt(60) * std::cos(45 * pi / 180), 14, 0));
    EXPECT_TRUE(near(cx + schmidt(30) * std::sin(200 * pi / 180), cy - schmidt(30) * std::cos(200 * pi / 180),
                     14, 0));

    clear();
    AxisConfidence across;
    across.present = true;
    across.centre[2] = {0, 90}; // S3 horizontal east-west: the cone shows at both ends of the diameter
    across.radius[2] = 8;
    drawAxisConfidence(cx, cy, R, across);
    bool east = false, west = false;
    for (const Pixel& p : pixelsOf(9)) {
        EXPECT_LE(std::hypot(p.x - cx, p.y - cy), R + 1.5);
        east = east || p.x > cx + R * 0.8;
        west = west || p.x < cx - R * 0.8;
    }
    EXPECT_TRUE(east);
    EXPECT_TRUE(west);
}
