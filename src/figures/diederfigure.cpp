/*
 * Draws the whole counting-net page from top to bottom: the map clipped to the net, the data, the
 * primitive and axes, then the scale, legend rows, an optional histogram and the caption. Grid
 * values are turned into compression percentages in one function, which serves both the map and
 * the single-direction lookup. The layout function works out in advance the heights that the
 * drawing then steps through, so a row added or moved in one has to change in the other. Colour,
 * font, line width and dash live in the cairo context and carry over from one step to the next.
 */
#include "figures/diederfigure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "figures/canvas.h"

// yellow to dark brown: each class darker than the one before, in grey too
const unsigned compressionColours[10] = {0xFFFFE5, 0xFFF7BC, 0xFEE391, 0xFEC44F, 0xFE9929,
                                         0xEC7014, 0xCC4C02, 0x993404, 0x662506, 0x3F1A04};

namespace {

constexpr double degree = M_PI / 180;
constexpr double reach = 10; // degrees: farther grid directions do not shape a point's value

// axes[i] and values[i] belong to the same grid direction, so both grow together. The conversion
// from angles is done once per map, not again at every node.
struct GridVectors {
    std::vector<Axis3> axes;
    std::vector<float> values;
};

GridVectors gridVectors(const std::vector<DiederFigureDirection>& grid) {
    GridVectors g;
    for (const DiederFigureDirection& d : grid) {
        g.axes.push_back(axisOfLine(d.plunge, d.azimuth));
        g.values.push_back(d.value);
    }
    return g;
}

// Weighted mean of the values within reach, each weighted by the square of (1 - angle / 10), then
// taken from 100. With a value of 40 at 0 degrees and 20 at 5 degrees the weights are 1 and 0.25,
// the mean is 45 / 1.25 = 36 and the result 64. An empty grid leaves nearest at 0 and gives 100,
// so the caller has to test for it first.
double compression(const GridVectors& g, const Axis3& a) {
    const double near = std::cos(reach * degree);
    double sum = 0, weights = 0, best = -1, nearest = 0;
    for (size_t i = 0; i < g.axes.size(); ++i) {
        // The absolute value makes a direction and its opposite the same axis; without it a line
        // near the horizontal would miss neighbours on the other side of the net.
        const double c = std::fabs(a.x * g.axes[i].x + a.y * g.axes[i].y + a.z * g.axes[i].z);
        if (c > best) best = c, nearest = g.values[i];
        // Cosines are compared so that acos is taken for close directions alone.
        if (c <= near) continue;
        // Rounding can lift the dot product of two equal axes just above 1, where acos gives NaN
        // and would spoil the whole sum.
        const double w = 1 - std::acos(std::min(1.0, c)) / (reach * degree);
        sum += w * w * g.values[i];
        weights += w * w;
    }
    return 100 - (weights > 0 ? sum / weights : nearest);
}

// Compression percentages at nodes every step points over the net's square (as the density field of the
// contours); NaN beyond the net.
DensityField compressionField(const GridVectors& g, const NetView& view, double cx, double cy, double R,
                              double step) {
    return netField(view, cx, cy, R, step, [&](const Axis3& a) { return compression(g, a); });
}

// Class of ten: 37.5 gives 3, and 100 would give 10 but is clamped into the last class, 9. NaN
// must not get here, as its cast to int is undefined; paintMap tests for it first.
int classOf(double percentage) {
    return std::clamp(static_cast<int>(std::floor(percentage / 10)), 0, 9);
}

// The map as an image of `scale` pixels a point, the classes' colours from the nodes interpolated, clipped
// to the net by the caller.
void paintMap(cairo_t* cr, const DensityField& f, double cx, double cy, double R, int scale) {
    // The diameter in pixels and one spare pixel on each side: R = 130 at scale 3 gives 782.
    const int size = static_cast<int>(std::ceil(2 * R * scale)) + 2;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    const int stride = cairo_image_surface_get_stride(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);
    // Cairo wants a flush before its pixels are written directly and a mark_dirty after, or it may
    // paint from a stale copy.
    cairo_surface_flush(image);
    const double left = cx - R - 1.0 / scale, top = cy - R - 1.0 / scale;
    for (int py = 0; py < size; ++py) {
        // The stride is in bytes and may be wider than the pixels of a row, so the offset is added
        // before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(py) * stride);
        for (int px = 0; px < size; ++px) {
            // Position of the pixel's centre on the page, hence the half pixel.
            const double x = left + (px + 0.5) / scale, y = top + (py + 0.5) / scale;
            const double gx = (x - f.x0) / f.step, gy = (y - f.y0) / f.step;
            // The cell's lower corner stops at nodes - 2 so that r + 1 and c + 1 stay inside the
            // field; a pixel past the edge extrapolates from the last cell.
            const int c = std::clamp(static_cast<int>(gx), 0, f.nodes - 2),
                      r = std::clamp(static_cast<int>(gy), 0, f.nodes - 2);
            const double fx = gx - c, fy = gy - r;
            // Bilinear between the four nodes. A NaN at one corner makes v NaN even where its
            // weight is 0, and that pixel becomes white.
            const double v = (f.at(r, c) * (1 - fx) + f.at(r, c + 1) * fx) * (1 - fy) +
                             (f.at(r + 1, c) * (1 - fx) + f.at(r + 1, c + 1) * fx) * fy;
            row[px] = std::isfinite(v) ? compressionColours[classOf(v)] : 0xFFFFFF;
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_surface(cr, image, 0, 0);
    // Nearest keeps each pixel one of the ten class colours; a smoothing filter would mix in
    // shades at the class limits that the scale does not show.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

// In points: from the bottom of the primitive to the first legend baseline, then per legend row
// and per caption line. Layout and drawing both use them.
constexpr double legendTop = 34, rowHeight = 13, captionHeight = 11;

// With the axes and two data sets this is 34 + 6 * 13 = 112 points.
double legendHeight(const DiederFigure& f) {
    // the scale takes three rows, the axes one, each data set one
    return legendTop + (3 + (f.axesShown ? 1 : 0) + static_cast<double>(f.sets.size())) * rowHeight;
}

void drawDeviations(cairo_t* cr, const DiederFigure& f, const DiederLayout& l) {
    const double x0 = l.histogramX, w = l.histogramWidth, h = l.histogramHeight, y0 = l.histogramTop + h;
    float most = 0;
    for (float d : f.deviations)
        most = std::max(most, d);
    // The largest deviation rounded up to a full ten, at least 10: 37.2 gives 40, and an empty
    // list 10. Divided by a class width of 5 that makes 8 classes. The width must be above zero
    // and leave at least one class, which clamp and max_element below need.
    const double range = std::max(10.0, std::ceil(most / 10.0) * 10);
    const int classes = static_cast<int>(std::lround(range / f.classWidth));
    std::vector<int> count(classes, 0);
    // A deviation equal to the range belongs to the last class: 40 / 5 = 8 is clamped to 7.
    for (float d : f.deviations)
        ++count[std::clamp(static_cast<int>(d / f.classWidth), 0, classes - 1)];
    const int largest = std::max(1, *std::max_element(count.begin(), count.end()));
    // Counts are whole numbers, so the tick step is too and never falls below 1; the top is the
    // next multiple of it, 20 for a count of 17 and a step of 5.
    const double step = std::max(1.0, std::round(niceStep(largest)));
    const double topCount = std::ceil(largest / step) * step;
    setColour(cr, 0x000000);
    figureFont(cr, 9);
    drawText(cr, l.width / 2, l.histogramTop - 10,
             "counting deviations, class width " + fixed(f.classWidth, 0) +
                 "%, n = " + std::to_string(f.deviations.size()),
             0.5);
    drawBars(cr, x0, y0, w, h, std::vector<double>(count.begin(), count.end()), topCount);
    figureFont(cr, 7.5);
    const double xStep = range <= 50 ? 5 : 10;
    for (double d = 0; d <= range + 1e-9; d += xStep) {
        line(cr, x0 + w * d / range, y0, x0 + w * d / range, y0 + 3);
        drawText(cr, x0 + w * d / range, y0 + 12, fixed(d, 0), 0.5);
    }
    for (double c = 0; c <= topCount + 1e-9; c += step) {
        line(cr, x0 - 3, y0 - h * c / topCount, x0, y0 - h * c / topCount);
        drawText(cr, x0 - 5, y0 - h * c / topCount + 3, fixed(c, 0), 1);
    }
    // the mean and the mean + 2 sigma, past which a datum is listed as far from the others
    const double dashed[2] = {4, 2}, dotted[2] = {1, 1.6};
    // A mark beyond the range would lie outside the frame and is left out: a mean of 12 with sigma
    // 16 puts the second at 44, past a range of 40. The text below still gives its numbers. The
    // dash is switched off again so that later lines are solid.
    auto mark = [&](double value, const double* dash) {
        if (value < 0 || value > range) return;
        cairo_set_dash(cr, dash, 2, 0);
        setColour(cr, 0xB2182B);
        cairo_set_line_width(cr, 1);
        line(cr, x0 + w * value / range, y0, x0 + w * value / range, y0 - h);
        cairo_set_dash(cr, nullptr, 0, 0);
    };
    mark(f.meanDeviation, dashed);
    mark(f.meanDeviation + 2 * f.deviationSpread, dotted);
    setColour(cr, 0x000000);
    figureFont(cr, 8);
    drawText(cr, x0 + w / 2, y0 + 26, "counting deviation of a datum (%)", 0.5);
    cairo_save(cr);
    cairo_translate(cr, x0 - 28, y0 - h / 2);
    cairo_rotate(cr, -M_PI / 2);
    drawText(cr, 0, 0, "number of data", 0.5);
    cairo_restore(cr);
    drawText(cr, 24, y0 + 40,
             "dashed: mean " + fixed(f.meanDeviation, 1) +
                 "%; dotted: mean + 2\u03C3 (\u03C3 = " + fixed(f.deviationSpread, 1) + "%)");
}

} // namespace

// Converts the whole grid at each call, which suits single directions; the map converts once and
// calls compression itself.
double compressionAt(const std::vector<DiederFigureDirection>& grid, double plunge, double azimuth) {
    return compression(gridVectors(grid), axisOfLine(plunge, azimuth));
}

// The running y must follow drawDiederFigure step by step. With axes, no data sets and no caption
// the legend ends at 178 + 130 + 86 = 394; a histogram then starts at 420, ends its block at 576
// and makes the page 596 high.
DiederLayout diederLayout(const DiederFigure& f) {
    DiederLayout l;
    double y = l.cy + l.R + legendHeight(f);
    if (f.histogram) {
        l.histogramTop = y + 26;
        y = l.histogramTop + l.histogramHeight + 46;
    }
    l.height = y + 6 + static_cast<double>(f.caption.size()) * captionHeight + 14;
    return l;
}

void drawDiederFigure(cairo_t* cr, const DiederFigure& f) {
    const DiederLayout l = diederLayout(f);
    const double cx = l.cx, cy = l.cy, R = l.R;
    setColour(cr, 0x000000);
    figureFont(cr, 9);
    drawText(cr, cx, 18, "right dihedra, " + netName(f.view), 0.5);
    // The clip to the net holds until the restore below and covers map, class limits and data.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
    cairo_clip(cr);
    if (!f.grid.empty()) {
        // One field with nodes every 2 points feeds both the colours and the lines, so the two
        // agree.
        const DensityField field = compressionField(gridVectors(f.grid), f.view, cx, cy, R, 2);
        paintMap(cr, field, cx, cy, R, 3);
        // the class limits as lines, sharp at any size
        setColour(cr, 0x555555);
        cairo_set_line_width(cr, 0.3);
        cairo_new_path(cr);
        for (int level = 10; level <= 90; level += 10)
            contourPath(cr, field, level);
        cairo_stroke(cr);
    }
    drawFigureData(cr, f.view, cx, cy, R, f.sets, false);
    // Lifts the clip, which would otherwise cut away the outer half of the primitive's line and
    // the ticks outside it.
    cairo_restore(cr);
    // the primitive, centre cross, ticks every 10 degrees and N
    setColour(cr, 0x000000);
    cairo_set_line_width(cr, 0.9);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.5);
    // Azimuths run clockwise from north and page y grows downwards, hence sine for x and minus
    // cosine for y: 90 points right. The four quarter directions get the longer tick.
    for (int a = 0; a < 360; a += 10) {
        const double length = a % 90 == 0 ? 6 : 3, s = std::sin(a * degree), c = std::cos(a * degree);
        cairo_move_to(cr, cx + R * s, cy - R * c);
        cairo_line_to(cr, cx + (R + length) * s, cy - (R + length) * c);
    }
    cairo_stroke(cr);
    figureFont(cr, 10, true);
    drawText(cr, cx, cy - R - 9, "N", 0.5);
    // the axes over the primitive, whole where they lie on it
    if (f.axesShown)
        for (int k = 0; k < 3; ++k) {
            double x, y;
            netPoint(f.view, cx, cy, R, f.axes[k].plunge, f.axes[k].azimuth, x, y);
            axisStar(cr, k, x, y, 6.5);
        }
    // the scale: ten classes of 10% in a row, their limits below
    double y = cy + R + legendTop;
    const double x0 = 24, box = 26;
    figureFont(cr, 8);
    drawText(cr, x0, y, "compression % (data putting the direction in a compressional dihedron)");
    y += 5;
    for (int k = 0; k < 10; ++k) {
        cairo_rectangle(cr, x0 + k * box, y, box, 8);
        setColour(cr, compressionColours[k]);
        cairo_fill_preserve(cr);
        setColour(cr, 0x000000);
        cairo_set_line_width(cr, 0.4);
        cairo_stroke(cr);
    }
    figureFont(cr, 7);
    // Eleven limits for ten boxes: 0 under the left edge of the first, 100 under the right edge of
    // the last.
    for (int k = 0; k <= 10; ++k)
        drawText(cr, x0 + k * box, y + 17, std::to_string(10 * k), 0.5);
    // With the 5 added above this makes the three rows that legendHeight counts for the scale.
    y += 3 * rowHeight - 5;
    figureFont(cr, 8);
    if (f.axesShown) {
        static const char* const names[3] = {"P = S1 ", "S2 ", "T = S3 "};
        for (int k = 0; k < 3; ++k) {
            axisStar(cr, k, x0 + 4 + k * 100, y - 3, 5);
            setColour(cr, 0x000000);
            drawText(cr, x0 + 13 + k * 100, y,
                     names[k] + fixed(f.axes[k].plunge, 0) + "/" + fixed(f.axes[k].azimuth, 0));
        }
        y += rowHeight;
    }
    for (size_t s = 0; s < f.sets.size(); ++s) {
        drawMarker(cr, static_cast<int>(s), x0 + 4, y - 3, 2.4, setColourOf(static_cast<int>(s)), true);
        setColour(cr, 0x000000);
        drawText(cr, x0 + 14, y,
                 "data set " + std::to_string(f.sets[s].set) +
                     ": n = " + std::to_string(f.sets[s].data.size()) + " (planes, slip lines with sense)");
        y += rowHeight;
    }
    if (f.histogram) {
        drawDeviations(cr, f, l);
        y = l.histogramTop + l.histogramHeight + 46;
    }
    y += 6;
    setColour(cr, 0x000000);
    figureFont(cr, 7.5);
    for (const std::string& text : f.caption) {
        drawText(cr, x0, y, text);
        y += captionHeight;
    }
}
