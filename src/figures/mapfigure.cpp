/*
 * Draws the map in layers, each over the one before: the cell boxes, the shaded intervals with
 * their bars and markers, then frame, ticks, legend and caption. The layout function first derives
 * the extent shown and the plot rectangle from the cells, and the drawing places cells and ticks
 * through two small mappings between them. A regime code is turned into an index that picks its
 * colour and marker, and the legend walks the same order.
 */
#include "figures/mapfigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "figures/canvas.h"

namespace {

constexpr double degree = M_PI / 180;
constexpr double legendWidth = 150;

// Same order as mapRegimes, since the legend reads both with one index.
const char* const regimeNames[6] = {"normal faulting",     "normal, strike-slip", "strike-slip",
                                    "thrust, strike-slip", "thrust faulting",     "unknown"};

// A code that is not in the list gets 5, the place of "U", so the result is always a valid index
// into the six-entry tables.
int regimeIndex(const std::string& regime) {
    for (int k = 0; k < 6; ++k)
        if (regime == mapRegimes[k]) return k;
    return 5;
}

// As many decimals as the step needs: 0.05 gives 2, 0.1 gives 1, and 20 gives -1, clamped to 0.
// The 1e-9 keeps a logarithm that rounds just above a whole number from adding a digit.
std::string tickText(double v, double step) {
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
    char b[32];
    // Adding steps up from a negative start can leave a tiny remainder at zero, which would print
    // as -0.0.
    std::snprintf(b, sizeof b, "%.*f", decimals, std::fabs(v) < step * 1e-6 ? 0.0 : v);
    return b;
}

// A bar through (x, y) along the azimuth a (clockwise from north, page y down), half-length h.
void barPath(cairo_t* cr, double x, double y, double a, double h) {
    // Only adds to the path; the caller strokes it. Azimuth 90 gives dx = h and dy = 0, a level
    // bar.
    const double dx = std::sin(a * degree) * h, dy = -std::cos(a * degree) * h;
    cairo_move_to(cr, x - dx, y - dy);
    cairo_line_to(cr, x + dx, y + dy);
}

// The two opposite sectors of azimuths lo to hi (clockwise) about (x, y).
void intervalPath(cairo_t* cr, double x, double y, double lo, double hi, double h) {
    // An interval across north has lo above hi: 170 to 10 gives -160, and one turn of 180 makes it
    // 20, so the sectors run from 170 to 190 and from 350 to 370.
    double span = hi - lo;
    while (span < 0)
        span += 180;
    for (double turn : {0.0, 180.0}) {
        // page angle of an azimuth: measured from +x towards +y (down), north is -90
        const double a0 = (lo + turn - 90) * degree, a1 = (lo + span + turn - 90) * degree;
        // Starting at the centre makes cairo join it to the arc's start, and closing the path
        // completes the wedge. cairo_arc goes towards growing angles, which is clockwise with y
        // down.
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, h, a0, a1);
        cairo_close_path(cr);
    }
}

} // namespace

const char* const mapRegimes[6] = {"NF", "NS", "SS", "TS", "TF", "U"};

unsigned regimeColour(const std::string& regime) {
    // red, orange, green, bluish green, blue, grey: apart in hue, the markers tell them apart in grey
    static const unsigned colours[6] = {0xD62728, 0xE69F00, 0x2CA02C, 0x009E99, 0x1F4FB4, 0x666666};
    return colours[regimeIndex(regime)];
}

StressMapLayout stressMapLayout(const StressMapFigure& f) {
    StressMapLayout l;
    bool any = false;
    for (const MapCell& c : f.cells) {
        // The first cell replaces the default extent of 0 to 1, which would otherwise be merged
        // into every map. Without cells the default stays.
        if (!any) l.xMin = c.x0, l.xMax = c.x1, l.yMin = c.y0, l.yMax = c.y1, any = true;
        l.xMin = std::min(l.xMin, c.x0), l.xMax = std::max(l.xMax, c.x1);
        l.yMin = std::min(l.yMin, c.y0), l.yMax = std::max(l.yMax, c.y1);
    }
    // a margin of a tenth of the extent round the cells
    const double mx = 0.05 * (l.xMax - l.xMin), my = 0.05 * (l.yMax - l.yMin);
    l.xMin -= mx, l.xMax += mx, l.yMin -= my, l.yMax += my;
    // Both sides in units of y, so that one factor k fits the longer side to 400 points. An extent
    // of 4 by 2 with xScale 0.5 becomes 2 by 2 and fills 400 by 400. At least one side must be
    // above zero.
    const double w = (l.xMax - l.xMin) * f.xScale, h = l.yMax - l.yMin;
    const double largest = 400;
    const double k = largest / std::max(w, h);
    l.plotWidth = std::max(120.0, w * k), l.plotHeight = std::max(120.0, h * k);
    // Left and top hold the tick labels and titles. The gap of 16 before the legend and the 11
    // points a caption line are repeated in drawStressMap and have to match.
    l.left = 58, l.top = 24;
    l.width = l.left + l.plotWidth + 16 + legendWidth;
    l.height = l.top + l.plotHeight + 44 + 11.0 * static_cast<double>(f.caption.size());
    return l;
}

void drawStressMap(cairo_t* cr, const StressMapFigure& f) {
    const StressMapLayout l = stressMapLayout(f);
    // Input to page. Input y grows upwards, so yMax lands on the top edge; both extents are
    // divisors and must not be zero.
    auto px = [&](double x) { return l.left + (x - l.xMin) / (l.xMax - l.xMin) * l.plotWidth; };
    auto py = [&](double y) { return l.top + (l.yMax - y) / (l.yMax - l.yMin) * l.plotHeight; };

    // the cells: every cell holding events outlined, the empty ones (no result) hatched lightly
    cairo_set_line_width(cr, 0.4);
    for (const MapCell& c : f.cells) {
        // The page's upper left corner is (x0, y1), which keeps width and height positive.
        cairo_rectangle(cr, px(c.x0), py(c.y1), px(c.x1) - px(c.x0), py(c.y0) - py(c.y1));
        setColour(cr, c.result ? 0xFFFFFF : 0xF0F0F0);
        cairo_fill_preserve(cr);
        setColour(cr, 0xB0B0B0);
        cairo_stroke(cr);
    }
    // the intervals, then the bars and their markers
    for (const MapCell& c : f.cells) {
        if (!c.result || !c.shmaxDefined) continue;
        const double x = (px(c.x0) + px(c.x1)) / 2, y = (py(c.y0) + py(c.y1)) / 2;
        // Half-length from the smaller side, so the bar spans 84% of it at every azimuth: a cell
        // of 50 by 40 points gives 16.8.
        const double h = 0.42 * std::min(px(c.x1) - px(c.x0), py(c.y0) - py(c.y1));
        const unsigned colour = regimeColour(c.regime);
        if (c.interval) {
            intervalPath(cr, x, y, c.lo, c.hi, h);
            // The colour is split into its channels because the shading needs an alpha: 0xE69F00
            // gives 230, 159 and 0 over 255.
            cairo_set_source_rgba(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0,
                                  (colour & 255) / 255.0, 0.22);
            cairo_fill(cr);
        }
        barPath(cr, x, y, c.shmax, h);
        setColour(cr, colour);
        // Grows with the cell within limits: a half-length of 16.8 asks for 2.8 and gets 2.5.
        cairo_set_line_width(cr, std::clamp(h / 6, 0.8, 2.5));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // Back to flat ends, or the ticks drawn later would be rounded and longer.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        drawMarker(cr, regimeIndex(c.regime), x, y, std::clamp(h / 5, 1.2, 3.0), colour, true);
    }

    // the frame, ticks and labels
    setColour(cr, 0x000000);
    cairo_set_line_width(cr, 0.7);
    cairo_rectangle(cr, l.left, l.top, l.plotWidth, l.plotHeight);
    cairo_stroke(cr);
    figureFont(cr, 7.5);
    const double xs = niceStep(l.xMax - l.xMin), ys = niceStep(l.yMax - l.yMin);
    // Starts at the first multiple of the step inside the extent: 3.7 with a step of 0.5 gives 4.
    // The small tolerance keeps a tick on the upper edge despite the rounding of repeated
    // additions.
    for (double v = std::ceil(l.xMin / xs) * xs; v <= l.xMax + xs * 1e-9; v += xs) {
        cairo_move_to(cr, px(v), l.top + l.plotHeight);
        cairo_line_to(cr, px(v), l.top + l.plotHeight + 3);
        cairo_stroke(cr);
        drawText(cr, px(v), l.top + l.plotHeight + 12, tickText(v, xs), 0.5);
    }
    for (double v = std::ceil(l.yMin / ys) * ys; v <= l.yMax + ys * 1e-9; v += ys) {
        cairo_move_to(cr, l.left, py(v));
        cairo_line_to(cr, l.left - 3, py(v));
        cairo_stroke(cr);
        drawText(cr, l.left - 5, py(v) + 2.5, tickText(v, ys), 1);
    }
    figureFont(cr, 8.5);
    drawText(cr, l.left + l.plotWidth / 2, l.top + l.plotHeight + 25, f.xLabel, 0.5);
    cairo_save(cr);
    cairo_translate(cr, l.left - 36, l.top + l.plotHeight / 2);
    cairo_rotate(cr, -M_PI / 2);
    drawText(cr, 0, 0, f.yLabel, 0.5);
    cairo_restore(cr);
    figureFont(cr, 9, true);
    drawText(cr, l.left + l.plotWidth / 2, 15, "SHmax and stress regime by cell", 0.5);

    // the legend of the regimes
    const double lx = l.left + l.plotWidth + 16;
    double ly = l.top + 10;
    figureFont(cr, 8, true);
    setColour(cr, 0x000000);
    drawText(cr, lx, ly, "stress regime");
    figureFont(cr, 7.5);
    for (int k = 0; k < 6; ++k) {
        ly += 14;
        const unsigned colour = regimeColour(mapRegimes[k]);
        // A sample built by the same calls as on the map, laid level by azimuth 90.
        barPath(cr, lx + 10, ly - 3, 90, 9);
        setColour(cr, colour);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        drawMarker(cr, k, lx + 10, ly - 3, 2.4, colour, true);
        setColour(cr, 0x000000);
        drawText(cr, lx + 24, ly, std::string(mapRegimes[k]) + "  " + regimeNames[k]);
    }
    ly += 16;
    // Uses the fill and outline of the cells without a result, so a change of those colours
    // belongs in both places.
    cairo_rectangle(cr, lx + 3, ly - 8, 14, 8);
    setColour(cr, 0xF0F0F0);
    cairo_fill_preserve(cr);
    setColour(cr, 0xB0B0B0);
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
    setColour(cr, 0x000000);
    drawText(cr, lx + 24, ly, "no result");

    // The first caption line stands 40 below the plot, inside the 44 that the layout reserves.
    double cy = l.top + l.plotHeight + 40;
    figureFont(cr, 7.5);
    for (const std::string& text : f.caption) {
        drawText(cr, l.left, cy, text);
        cy += 11;
    }
}
