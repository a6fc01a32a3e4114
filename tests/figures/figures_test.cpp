// The figures as files: symbols and curves found in the SVG at the places the projection formulas give
// (recomputed here in double), the PDF read by an outside reader, the PNG's size and resolution read by
// libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "figures/canvas.h"
#include "figures/stereofigure.h"
#include "support/fixtures.h"
#include "support/svgpaths.h"

namespace {

// Angles are kept in degrees throughout; this factor is applied on the way into the trigonometric
// functions and divided out after the inverse ones.
constexpr double degree = M_PI / 180;

// Equal area r = R sqrt(2) sin((90 - plunge) / 2), equal angle r = R tan((90 - plunge) / 2); north up, the
// upper hemisphere the opposite line.
svg::Point projected(const StereogramLayout& l, const NetView& view, double plunge, double azimuth) {
    // Half the angle from the vertical: 0 for a vertical line, which falls on the centre, and 45
    // degrees for a horizontal one, where both formulas give r = R, the primitive.
    const double half = (90 - plunge) / 2 * degree;
    const double r = view.equalAngle ? l.R * std::tan(half) : l.R * std::sqrt(2.0) * std::sin(half);
    const double a = (azimuth + (view.upper ? 180 : 0)) * degree;
    return {l.cx + r * std::sin(a), l.cy - r * std::cos(a)};
}

// The page size comes from the same layout function that the tests call for their expected points,
// so path coordinates and expected points share one system, in points. The check is an EXPECT
// because gtest's ASSERT cannot be used in a function that returns a value.
std::string svgOf(const StereogramFigure& f) {
    const StereogramLayout l = stereogramLayout(f);
    std::string bytes, error;
    EXPECT_EQ(renderFigure(
                  FigureFormat::svg, l.width, l.height, 300, [&](cairo_t* cr) { drawStereogram(cr, f); },
                  bytes, error),
              0)
        << error;
    return bytes;
}

// Three axes perpendicular to each other to within about a degree, none of them exactly vertical
// or horizontal, so that hemisphere and projection both matter to where they fall.
StereogramFigure tensorFigure(const NetView& view) {
    StereogramFigure f;
    f.view = view;
    f.tensor = true;
    f.axes[0] = {35, 62, 0};
    f.axes[1] = {55, 250, 0};
    f.axes[2] = {4, 154, 0};
    return f;
}

// Both projections with both hemispheres, so that a mistake in one combination is not hidden by
// the others.
const NetView views[] = {{false, false}, {true, false}, {false, true}, {true, true}};

TEST(StereogramFigure, AxisSymbolsSitOnTheirProjectedPoints) {
    for (const NetView& view : views) {
        const StereogramFigure f = tensorFigure(view);
        const StereogramLayout l = stereogramLayout(f);
        const std::vector<svg::Path> paths = svg::paths(svgOf(f));
        for (int k = 0; k < 3; ++k) {
            const svg::Point want = projected(l, view, f.axes[k].plunge, f.axes[k].azimuth);
            // Other paths may share the axis colour, so only the nearest one counts; with no such
            // path best stays at 1e9 and the check fails.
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

// The plane's great circle passes through the points of its lines, and every point of the drawn path is one.
TEST(StereogramFigure, GreatCircleRunsThroughThePlane) {
    // An inclined, a vertical and a shallow plane. The vertical one runs straight through the
    // centre of the net.
    const struct { float dip, dipDirection; } planes[] = {{50, 120}, {90, 30}, {12, 300}};
    for (const NetView& view : views)
        for (const auto& plane : planes) {
            StereogramFigure f;
            f.view = view;
            // The first set is left empty, so the plane must take the colour of the second set,
            // index 1, by its place in the list and not by being the first datum drawn.
            f.sets = {{1, {}}, {2, {FigureDatum{plane.dip, plane.dipDirection}}}};
            const StereogramLayout l = stereogramLayout(f);
            const unsigned colour = setColourOf(1);
            std::vector<svg::Path> curves;
            // The unfilled stroke tells the curve from filled symbols in the same colour; exactly
            // one path may match, since curves[0] stands for the whole trace below.
            for (const svg::Path& p : svg::paths(svgOf(f)))
                if (svg::paints(p.style, "stroke", colour) && p.style.find("fill:none") != std::string::npos)
                    curves.push_back(p);
            ASSERT_EQ(curves.size(), 1u) << plane.dip << "/" << plane.dipDirection;
            // lines of the plane: plunge asin(sin dip sin t), from the strike (t = 0) to the opposite one
            for (int t = 0; t <= 180; t += 15) {
                // t turns within the plane from the strike towards the dip. For 50/120, t = 0
                // gives plunge 0 at azimuth 30, t = 90 gives plunge 50 at azimuth 30 + 90 = 120,
                // the dip line itself, and t = 180 the opposite strike, 210.
                const double sd = std::sin(plane.dip * degree), cd = std::cos(plane.dip * degree);
                const double plunge = std::asin(sd * std::sin(t * degree)) / degree;
                const double azimuth = plane.dipDirection - 90 +
                                       std::atan2(cd * std::sin(t * degree), std::cos(t * degree)) / degree;
                const svg::Point want = projected(l, view, plunge, azimuth);
                EXPECT_LT(svg::distanceToPath(want, curves[0]), 0.5)
                    << plane.dip << "/" << plane.dipDirection << " t " << t << " wulff " << view.equalAngle;
            }
            // and nothing of the path strays off the plane: each vertex back-projected lies on it
            for (const auto& sub : curves[0].subpaths)
                for (size_t i = 0; i < sub.size(); i += 4) {
                    // Each vertex tried is compared with 1801 points of the plane, so only every
                    // fourth one is taken.
                    const svg::Point p = sub[i];
                    double best = 1e9;
                    for (int t = 0; t <= 1800; ++t) {
                        const double tt = t / 10.0 * degree, sd = std::sin(plane.dip * degree);
                        const double plunge = std::asin(sd * std::sin(tt)) / degree;
                        const double azimuth =
                            plane.dipDirection - 90 +
                            std::atan2(std::cos(plane.dip * degree) * std::sin(tt), std::cos(tt)) / degree;
                        const svg::Point q = projected(l, view, plunge, azimuth);
                        best = std::fmin(best, std::hypot(p.x - q.x, p.y - q.y));
                    }
                    EXPECT_LT(best, 0.5);
                }
        }
}

// The drawn trace follows the exact curve to a hundredth of a point (a twenty-fifth of a pixel at 300 dpi)
// both ways: nothing drawn off the curve, no part of the curve missed, from shallow to vertical planes.
TEST(StereogramFigure, GreatCircleKeepsToTheExactCurve) {
    const struct {
        float dip, dipDirection;
    } planes[] = {{1, 10}, {8, 200}, {35, 77}, {62, 310}, {89, 145}, {90, 0}};
    for (const NetView& view : views)
        for (const auto& plane : planes) {
            StereogramFigure f;
            f.view = view;
            f.sets = {{1, {FigureDatum{plane.dip, plane.dipDirection}}}};
            const StereogramLayout l = stereogramLayout(f);
            // The exact curve is held as a path of 1801 points, 0.1 degrees apart, so that
            // distanceToPath can measure in both directions.
            svg::Path exact;
            exact.subpaths.emplace_back();
            for (int t = 0; t <= 1800; ++t) {
                const double tt = t / 10.0 * degree, sd = std::sin(plane.dip * degree);
                const double plunge = std::asin(sd * std::sin(tt)) / degree;
                const double azimuth =
                    plane.dipDirection - 90 +
                    std::atan2(std::cos(plane.dip * degree) * std::sin(tt), std::cos(tt)) / degree;
                exact.subpaths[0].push_back(projected(l, view, plunge, azimuth));
            }
            std::vector<svg::Path> curves;
            // Colour, missing fill and line width together must single out the trace.
            for (const svg::Path& p : svg::paths(svgOf(f)))
                if (svg::paints(p.style, "stroke", setColourOf(0)) &&
                    p.style.find("fill:none") != std::string::npos &&
                    p.style.find("stroke-width:0.45") != std::string::npos)
                    curves.push_back(p);
            ASSERT_EQ(curves.size(), 1u) << plane.dip << "/" << plane.dipDirection;
            // Neither measure is enough alone: a trace that stops halfway would leave off small
            // but make missed large, while a stray chord would do the reverse.
            double off = 0, missed = 0;
            for (const auto& sub : curves[0].subpaths)
                for (const svg::Point& p : sub)
                    off = std::fmax(off, svg::distanceToPath(p, exact));
            // Every fifth point is one each half degree; index 1800 is among them, so both ends of
            // the trace are checked.
            for (size_t i = 0; i < exact.subpaths[0].size(); i += 5)
                missed = std::fmax(missed, svg::distanceToPath(exact.subpaths[0][i], curves[0]));
            EXPECT_LT(off, 0.01) << plane.dip << "/" << plane.dipDirection << " wulff " << view.equalAngle
                                 << " upper " << view.upper;
            EXPECT_LT(missed, 0.01) << plane.dip << "/" << plane.dipDirection << " wulff " << view.equalAngle
                                    << " upper " << view.upper;
        }
}

// A cone about a nearly horizontal axis crosses the primitive and goes on from the opposite rim: no chord
// across the net, every point inside it, pieces on both rims.
TEST(StereogramFigure, ConeCrossingThePrimitiveContinuesOnTheOppositeRim) {
    StereogramFigure f = tensorFigure({false, false});
    // S3 plunges 4 degrees, so a cone of 15 reaches from 19 degrees below the horizontal to 11
    // above it. The part above shows as its opposite lines, on the far side of the net. The cone
    // of 8 about S1, which plunges 35, stays between 27 and 43.
    f.axes[2].cone = 15;
    f.axes[0].cone = 8; // does not cross: one closed curve
    const StereogramLayout l = stereogramLayout(f);
    const std::vector<svg::Path> paths = svg::paths(svgOf(f));
    // These point into paths, which must outlive them. The first matching path is kept for each
    // axis and later ones are passed over.
    const svg::Path* s3 = nullptr;
    const svg::Path* s1 = nullptr;
    for (const svg::Path& p : paths) {
        if (svg::paints(p.style, "stroke", axisColours[2]) && p.style.find("fill:none") != std::string::npos)
            s3 = s3 ? s3 : &p;
        if (svg::paints(p.style, "stroke", axisColours[0]) && p.style.find("fill:none") != std::string::npos)
            s1 = s1 ? s1 : &p;
    }
    ASSERT_TRUE(s3 && s1);
    bool nearAxis = false, nearOpposite = false;
    // The point of the rim at the azimuth of S3, with plunge 0 in place of its 4. The opposite rim
    // point is its mirror image through the centre, 2 * centre - axis.
    const svg::Point axis = projected(l, f.view, 0, f.axes[2].azimuth);
    for (const auto& sub : s3->subpaths)
        for (size_t i = 0; i < sub.size(); ++i) {
            EXPECT_LT(std::hypot(sub[i].x - l.cx, sub[i].y - l.cy), l.R + 0.5);
            if (i > 0) {
                // A chord across the net would show up as one long step between neighbouring
                // vertices. Steps are measured within a subpath only, as the jump from one rim to
                // the other starts a new one.
                EXPECT_LT(std::hypot(sub[i].x - sub[i - 1].x, sub[i].y - sub[i - 1].y), 5.0);
            }
            const double d = std::hypot(sub[i].x - axis.x, sub[i].y - axis.y);
            nearAxis = nearAxis || d < 40;
            nearOpposite = nearOpposite ||
                           std::hypot(sub[i].x - (2 * l.cx - axis.x), sub[i].y - (2 * l.cy - axis.y)) < 40;
        }
    // A subpath of a single point draws no line and is not counted as a piece.
    int pieces = 0;
    for (const auto& sub : s3->subpaths)
        pieces += sub.size() > 1 ? 1 : 0;
    EXPECT_EQ(pieces, 2);
    EXPECT_TRUE(nearAxis && nearOpposite);
    // the closed cone of S1: every point 8 degrees from the axis
    const double c[3] = {std::cos(35 * degree) * std::sin(62 * degree),
                         std::cos(35 * degree) * std::cos(62 * degree), -std::sin(35 * degree)};
    pieces = 0;
    for (const auto& sub : s1->subpaths)
        pieces += sub.size() > 1 ? 1 : 0;
    ASSERT_EQ(pieces, 1);
    for (int k = 0; k < 360; k += 30) {
        // a point 8 degrees away, projected with the formula
        const double u[3] = {-c[1], c[0], 0}, un = std::hypot(u[0], u[1]);
        const double w[3] = {c[1] * u[2] - c[2] * u[1], c[2] * u[0] - c[0] * u[2], c[0] * u[1] - c[1] * u[0]};
        const double wn = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        double v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = std::cos(8 * degree) * c[i] + std::sin(8 * degree) * (std::cos(k * degree) * u[i] / un +
                                                                         std::sin(k * degree) * w[i] / wn);
        // Components are east, north and up, so the plunge is the arcsine of -z and the azimuth is
        // atan2(east, north). The whole cone lies below the horizontal, so no point has to be
        // turned to its opposite.
        const svg::Point want =
            projected(l, f.view, std::asin(-v[2]) / degree, std::atan2(v[0], v[1]) / degree);
        EXPECT_LT(svg::distanceToPath(want, *s1), 0.5) << k;
    }
}

TEST(FigureFiles, PngHasTheAskedSizeAndResolution) {
    for (int dpi : {72, 300, 600}) {
        std::string bytes, error;
        ASSERT_EQ(renderFigure(
                      FigureFormat::png, 100, 50, dpi, [](cairo_t*) {}, bytes, error),
                  0)
            << error;
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
        // The page is given in points, 72 to the inch: at 300 dpi, 100 points are 416.7 pixels,
        // rounded to 417, and 50 points are 208.3, rounded to 208.
        EXPECT_EQ(image.width, static_cast<unsigned>(std::lround(100.0 * dpi / 72)));
        EXPECT_EQ(image.height, static_cast<unsigned>(std::lround(50.0 * dpi / 72)));
        // Only the header was read through this interface, so the image has to be released by
        // hand; finishing the read would have done it.
        png_image_free(&image);
        // the resolution through the full reader (a bad CRC would drop the chunk)
        FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, in);
        // Reads the chunks ahead of the pixel data, which is where pHYs must stand. The stream
        // reads from bytes itself, so bytes must stay unchanged until the stream is closed.
        png_read_info(png, info);
        png_uint_32 x = 0, y = 0;
        int unit = 0;
        ASSERT_TRUE(png_get_pHYs(png, info, &x, &y, &unit)) << dpi;
        EXPECT_EQ(unit, PNG_RESOLUTION_METER);
        // The file holds whole pixels per metre, so the resolution comes back slightly off: 72 dpi
        // is 2834.6 per metre, stored as 2835, which gives 72.009. Rounding costs at most 0.0127
        // dpi, well within the tolerance.
        EXPECT_NEAR(x * 0.0254, dpi, 0.05);
        EXPECT_EQ(x, y);
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(in);
    }
}

class FigureWrite : public InTempDir {};

TEST_F(FigureWrite, PdfOpensInAReader) {
    // The shell returns 0 only if it finds the program; without it the test is skipped rather than
    // failed.
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdfinfo (poppler-utils) absent";
    StereogramFigure f = tensorFigure({false, false});
    // The caption carries a letter outside ASCII, so the text drawing has to cope with one as
    // well.
    f.caption = {"file: \u00C9TANG.DAT   S1 35/62"};
    const StereogramLayout l = stereogramLayout(f);
    std::string error;
    ASSERT_EQ(writeFigure(
                  "net.pdf", l.width, l.height, 300, [&](cairo_t* cr) { drawStereogram(cr, f); }, error),
              0);
    ASSERT_EQ(std::system("pdfinfo net.pdf > info.txt 2>&1"), 0) << fileBytes("info.txt");
    const std::string info = fileBytes("info.txt");
    // The spaces belong to the column layout of pdfinfo and must match exactly, here and in the
    // page size.
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    char size[64];
    // PDF pages are measured in points, so the layout's size must appear unscaled, whatever the
    // dpi; %g drops trailing zeros, so a whole number has no decimals.
    std::snprintf(size, sizeof size, "Page size:       %g x %g pts", l.width, l.height);
    EXPECT_NE(info.find(size), std::string::npos) << info;
}

TEST_F(FigureWrite, RefusesUnknownFormatsAndWritesNothing) {
    std::string error;
    // In turn an unsupported ending, no ending, a dot that belongs to the directory and not to the
    // file name, and a known ending that is not the last one.
    for (const char* name : {"net.eps", "net", "dir.svg/net", "net.svg.txt"}) {
        EXPECT_NE(writeFigure(
                      name, 100, 100, 300, [](cairo_t*) {}, error),
                  0)
            << name;
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
    }
    FigureFormat format;
    // The ending is matched without regard to case, and the format comes back through the second
    // argument.
    EXPECT_TRUE(figureFormatOf("NET.SVG", format));
    EXPECT_EQ(format, FigureFormat::svg);
}

} // namespace
