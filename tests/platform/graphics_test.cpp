#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "support/fixtures.h"

namespace {
constexpr double pi = 3.14159265358979323846;

// A fresh graphics screen per test, inside the temporary folder.
class Graphics : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        enterGraphics();
    }
    void TearDown() override {
        if (graphicsActive()) leaveGraphics();
        InTempDir::TearDown();
    }
};

int px(int x, int y) {
    return framebuffer().at(x, y);
}

long countColour(int colour) {
    return std::count(framebuffer().pixels.begin(), framebuffer().pixels.end(), static_cast<uint8_t>(colour));
}

struct Pixel {
    int x, y;
};
std::vector<Pixel> pixelsOf(int colour) {
    std::vector<Pixel> out;
    for (int y = 0; y < graphicsHeight; ++y)
        for (int x = 0; x < graphicsWidth; ++x)
            if (px(x, y) == colour) out.push_back({x, y});
    return out;
}

// The pixels that differ between two framebuffers.
std::vector<Pixel> changes(const Framebuffer& before, const Framebuffer& after) {
    std::vector<Pixel> out;
    for (int y = 0; y < graphicsHeight; ++y)
        for (int x = 0; x < graphicsWidth; ++x)
            if (before.at(x, y) != after.at(x, y)) out.push_back({x, y});
    return out;
}

double angleOf(int x, int y, int cx, int cy) {
    double a = std::atan2(static_cast<double>(cy - y), static_cast<double>(x - cx));
    return a < 0 ? a + 2 * pi : a;
}
// True when angle a lies on the counter-clockwise way from start to end, widened by slack on both sides.
bool withinSweep(double a, double start, double end, double slack) {
    double sweep = std::fmod(end - start + 4 * pi, 2 * pi);
    if (sweep < 1e-12 && end != start) sweep = 2 * pi;
    double rel = std::fmod(a - start + slack + 4 * pi, 2 * pi);
    return rel <= sweep + 2 * slack;
}
} // namespace

// --- lines and boxes
// --------------------------------------------------------------------------------------------

TEST_F(Graphics, LinesHitBothEndPointsAndStayWithinHalfAPixelOfTheTrueLine) {
    struct Case {
        double x1, y1, x2, y2;
        int ex1, ey1, ex2, ey2; // the rounded end points
    };
    const Case cases[] = {
        {10, 10, 200, 10, 10, 10, 200, 10},       // horizontal
        {300, 400, 300, 20, 300, 400, 300, 20},   // vertical, upwards
        {5, 5, 105, 55, 5, 5, 105, 55},           // shallow
        {600, 10, 560, 300, 600, 10, 560, 300},   // steep, right to left
        {10.4, 20.6, 30.7, 90.2, 10, 21, 31, 90}, // fractional coordinates are rounded
        {50, 50, 50, 50, 50, 50, 50, 50},         // a single point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        framebuffer().pixels.fill(0);
        drawLine(c.x1, c.y1, c.x2, c.y2, 12);
        EXPECT_EQ(px(c.ex1, c.ey1), 12);
        EXPECT_EQ(px(c.ex2, c.ey2), 12);
        const int dx = std::abs(c.ex2 - c.ex1), dy = std::abs(c.ey2 - c.ey1);
        // One pixel per step of the major axis.
        EXPECT_EQ(countColour(12), std::max(dx, dy) + 1);
        for (const auto& p : pixelsOf(12)) {
            if (dx >= dy && dx > 0) {
                double ideal = c.ey1 + (c.ey2 - c.ey1) * double(p.x - c.ex1) / (c.ex2 - c.ex1);
                EXPECT_LE(std::fabs(p.y - ideal), 0.5 + 1e-9) << p.x << "," << p.y;
            } else if (dy > 0) {
                double ideal = c.ex1 + (c.ex2 - c.ex1) * double(p.y - c.ey1) / (c.ey2 - c.ey1);
                EXPECT_LE(std::fabs(p.x - ideal), 0.5 + 1e-9) << p.x << "," << p.y;
            }
        }
    }
}

TEST_F(Graphics, BoxOutlineAndFilledBox) {
    drawBox(100, 50, 109, 59, 3);
    EXPECT_EQ(countColour(3), 36); // 10 x 10 outline
    EXPECT_EQ(px(100, 50), 3);
    EXPECT_EQ(px(109, 59), 3);
    EXPECT_EQ(px(104, 54), 0);
    fillBox(209.4, 30.2, 199.6, 39.4, 5); // corners in any order, rounded
    EXPECT_EQ(countColour(5), 100);
    EXPECT_EQ(px(200, 30), 5);
    EXPECT_EQ(px(209, 39), 5);
    EXPECT_EQ(px(210, 39), 0);
    EXPECT_EQ(px(209, 40), 0);
}

TEST_F(Graphics, DrawingOutsideTheScreenIsClipped) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // A line far beyond both sides crosses the whole row and nothing else.
    drawLine(-1e7, 100, 1e7, 100, 9);
    EXPECT_EQ(countColour(9), graphicsWidth);
    for (int x = 0; x < graphicsWidth; ++x)
        ASSERT_EQ(px(x, 100), 9);
    // Only the visible part of a diagonal from outside the corner.
    drawLine(-100, -100, 100, 100, 10);
    EXPECT_EQ(countColour(10), 101);
    EXPECT_EQ(px(0, 0), 10);
    EXPECT_EQ(px(100, 100), 10);
    // Boxes, circles, arcs, sectors and points half or wholly off the screen.
    fillBox(630, 470, 5000, 5000, 13);
    EXPECT_EQ(countColour(13), 100);
    drawCircle(0, 0, 50, 14);
    EXPECT_EQ(px(50, 0), 14);
    EXPECT_EQ(px(0, 50), 14);
    drawCircle(-1000, -1000, 10, 4);
    drawArc(700, 500, 300, 4, 0, 2 * pi);
    drawSector(-50, 240, 100, 4, -pi / 4, pi / 4);
    drawCircle(320, 240, 1e9, 4);
    plotPoint(-1, 0, 4);
    plotPoint(640, 480, 4);
    plotPoint(1e300, -1e300, 4);
    drawLine(nan, 0, 10, 10, 4);
    drawLine(0, 0, inf, 10, 4);
    floodFill(-5, 10, 4, 15);
    floodFill(nan, 10, 4, 15);
    drawTextCell(31, 1, 'X', 4, 4);
    drawTextCell(1, 81, 'X', 4, 4);
    drawTextCell(0, 0, 'X', 4, 4);
    // The off-screen arc and sector reach into the screen only where their curves pass.
    for (const auto& p : pixelsOf(4)) {
        double d1 = std::hypot(p.x - 700, p.y - 500), d2 = std::hypot(p.x + 50, p.y - 240);
        EXPECT_TRUE(std::fabs(d1 - 300) < 1 || d2 <= 101) << p.x << "," << p.y;
    }
}

TEST_F(Graphics, PartlyVisibleBoxFillsExactlyItsVisiblePart) {
    fillBox(-10, -10, 5, 5, 11);
    EXPECT_EQ(countColour(11), 36);
    EXPECT_EQ(px(5, 5), 11);
    EXPECT_EQ(px(6, 0), 0);
}

// --- circles and ellipses
// ---------------------------------------------------------------------------------------

TEST_F(Graphics, CirclesAreClosedSymmetricAndOfTheRightSize) {
    struct Case {
        double radius, aspect;
        int rx, ry; // semi-axes in pixels
    };
    const Case cases[] = {
        {1, 1, 1, 1},      {5, 1, 5, 5},    {37, 1, 37, 37},      {100, 1, 100, 100},
        {60, 0.5, 60, 30}, {60, 2, 30, 60}, {48, 0.8333, 48, 40}, {200, 0.1, 200, 20},
    };
    const int cx = 320, cy = 240;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " aspect " << c.aspect);
        framebuffer().pixels.fill(0);
        drawCircle(cx, cy, c.radius, 15, c.aspect);
        EXPECT_EQ(px(cx + c.rx, cy), 15);
        EXPECT_EQ(px(cx - c.rx, cy), 15);
        EXPECT_EQ(px(cx, cy - c.ry), 15);
        EXPECT_EQ(px(cx, cy + c.ry), 15);
        for (const auto& p : pixelsOf(15)) {
            const int dx = p.x - cx, dy = p.y - cy;
            ASSERT_EQ(px(cx - dx, cy + dy), 15) << dx << "," << dy;
            ASSERT_EQ(px(cx + dx, cy - dy), 15) << dx << "," << dy;
            if (c.rx == c.ry) {
                ASSERT_EQ(px(cx + dy, cy + dx), 15) << dx << "," << dy;
            }
            // Every outline pixel lies on the ellipse within a pixel.
            const double e = std::hypot(double(dx) / c.rx, double(dy) / c.ry);
            ASSERT_LT(std::fabs(e - 1) * std::min(c.rx, c.ry), 1.0) << dx << "," << dy;
        }
        // Closed: a fill from the centre stays inside and covers about the ellipse's area.
        floodFill(cx, cy, 2, 15);
        for (const auto& p : pixelsOf(2))
            ASSERT_LT(std::hypot(double(p.x - cx) / c.rx, double(p.y - cy) / c.ry), 1.0) << p.x << "," << p.y;
        const double area = pi * c.rx * c.ry, band = 2 * pi * std::max(c.rx, c.ry);
        EXPECT_NEAR(countColour(2), area, band);
        EXPECT_EQ(px(0, 0), 0);
    }
}

// --- arcs and sectors
// -------------------------------------------------------------------------------------------

TEST_F(Graphics, ArcsCoverTheirAnglesCounterClockwiseWithScreenYDown) {
    struct Case {
        double start, end;
        std::vector<double> drawn, notDrawn; // angles of test points on the circle
    };
    const Case cases[] = {
        {0, pi / 2, {0, pi / 4, pi / 2}, {pi, 3 * pi / 2, 3 * pi / 4}},
        {0, pi, {0, pi / 2, pi}, {3 * pi / 2, 5 * pi / 4}},      // upper half on the screen
        {pi, 2 * pi, {pi, 3 * pi / 2}, {pi / 2}},                // lower half
        {3 * pi / 2, pi / 2, {3 * pi / 2, 0, pi / 2}, {pi}},     // through angle 0
        {-pi / 2, 0, {3 * pi / 2, 7 * pi / 4, 0}, {pi / 2, pi}}, // negative angles turn as usual
        {0, 2 * pi, {0, pi / 2, pi, 3 * pi / 2}, {}},            // whole circle
    };
    const int cx = 320, cy = 240, r = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "arc " << c.start << " .. " << c.end);
        framebuffer().pixels.fill(0);
        drawCircle(cx, cy, r, 1);
        const Framebuffer circle = framebuffer();
        framebuffer().pixels.fill(0);
        drawArc(cx, cy, r, 7, c.start, c.end);
        // Whether the arc passes within a pixel of the point at angle a.
        auto near = [&](double a) {
            const int x = static_cast<int>(std::lround(cx + r * std::cos(a)));
            const int y = static_cast<int>(std::lround(cy - r * std::sin(a)));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (px(x + dx, y + dy) == 7) return true;
            return false;
        };
        for (double a : c.drawn)
            EXPECT_TRUE(near(a)) << "angle " << a;
        for (double a : c.notDrawn)
            EXPECT_FALSE(near(a)) << "angle " << a;
        for (const auto& p : pixelsOf(7)) {
            ASSERT_EQ(circle.at(p.x, p.y), 1) << "arc pixel off the circle " << p.x << "," << p.y;
            ASSERT_TRUE(withinSweep(angleOf(p.x, p.y, cx, cy), c.start, c.end, 1.5 / r)) << p.x << "," << p.y;
        }
    }
}

TEST_F(Graphics, SectorsAreClosedSoAFillStaysInsideThem) {
    struct Case {
        double start, end;
    };
    const float fpi = 3.141592654f; // the callers' single-precision pi
    const Case cases[] = {
        {0, pi / 2},
        {pi / 6, pi / 6 + 10 * pi / 180},
        {pi / 2, 3 * pi / 2},
        {5 * pi / 3, pi / 3},        // through angle 0
        {0.3, 0.3 + 200 * pi / 180}, // wider than a half turn
        {(90 - 40) * fpi / 180, (90 - 30) * fpi / 180},
        {90 * fpi / 180, 100 * fpi / 180},
    };
    const int cx = 300, cy = 250, r = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sector " << c.start << " .. " << c.end);
        framebuffer().pixels.fill(0);
        drawSector(cx, cy, r, 15, c.start, c.end);
        double sweep = std::fmod(c.end - c.start + 4 * pi, 2 * pi);
        double mid = c.start + sweep / 2;
        floodFill(cx + 0.6 * r * std::cos(mid), cy - 0.6 * r * std::sin(mid), 4, 15);
        const auto filled = pixelsOf(4);
        for (const auto& p : filled) {
            const double d = std::hypot(p.x - cx, p.y - cy);
            ASSERT_LT(d, r + 0.5) << p.x << "," << p.y;
            if (d > 5) {
                ASSERT_TRUE(withinSweep(angleOf(p.x, p.y, cx, cy), c.start, c.end, 1.5 / d))
                    << p.x << "," << p.y;
            }
        }
        const double area = sweep / 2 * r * r, band = r * sweep + 2 * r;
        EXPECT_NEAR(static_cast<double>(filled.size()), area, band);
    }
}

// --- flood fill
// ------------------------------------------------------------------------------------------------

TEST_F(Graphics, FloodFillStopsAtItsBorderAndChangesNothingOutside) {
    drawBox(100, 100, 200, 150, 15);
    drawLine(0, 300, 639, 300, 6); // other colours are no border
    plotPoint(150, 120, 3);        // and pixels of other colours inside are painted over
    const Framebuffer before = framebuffer();
    floodFill(150, 125, 4, 15);
    EXPECT_EQ(countColour(4), 99 * 49);
    for (const auto& p : changes(before, framebuffer())) {
        ASSERT_GT(p.x, 100);
        ASSERT_LT(p.x, 200);
        ASSERT_GT(p.y, 100);
        ASSERT_LT(p.y, 150);
    }
}

TEST_F(Graphics, FloodFillDoesNotLeakThroughADiagonal) {
    // The line x + y = 100 cuts off the corner: 100 + 99 + ... + 1 pixels above it.
    drawLine(0, 100, 100, 0, 15);
    floodFill(10, 10, 4, 15);
    EXPECT_EQ(countColour(4), 5050);
    EXPECT_EQ(px(100, 100), 0);
}

TEST_F(Graphics, FloodFillEdgeCasesEndAndDoTheRightThing) {
    // Fill and border in the same colour: a filled disc, as the plots draw them.
    drawCircle(320, 240, 10, 14);
    const long outline = countColour(14);
    floodFill(320, 240, 14, 14);
    const long disc = countColour(14);
    EXPECT_NEAR(disc, pi * 10 * 10, 2 * pi * 10);
    EXPECT_GT(disc, outline);
    EXPECT_EQ(px(320, 229), 0); // just outside the disc
    // Seeds on the border or off the screen change nothing.
    const Framebuffer before = framebuffer();
    floodFill(330, 240, 2, 14);
    floodFill(-1, 240, 2, 14);
    floodFill(640, 240, 2, 14);
    EXPECT_TRUE(changes(before, framebuffer()).empty());
    // Filling a region again with the colour it already has ends and changes nothing.
    floodFill(10, 10, 0, 14);
    EXPECT_TRUE(changes(before, framebuffer()).empty());
    // Everything around the disc is painted, up to the screen's edges.
    floodFill(0, 0, 9, 14);
    EXPECT_EQ(countColour(9), graphicsWidth * graphicsHeight - disc);
}

TEST_F(Graphics, FillingTwiceOutsideANetClearsWhatWasDrawnThere) {
    // The way a stereogram clears everything outside its net: fill with 14, then with 0, border 15.
    drawCircle(320, 240, 100, 15);
    drawLine(300, 240, 340, 240, 10); // inside: must survive
    drawLine(10, 400, 600, 420, 10);  // outside
    fillBox(20, 20, 60, 60, 0);
    drawCircle(40, 40, 15, 12);
    const Framebuffer before = framebuffer();
    floodFill(10, 10, 14, 15);
    floodFill(10, 10, 0, 15);
    for (int y = 0; y < graphicsHeight; ++y)
        for (int x = 0; x < graphicsWidth; ++x) {
            const double d = std::hypot(x - 320, y - 240);
            if (d > 101) {
                ASSERT_EQ(px(x, y), 0) << x << "," << y;
            }
            if (d < 99) {
                ASSERT_EQ(px(x, y), before.at(x, y)) << x << "," << y;
            }
        }
}

// --- text
// -------------------------------------------------------------------------------------------------------

TEST_F(Graphics, PrintedTextLandsInItsCellWithTheGlyphOfTheFont) {
    locate(3, 5);
    setColor(14, 1);
    print("A");
    const auto& glyph = glyphBitmap('A');
    const int x0 = 4 * 8, y0 = 2 * 16;
    for (int y = 0; y < graphicsHeight; ++y)
        for (int x = 0; x < graphicsWidth; ++x) {
            const bool inCell = x >= x0 && x < x0 + 8 && y >= y0 && y < y0 + 16;
            const int expected = !inCell ? 0 : (glyph[y - y0] & (0x80 >> (x - x0))) ? 14 : 1;
            ASSERT_EQ(px(x, y), expected) << x << "," << y;
        }
    // The grid has 30 rows: the last cell is the bottom right corner of the screen.
    framebuffer().pixels.fill(0);
    locate(30, 80);
    setColor(15, 4);
    print(cp437("█"));
    EXPECT_EQ(countColour(15), 8 * 16);
    EXPECT_EQ(px(632, 464), 15);
    EXPECT_EQ(px(639, 479), 15);
    EXPECT_EQ(px(631, 479), 0);
}

TEST_F(Graphics, FontGlyphsShowTheirCharacters) {
    auto rows = [](unsigned char ch) { return glyphBitmap(ch); };
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(rows(' ')[r], 0) << r;
        EXPECT_EQ(rows(0xDB)[r], 0xFF) << r;                    // full block
        EXPECT_EQ(rows(0xDC)[r], uint8_t(~rows(0xDF)[r])) << r; // lower and upper half blocks
        if (r < 6) {
            EXPECT_EQ(rows(0xDF)[r], 0xFF) << r;
        }
        if (r >= 10) {
            EXPECT_EQ(rows(0xDF)[r], 0) << r;
        }
        EXPECT_EQ(rows(0xDD)[r], 0xF0) << r; // left half block
        EXPECT_EQ(rows(0xDE)[r], 0x0F) << r; // right half block
    }
    // Line-drawing characters join their neighbours: a vertical bar reaches top and bottom, a horizontal
    // one both sides.
    for (unsigned char ch : {0xB3, 0xBA, 0xC5, 0xCE}) {
        EXPECT_NE(rows(ch)[0], 0) << int(ch);
        EXPECT_NE(rows(ch)[15], 0) << int(ch);
    }
    for (unsigned char ch : {0xC4, 0xCD, 0xC5, 0xCE}) {
        bool left = false, right = false;
        for (int r = 0; r < 16; ++r) {
            left |= (rows(ch)[r] & 0x80) != 0;
            right |= (rows(ch)[r] & 0x01) != 0;
        }
        EXPECT_TRUE(left && right) << int(ch);
    }
    // The printable ASCII characters are all different and visible.
    std::set<std::array<uint8_t, 16>> seen;
    for (int ch = 33; ch < 127; ++ch) {
        EXPECT_TRUE(seen.insert(rows(static_cast<unsigned char>(ch))).second) << ch;
        EXPECT_NE(rows(static_cast<unsigned char>(ch)), rows(' ')) << ch;
    }
    EXPECT_NE(rows(0x82), rows('e')); // é has its accent
}

TEST_F(Graphics, EnteringClearsTheScreenAndLeavingReturnsToText) {
    fillBox(0, 0, 639, 479, 7);
    enterGraphics();
    EXPECT_EQ(countColour(0), graphicsWidth * graphicsHeight);
    EXPECT_TRUE(graphicsActive());
    leaveGraphics();
    EXPECT_FALSE(graphicsActive());
    EXPECT_FALSE(graphicsTextMode());
    locate(2, 1);
    print("text");
    EXPECT_EQ(rowSpan(2, 1, 4), "text");
    EXPECT_EQ(countColour(0), graphicsWidth * graphicsHeight); // text no longer reaches the framebuffer
}

// --- PNG
// --------------------------------------------------------------------------------------------------------

namespace {
// A drawing with every primitive, every colour and some text.
void showcase() {
    for (int c = 0; c < 16; ++c)
        fillBox(c * 40, 440, c * 40 + 39, 479, c);
    drawCircle(160, 200, 120, 15);
    floodFill(160, 200, 1, 15);
    drawCircle(160, 200, 60, 14, 0.5);
    drawSector(440, 200, 120, 12, pi / 6, 2 * pi / 3);
    floodFill(440 + 60 * std::cos(5 * pi / 12), 200 - 60 * std::sin(5 * pi / 12), 4, 12);
    drawArc(440, 200, 120, 10, 2 * pi / 3, 2 * pi);
    drawBox(300, 60, 600, 340, 11);
    drawLine(0, 0, 639, 439, 13);
    for (int i = 0; i < 40; ++i)
        plotPoint(20 + 3 * i, 380, 15);
    locate(1, 2);
    setColor(15, 0);
    print(cp437("KESTRA ╔═╗ σ1 σ2 σ3 ░▒▓█ °±² àéü"));
}
} // namespace

TEST_F(Graphics, PngReadsBackToTheSamePixels) {
    showcase();
    ASSERT_TRUE(writeFramebufferPng(framebuffer(), "Plot.png"));
    if (const char* keep = std::getenv("KESTRA_KEEP_PICTURE")) writeFramebufferPng(framebuffer(), keep);
    Framebuffer back;
    ASSERT_TRUE(readFramebufferPng("plot.PNG", back)); // names match without regard to case
    EXPECT_TRUE(changes(framebuffer(), back).empty());
    EXPECT_FALSE(std::filesystem::exists("Plot.png.tmp"));

    // A 640 x 480 palette image whose palette holds the VGA colours.
    const std::string bytes = fileBytes("Plot.png");
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 480u);
    EXPECT_EQ(uint8_t(bytes[25]), 3); // colour type: palette
    const size_t plte = bytes.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    ASSERT_GE(be32(plte - 4), 48u);
    const uint8_t expected[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                     {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                     {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                     {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(uint8_t(bytes[plte + 4 + 3 * c + k]), expected[c][k]) << c;
}

TEST_F(Graphics, PngFailuresAreReported) {
    Framebuffer fb;
    EXPECT_FALSE(readFramebufferPng("missing.png", fb));
    writeBytes("junk.png", "not a picture at all");
    EXPECT_FALSE(readFramebufferPng("junk.png", fb));
    showcase();
    ASSERT_TRUE(writeFramebufferPng(framebuffer(), "whole.png"));
    writeBytes("half.png", fileBytes("whole.png").substr(0, fileBytes("whole.png").size() / 2));
    EXPECT_FALSE(readFramebufferPng("half.png", fb));
    EXPECT_FALSE(writeFramebufferPng(framebuffer(), "no/such/folder/plot.png"));
    // A failed write leaves an existing picture as it was.
    std::filesystem::create_directory("locked");
    writeBytes("locked/plot.png", "old");
    std::filesystem::permissions("locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (access("locked", W_OK) != 0) { // root may write anyway
        EXPECT_FALSE(writeFramebufferPng(framebuffer(), "locked/plot.png"));
        EXPECT_EQ(fileBytes("locked/plot.png"), "old");
    }
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

// --- terminal output
// --------------------------------------------------------------------------------------------

TEST_F(Graphics, TerminalRenderingFitsTheCellsInEveryProtocol) {
    showcase();
    const std::string symbols = renderFramebufferForTerminal(framebuffer(), 80, 24, "symbols");
    ASSERT_FALSE(symbols.empty());
    EXPECT_LE(std::count(symbols.begin(), symbols.end(), '\n'), 23);
    EXPECT_NE(symbols.find("\x1b["), std::string::npos); // coloured
    // Unicode block elements (U+2580..U+259F, UTF-8 E2 96 80..9F) draw the picture.
    EXPECT_NE(symbols.find("\xE2\x96"), std::string::npos);

    struct Case {
        const char* protocol;
        const char* intro; // the sequence that starts an image in that protocol
    };
    for (const Case c :
         {Case{"sixels", "\x1bP"}, Case{"kitty", "\x1b_G"}, Case{"iterm2", "\x1b]1337;File="}}) {
        const std::string out = renderFramebufferForTerminal(framebuffer(), 100, 30, c.protocol);
        EXPECT_NE(out.find(c.intro), std::string::npos) << c.protocol;
    }
    EXPECT_EQ(renderFramebufferForTerminal(framebuffer(), 0, 24, "symbols"), "");
}

TEST(GraphicsProtocol, ChosenFromTheTerminalDatabaseAndSymbolsUnderTmux) {
    struct Case {
        std::vector<std::string> env;
        const char* protocol;
    };
    const Case cases[] = {
        {{"TERM=mlterm"}, "sixels"},
        {{"TERM=foot"}, "sixels"},
        {{"TERM=xterm-kitty"}, "kitty"},
        {{"TERM_PROGRAM=iTerm.app"}, "iterm2"},
        {{"TERM=linux"}, "symbols"},
        {{"TERM=xterm-256color"}, "symbols"},
        {{"TERM=mlterm", "TMUX=/tmp/tmux-1000/default,123,0"}, "symbols"},
        {{"TERM=xterm-kitty", "TMUX="}, "symbols"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> strings = c.env;
        std::vector<char*> envp;
        for (auto& s : strings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        EXPECT_EQ(detectGraphicsProtocol(envp.data()), c.protocol) << strings.front();
    }
}

TEST_F(Graphics, BlockSymbolPicturesCarryTheirTextAsCharacters) {
    drawCircle(320, 240, 200, 14);
    setColor(15, 0);
    locate(2, 27);
    print("REGION.DAT");
    locate(16, 1);
    print(" Rank : B");
    locate(17, 2);
    print("   Index   N data");
    const std::string out = renderFramebufferForTerminal(framebuffer(), 80, 24, "symbols");
    // Each run of text is written whole at its cell: row 2 of 30 is terminal row 1; rows 16 and 17 would
    // share terminal row 13 of 24, so the second goes one row down.
    auto runAt = [&](const std::string& cup, const std::string& text) {
        const size_t at = out.find(cup);
        if (at == std::string::npos) return false;
        const size_t found = out.find(text, at);
        return found != std::string::npos && found - at < 60;
    };
    EXPECT_TRUE(runAt("\x1b[1;27H", "REGION.DAT"));
    EXPECT_TRUE(runAt("\x1b[13;1H", " Rank : B"));
    EXPECT_TRUE(runAt("\x1b[14;2H", "   Index   N data"));
    EXPECT_EQ(out.back(), 'm'); // ends with the colour reset, no line feed that would scroll
    // Pixel protocols show the glyphs themselves.
    EXPECT_EQ(renderFramebufferForTerminal(framebuffer(), 80, 24, "sixels").find("REGION.DAT"),
              std::string::npos);
    // Leaving the graphics screen forgets the text.
    leaveGraphics();
    enterGraphics();
    EXPECT_EQ(graphicsTextRow(framebuffer(), 2), std::string(80, ' '));
}

TEST_F(Graphics, TextOfAPictureInASmallTerminalStaysInsideIt) {
    setColor(15, 0);
    for (int r = 1; r <= 30; ++r) {
        locate(r, 60);
        print("row text " + std::to_string(r));
    }
    for (auto [cols, rows] : {std::pair{20, 5}, std::pair{79, 23}, std::pair{1, 1}}) {
        const std::string out = renderFramebufferForTerminal(framebuffer(), cols, rows, "symbols");
        size_t at = 0;
        int positions = 0;
        while ((at = out.find("\x1b[", at)) != std::string::npos) {
            at += 2;
            int r = 0, c = 0;
            if (std::sscanf(out.c_str() + at, "%d;%dH", &r, &c) == 2 &&
                out.find('H', at) < out.find('m', at)) {
                ++positions;
                EXPECT_GE(r, 1);
                EXPECT_LE(r, rows) << cols << "x" << rows;
                EXPECT_GE(c, 1);
                EXPECT_LE(c, cols) << cols << "x" << rows;
            }
        }
        EXPECT_GT(positions, 0) << cols << "x" << rows;
    }
}
