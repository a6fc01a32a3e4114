// The counting-net figure: the compression map read back from the PNG's pixels where the projection formula
// puts a direction, the P and T stars at their projected points, the deviation histogram's bars as counted
// by hand.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>

#include "figures/canvas.h"
#include "figures/diederfigure.h"
#include "support/svgpaths.h"

namespace {

// Multiplying by this turns degrees into radians; dividing the result of asin or acos by it turns
// radians back into degrees.
constexpr double degree = M_PI / 180;

// Works the projection out apart from the drawing code, so that a test can compare the two. A
// vertical line (plunge 90) gives r = 0, the centre; a horizontal one gives r = R in either
// projection, since tan 45 and sqrt(2) sin 45 are both 1. Page y grows downwards, hence the minus
// sign that puts north up.
svg::Point projected(const DiederLayout& l, const NetView& view, double plunge, double azimuth) {
    const double half = (90 - plunge) / 2 * degree;
    const double r = view.equalAngle ? l.R * std::tan(half) : l.R * std::sqrt(2.0) * std::sin(half);
    const double a = (azimuth + (view.upper ? 180 : 0)) * degree;
    return {l.cx + r * std::sin(a), l.cy - r * std::cos(a)};
}

// Treats the directions as lines without a sense: fabs makes a direction and its opposite the
// same, so the result lies in 0 to 90. The min keeps a cosine rounded to just above 1 from turning
// into NaN in acos.
double angleBetween(double p1, double a1, double p2, double a2) {
    const double c = std::cos(p1 * degree) * std::cos(p2 * degree) * std::cos((a1 - a2) * degree) +
                     std::sin(p1 * degree) * std::sin(p2 * degree);
    return std::acos(std::min(1.0, std::fabs(c))) / degree;
}

// 384 directions spread evenly over the lower hemisphere (equal-area spiral), as the counting grid is; the
// counting value 0 (every datum compressional) within 35 degrees of the axis 40/120, 100 elsewhere.
std::vector<DiederFigureDirection> capGrid() {
    std::vector<DiederFigureDirection> grid;
    for (int i = 0; i < 384; ++i) {
        // The half step keeps both ends off the limits: i = 0 gives a plunge of about 0.07
        // degrees, i = 383 one of about 87.1.
        const double z = (i + 0.5) / 384; // sin of the plunge, even in area
        const float plunge = static_cast<float>(std::asin(z) / degree);
        const float azimuth = static_cast<float>(std::fmod(i * 137.50776, 360.0));
        const float value = angleBetween(plunge, azimuth, 40, 120) < 35 ? 0.0f : 100.0f;
        grid.push_back({plunge, azimuth, value});
    }
    return grid;
}

// Three bytes in the order of PNG_FORMAT_RGB, so that libpng can write straight into a vector of
// these.
struct Rgb {
    unsigned char r, g, b;
};

// The begin call needs a zeroed image with its version set, and fills in the size. The format is
// set after it and before the finish call, which converts to it. A row stride of 0 means rows
// packed without gaps, which the caller's index row * width + column relies on.
std::vector<Rgb> pixelsOf(const std::string& png, unsigned& width) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<Rgb> pixels(static_cast<size_t>(image.width) * image.height);
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    width = image.width;
    return pixels;
}

unsigned rgbOf(const Rgb& p) {
    return static_cast<unsigned>(p.r) << 16 | static_cast<unsigned>(p.g) << 8 | p.b;
}

TEST(DiederFigure, MapShowsTheCompressionWhereTheProjectionPutsIt) {
    for (const NetView view : {NetView{false, false}, NetView{true, true}}) {
        DiederFigure f;
        f.view = view;
        f.grid = capGrid();
        f.axesShown = false;
        const DiederLayout l = diederLayout(f);
        std::string png, error;
        // 2 pixels a point
        ASSERT_EQ(renderFigure(
                      FigureFormat::png, l.width, l.height, 144,
                      [&](cairo_t* cr) { drawDiederFigure(cr, f); }, png, error),
                  0)
            << error;
        unsigned width = 0;
        const std::vector<Rgb> pixels = pixelsOf(png, width);
        // At 144 dpi a point is 2 pixels, so page coordinates are doubled and rounded to a pixel;
        // another resolution above needs another factor here.
        auto colourAt = [&](double plunge, double azimuth) {
            const svg::Point p = projected(l, view, plunge, azimuth);
            return rgbOf(pixels[static_cast<size_t>(std::lround(2 * p.y)) * width +
                                static_cast<size_t>(std::lround(2 * p.x))]);
        };
        // Grid value and colour class run opposite ways: value 0 is full compression, class 9.
        // 55/140 lies about 20 degrees from the axis 40/120, inside the 35 degree cap; 85/0 lies
        // about 53 degrees away and 40/300 about 80, so both are class 0.
        const struct {
            double plunge, azimuth;
            int colourClass; // 9: 90-100% compression, 0: 0-10%
        } cases[] = {{40, 120, 9}, {55, 140, 9}, {30, 100, 9}, {40, 300, 0}, {85, 0, 0}, {5, 30, 0}};
        for (const auto& c : cases)
            EXPECT_EQ(colourAt(c.plunge, c.azimuth), compressionColours[c.colourClass])
                << c.plunge << "/" << c.azimuth << " wulff " << view.equalAngle << " upper " << view.upper;
        // the classes darken with the compression, in grey too
        for (int k = 1; k < 10; ++k) {
            auto grey = [](unsigned c) {
                return 0.299 * (c >> 16) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF);
            };
            // Each class must be darker than the one before it by more than 8 of 255 grey levels.
            EXPECT_LT(grey(compressionColours[k]), grey(compressionColours[k - 1]) - 8) << k;
        }
    }
}

TEST(DiederFigure, AxesSitOnTheirProjectedPoints) {
    for (const NetView view : {NetView{false, false}, NetView{true, false}, NetView{false, true}}) {
        DiederFigure f;
        f.view = view;
        f.grid = capGrid();
        f.axes[0] = {40, 120, 0};
        f.axes[1] = {50, 300, 0};
        f.axes[2] = {0, 30, 0}; // on the primitive: drawn whole
        const DiederLayout l = diederLayout(f);
        std::string bytes, error;
        ASSERT_EQ(renderFigure(
                      FigureFormat::svg, l.width, l.height, 300,
                      [&](cairo_t* cr) { drawDiederFigure(cr, f); }, bytes, error),
                  0);
        const std::vector<svg::Path> paths = svg::paths(bytes);
        for (int k = 0; k < 3; ++k) {
            const svg::Point want = projected(l, view, f.axes[k].plunge, f.axes[k].azimuth);
            // The fill colour may pick out several paths, so the one nearest to the expected point
            // counts. If none has the colour, best stays at 1e9 and the check fails.
            double best = 1e9;
            for (const svg::Path& p : paths)
                if (svg::paints(p.style, "fill", axisColours[k])) {
                    const svg::Point c = svg::centre(p);
                    best = std::fmin(best, std::hypot(c.x - want.x, c.y - want.y));
                }
            EXPECT_LT(best, 0.5) << "S" << k + 1 << " wulff " << view.equalAngle << " upper " << view.upper;
        }
    }
}

// Deviations 3, 7, 7, 12 and 41 in classes of 5: 0-5 one, 5-10 two, 10-15 one, 40-45 one; bars as high as
// their counts on one scale.
TEST(DiederFigure, DeviationHistogramCountsItsClasses) {
    DiederFigure f;
    f.grid = capGrid();
    f.histogram = true;
    f.deviations = {7, 3, 12, 7, 41};
    f.meanDeviation = 14, f.deviationSpread = 14.5f;
    const DiederLayout l = diederLayout(f);
    ASSERT_GT(l.histogramTop, l.cy + l.R);
    std::string bytes, error;
    ASSERT_EQ(renderFigure(
                  FigureFormat::svg, l.width, l.height, 300, [&](cairo_t* cr) { drawDiederFigure(cr, f); },
                  bytes, error),
              0);
    struct Bar {
        double left, width, height;
    };
    std::vector<Bar> bars;
    for (const svg::Path& p : svg::paths(bytes))
        if (svg::paints(p.style, "fill", 0x4D4D4D) && !p.subpaths.empty()) {
            // The limits start beyond any page coordinate, so the first corner replaces them and
            // the loop ends with the bar's bounding box.
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            for (const svg::Point& q : p.subpaths[0])
                x0 = std::fmin(x0, q.x), x1 = std::fmax(x1, q.x), y0 = std::fmin(y0, q.y),
                y1 = std::fmax(y1, q.y);
            bars.push_back({x0, x1 - x0, y1 - y0});
        }
    // Four of the ten classes hold data, and an empty class must leave no bar. The assertion also
    // guards the indexing below.
    ASSERT_EQ(bars.size(), 4u);
    // Sorted from left to right, the bars match the table below whatever order they were drawn in.
    std::sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.left < b.left; });
    // the axis runs 0 to 50 (the largest deviation rounded up to tens) over the frame's width
    const double perPercent = l.histogramWidth / 50;
    const double lefts[4] = {0, 5, 10, 40}, counts[4] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(bars[i].left, l.histogramX + lefts[i] * perPercent, 0.01) << i;
        EXPECT_NEAR(bars[i].width, 5 * perPercent, 0.01) << i;
        // Heights are taken relative to the second bar, which counts 2, so the vertical scale need
        // not be known: a count of 1 must give 0.5.
        EXPECT_NEAR(bars[i].height / bars[1].height, counts[i] / 2, 1e-6) << i;
    }
}

} // namespace
