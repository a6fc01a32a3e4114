/*
 * Plots the function F of a ratio search against R on one page. The layout is worked out first: it
 * takes the R range from the samples and the F range from samples and curve, and its x() and y()
 * then place the ticks, curve, samples and optimum, so they share one scale. Samples, curve and
 * optimum hold 100 R, and the drawing divides by 100 before mapping. Curve and optimum line are
 * clipped to the frame, while the markers and the legend come after the clip is lifted.
 */
#include "figures/ratiofigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "figures/canvas.h"

namespace {

constexpr unsigned curveColour = 0x0072B2, optimumColour = 0xD55E00;

} // namespace

// Modes that share a wording share a case; mode 5 and unknown modes get the default.
std::string functionName(int mode) {
    switch (mode) {
    case 1:
        return "mean slip deviation \u03B1 (\u00B0)";
    case 2:
        return "mean sin\u00B2(\u03B1/2)";
    case 3:
    case 6:
        return "mean friction angle (\u00B0)";
    case 4:
    case 7:
        return "mean shear stress";
    case 8:
    case 9:
        return "mean normal stress";
    default:
        return "composite function";
    }
}

// Without samples R keeps its default range of 0 to 1.
RatioLayout ratioLayout(const RatioFigure& f) {
    RatioLayout l;
    if (!f.x.empty()) {
        l.rLow = *std::min_element(f.x.begin(), f.x.end()) / 100.0;
        l.rHigh = *std::max_element(f.x.begin(), f.x.end()) / 100.0;
    }
    // x() divides by the range, so equal ends must be spread: a single sample at x = 40 gives R
    // from 0.35 to 0.45.
    if (!(l.rHigh > l.rLow)) l.rLow -= 0.05, l.rHigh += 0.05;
    // F over the samples and the curve, widened to round steps
    double lo = 1e300, hi = -1e300;
    for (float v : f.f)
        lo = std::min(lo, static_cast<double>(v)), hi = std::max(hi, static_cast<double>(v));
    for (float v : f.curve)
        lo = std::min(lo, static_cast<double>(v)), hi = std::max(hi, static_cast<double>(v));
    // The start values stay crossed when there is neither a sample nor a curve value.
    if (lo > hi) lo = 0, hi = 1;
    if (hi - lo < 1e-6) lo -= 0.5, hi += 0.5;
    const double step = niceStep(hi - lo);
    // With a step of 5, values from 12 to 31 give an axis from 10 to 35.
    l.fLow = std::floor(lo / step) * step;
    l.fHigh = std::ceil(hi / step) * step;
    if (l.fHigh - l.fLow < 1e-9) l.fHigh = l.fLow + step;
    // Must follow the legend's line spacing in drawRatioFigure: two caption lines have baselines
    // at 308 and 319 on a page 334 high.
    l.height = l.y0 + 82 + 11.0 * static_cast<double>(f.caption.size());
    return l;
}

void drawRatioFigure(cairo_t* cr, const RatioFigure& f) {
    const RatioLayout l = ratioLayout(f);
    setColour(cr, 0x000000);
    figureFont(cr, 9);
    drawText(cr, l.width / 2, 18,
             "ratio search: F against R, axes held (mode " + std::to_string(f.mode) + ", F " +
                 (f.maximum ? "maximised" : "minimised") + ")",
             0.5);
    // frame and ticks
    cairo_set_line_width(cr, 0.7);
    cairo_rectangle(cr, l.x0, l.y0 - l.h, l.w, l.h);
    cairo_stroke(cr);
    figureFont(cr, 7.5);
    const double rStep = niceStep(l.rHigh - l.rLow);
    // Ticks are whole multiples of the step, so a range of 0.13 to 0.47 with step 0.1 runs j from
    // 2 to 4. The small tolerances keep a tick that rounding puts just outside an end.
    for (int j = static_cast<int>(std::ceil(l.rLow / rStep - 1e-9)); j * rStep <= l.rHigh + 1e-9; ++j) {
        const double r = j * rStep;
        line(cr, l.x(r), l.y0, l.x(r), l.y0 + 3);
        drawText(cr, l.x(r), l.y0 + 12, fixed(j == 0 ? 0.0 : r, 2), 0.5);
    }
    const double fStep = niceStep(l.fHigh - l.fLow);
    const int decimals = fStep >= 1 ? 0 : fStep >= 0.1 ? 1 : fStep >= 0.01 ? 2 : 3;
    for (int j = 0; l.fLow + j * fStep <= l.fHigh + fStep * 1e-6; ++j) {
        const double v = l.fLow + j * fStep;
        line(cr, l.x0 - 3, l.y(v), l.x0, l.y(v));
        // Rounding can leave a tiny remainder where the axis passes zero; it is written as plain
        // 0, without a minus sign.
        drawText(cr, l.x0 - 5, l.y(v) + 3, fixed(std::fabs(v) < fStep * 1e-6 ? 0.0 : v, decimals), 1);
    }
    figureFont(cr, 8);
    drawText(cr, l.x0 + l.w / 2, l.y0 + 26, "stress ratio R = (S2 \u2212 S3) / (S1 \u2212 S3)", 0.5);
    cairo_save(cr);
    cairo_translate(cr, l.x0 - 34, l.y0 - l.h / 2);
    cairo_rotate(cr, -M_PI / 2);
    drawText(cr, 0, 0, "F: " + functionName(f.mode), 0.5);
    cairo_restore(cr);
    // inside the frame: the curve and the optimum's line
    cairo_save(cr);
    // The fitted curve may run past the sampled R range, which alone sets the frame.
    cairo_rectangle(cr, l.x0, l.y0 - l.h, l.w, l.h);
    cairo_clip(cr);
    setColour(cr, curveColour);
    cairo_set_line_width(cr, 1.1);
    cairo_new_path(cr);
    for (size_t j = 0; j < f.curve.size(); ++j) {
        // With curveStart 20, the value at j = 5 belongs to 100 R = 25, that is R = 0.25.
        const double x = l.x((f.curveStart + static_cast<double>(j)) / 100), y = l.y(f.curve[j]);
        if (j == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    const double ox = l.x(f.xOptimum / 100.0), oy = l.y(f.fOptimum);
    const double dash[2] = {3, 2};
    setColour(cr, optimumColour);
    cairo_set_line_width(cr, 0.7);
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, ox, l.y0, ox, l.y0 - l.h);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_restore(cr);
    // the markers whole, also on the frame
    for (size_t i = 0; i < f.x.size(); ++i)
        drawMarker(cr, 0, l.x(f.x[i] / 100.0), l.y(f.f[i]), 2.6, 0x000000, false);
    drawMarker(cr, 3, ox, oy, 4, optimumColour, true);
    // legend
    double y = l.y0 + 46;
    const double x0 = 24;
    figureFont(cr, 8);
    drawMarker(cr, 0, x0 + 4, y - 3, 2.6, 0x000000, false);
    setColour(cr, 0x000000);
    drawText(cr, x0 + 12, y, "F at the sampled R");
    setColour(cr, curveColour);
    cairo_set_line_width(cr, 1.1);
    line(cr, x0 + 104, y - 3, x0 + 120, y - 3);
    setColour(cr, 0x000000);
    drawText(cr, x0 + 124, y, "least-squares polynomial");
    y += 13;
    drawMarker(cr, 3, x0 + 4, y - 3, 3.2, optimumColour, true);
    setColour(cr, 0x000000);
    drawText(cr, x0 + 12, y,
             "optimum: R = " + fixed(f.xOptimum / 100.0, 2) + ", F = " + fixed(f.fOptimum, 3));
    y += 19;
    figureFont(cr, 7.5);
    for (const std::string& text : f.caption) {
        drawText(cr, x0, y, text);
        y += 11;
    }
}
