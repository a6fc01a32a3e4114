/*
 * Builds plot figures from fault data and draws them as a Mohr diagram, a rose or a histogram. One
 * function selects and converts the data for a kind and sets the page height; the drawing entry
 * then picks the drawer by the same kind, and the drawer reads nothing but the figure. Rose and
 * histogram sum weights into classes and round the top of their scale in the same way, so a change
 * to one usually concerns the other. The Mohr diagram works in reduced stresses, with S1 at 1, S3
 * at 0 and S2 at R.
 */
#include "figures/plotfigures.h"

#include <algorithm>
#include <cmath>

#include "figures/canvas.h"

namespace {

constexpr double degree = M_PI / 180;

// Unit vector with x east, y north and z up; a plunge points down, hence the minus. Plunge 0 at
// azimuth 90 gives (1, 0, 0), plunge 90 gives (0, 0, -1).
void unitOf(double plunge, double azimuth, double v[3]) {
    v[0] = std::cos(plunge * degree) * std::sin(azimuth * degree);
    v[1] = std::cos(plunge * degree) * std::cos(azimuth * degree);
    v[2] = -std::sin(plunge * degree);
}

// Sets its own colour and font, so it can follow any drawing; y is the baseline of the first line.
void captionAt(cairo_t* cr, const PlotFigure& f, double y) {
    setColour(cr, 0x000000);
    figureFont(cr, 7.5);
    for (const std::string& text : f.caption) {
        drawText(cr, 24, y, text);
        y += 11;
    }
}

// Indexed by category, which runs from 1 to 4; place 0 is there to keep the numbers aligned.
const char* const categoryNames[5] = {"", "conjugated", "reactivated", "non activated", "rejected"};

void drawMohr(cairo_t* cr, const PlotFigure& f) {
    // A point (sigma, tau) goes to x0 + k * sigma and y0 - k * tau, minus because page y grows
    // downwards.
    const double x0 = 50, y0 = 200, k = 270; // origin and points per unit of S1 - S3
    setColour(cr, 0x000000);
    figureFont(cr, 9);
    drawText(cr, f.width / 2, 18, "Mohr diagram (S1 = 1, S3 = 0, R = " + fixed(f.R, 3) + ")", 0.5);
    // axes with ticks every 0.2
    cairo_set_line_width(cr, 0.7);
    line(cr, x0, y0, x0 + k * 1.05, y0);
    line(cr, x0, y0, x0, y0 - k * 0.6);
    figureFont(cr, 7.5);
    for (int j = 0; j <= 5; ++j) {
        line(cr, x0 + k * 0.2 * j, y0, x0 + k * 0.2 * j, y0 + 3);
        drawText(cr, x0 + k * 0.2 * j, y0 + 12, fixed(0.2 * j, 1), 0.5);
    }
    for (int j = 0; j <= 2; ++j) {
        line(cr, x0 - 3, y0 - k * 0.2 * j, x0, y0 - k * 0.2 * j);
        drawText(cr, x0 - 5, y0 - k * 0.2 * j + 3, fixed(0.2 * j, 1), 1);
    }
    figureFont(cr, 8);
    drawText(cr, x0 + k * 0.5, y0 + 26, "normal stress \u03C3n / (S1 \u2212 S3)", 0.5);
    cairo_save(cr);
    cairo_move_to(cr, 0, 0);
    cairo_translate(cr, x0 - 26, y0 - k * 0.27);
    cairo_rotate(cr, -M_PI / 2);
    drawText(cr, 0, 0, "shear stress \u03C4 / (S1 \u2212 S3)", 0.5);
    cairo_restore(cr);
    // the three circles
    const double stress[3] = {1, f.R, 0};
    // Each pair of principal stresses spans one circle. For R = 0.4 the centres are 0.5, 0.7 and
    // 0.2 and the radii 0.5, 0.3 and 0.2, so the two small circles touch at 0.4 inside the large
    // one.
    const int pairs[3][2] = {{0, 2}, {0, 1}, {1, 2}};
    cairo_set_line_width(cr, 0.9);
    for (const auto& p : pairs) {
        const double c = (stress[p[0]] + stress[p[1]]) / 2, r = std::fabs(stress[p[0]] - stress[p[1]]) / 2;
        cairo_new_path(cr);
        // From 0 backwards to -pi passes over the top on a page with y down, which draws the upper
        // half only.
        cairo_arc_negative(cr, x0 + k * c, y0, k * r, 0, -M_PI);
        cairo_stroke(cr);
    }
    // the friction line
    cairo_set_line_width(cr, 0.7);
    const double dash[2] = {4, 2};
    cairo_set_dash(cr, dash, 2, 0);
    // to the end of the sigma axis, or where it leaves the tau axis' top
    const double slope = std::tan(f.frictionAngle * degree);
    // Height of the line at sigma = 0; s3 shifts it along the sigma axis before the slope applies.
    const double at0 = f.cohesion + slope * f.s3;
    // Sigma where the line reaches tau = 0.6, at most the axis' end at 1.05. At 45 degrees with
    // at0 = 0.1 it stops at 0.5. A slope of zero or less never climbs to the top and must not be
    // divided by, so it runs to 1.05.
    const double end = slope > 0 ? std::min(1.05, (0.6 - at0) / slope) : 1.05;
    // A line that starts above the top of the tau axis is left out.
    if (end > 0 && at0 <= 0.6) line(cr, x0, y0 - k * at0, x0 + k * end, y0 - k * (at0 + slope * end));
    cairo_set_dash(cr, nullptr, 0, 0);
    // the data by category
    cairo_save(cr);
    // Reaches 6 points past both axes, so that markers lying on an axis are not cut in half.
    cairo_rectangle(cr, x0 - 6, y0 - k * 0.62, k * 1.1, k * 0.62 + 6);
    cairo_clip(cr);
    for (const MohrDatum& d : f.mohr) {
        // The clamp keeps the index inside the name, colour and count tables. The legend below
        // passes the same marker arguments, so its symbols match the plotted ones.
        const int c = std::clamp(d.category, 1, 4);
        drawMarker(cr, c - 1, x0 + k * d.sigma, y0 - k * d.tau, 1.9, setColourOf(c - 1), c <= 2);
    }
    cairo_restore(cr);
    // legend
    double y = y0 + 46;
    figureFont(cr, 8);
    int counts[5] = {0, 0, 0, 0, 0};
    for (const MohrDatum& d : f.mohr)
        ++counts[std::clamp(d.category, 1, 4)];
    // each entry after the text before it: counts of three or four digits would run into the next
    double x = 24;
    for (int c = 1; c <= 4; ++c) {
        const std::string text = std::string(categoryNames[c]) + " (" + std::to_string(counts[c]) + ")";
        drawMarker(cr, c - 1, x + 4, y - 3, 2.4, setColourOf(c - 1), c <= 2);
        setColour(cr, 0x000000);
        drawText(cr, x + 11, y, text);
        // Entries stand at least 82 points apart: a text 60 wide would need 79 and gets 82, one 70
        // wide gets 89.
        x = std::max(x + 82, x + 11 + textWidth(cr, text) + 8);
    }
    y += 13;
    cairo_set_line_width(cr, 0.7);
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, 22, y - 3, 36, y - 3);
    cairo_set_dash(cr, nullptr, 0, 0);
    drawText(cr, 40, y,
             "friction line \u03C4 = c + \u03C3n tan \u03C6, \u03C6 = " + fixed(f.frictionAngle, 1) +
                 "\u00B0, c = " + fixed(f.cohesion, 3) + " (cohesion / (S1 \u2212 S3))");
    captionAt(cr, f, y + 17);
}

// The weight of value i: 1 unless the figure carries weights.
double weightOf(const PlotFigure& f, size_t i) {
    // The list may be empty or shorter than the values; those past its end count as 1.
    return i < f.weights.size() ? f.weights[i] : 1.0;
}

// A list holding nothing but ones counts as unweighted, so the labels then speak of plain numbers
// of data.
bool weighted(const PlotFigure& f) {
    return std::any_of(f.weights.begin(), f.weights.end(), [](float w) { return w != 1; });
}

// A class sum as text: whole numbers without decimals, weighted sums to 0.01.
std::string countText(double c) {
    // The tolerance lets a sum with a trace of rounding, such as 3.0000001, print as 3.
    if (std::fabs(c - std::round(c)) < 1e-6) return fixed(c, 0);
    std::string t = fixed(c, 2);
    while (t.back() == '0')
        t.pop_back();
    return t;
}

std::string roseName(RoseKind kind) {
    switch (kind) {
    case RoseKind::dipAngle:
        return "dip angles";
    case RoseKind::dipDirection:
        return "dip directions";
    case RoseKind::plunge:
        return "plunges";
    case RoseKind::azimuth:
        return "azimuths";
    default:
        return "strikes";
    }
}

void drawRose(cairo_t* cr, const PlotFigure& f) {
    const RoseKind kind = f.rose;
    // Dips and plunges end at 90 and take a quarter circle; strikes have no sense and repeat after
    // 180; the other kinds use the full circle.
    const bool quarter = kind == RoseKind::dipAngle || kind == RoseKind::plunge;
    const bool strikes = kind == RoseKind::strike;
    const double span = quarter ? 90 : (strikes ? 180 : 360);
    // A quarter rose hangs from its corner, 0 degrees to the right and 90 down, as on the screen.
    const double cx = quarter ? 60 : f.width / 2, cy = quarter ? 44 : 170, R = quarter ? 250 : 130;
    // The class width has to be above zero and divide the span into at least one class: 360 with a
    // width of 10 gives 36.
    const int classes = static_cast<int>(std::lround(span / f.classWidth));
    std::vector<double> count(classes, 0);
    for (size_t i = 0; i < f.values.size(); ++i) {
        double a = f.values[i];
        if (!quarter) {
            // fmod keeps the sign, so -10 stays -10 and needs the span added to become 350. A
            // strike of 180 folds to 0, into the first class.
            a = std::fmod(a, span);
            if (a < 0) a += span;
        }
        // the last class takes its upper end (a vertical plane, a vertical line)
        count[std::clamp(static_cast<int>(a / f.classWidth), 0, classes - 1)] += weightOf(f, i);
    }
    // At least 1, so that an empty rose still has a scale and nothing is divided by zero.
    const double most = std::max(1.0, *std::max_element(count.begin(), count.end()));
    const double step = std::max(1.0, std::round(niceStep(most)));
    // Next multiple of the step: 21 with a step of 5 gives 25. The 1e-9 stops a weighted sum a
    // hair above 20 from adding a further circle.
    const double top = std::ceil(most / step - 1e-9) * step;
    setColour(cr, 0x000000);
    figureFont(cr, 9);
    drawText(cr, f.width / 2, 18,
             "rose of " + roseName(kind) + ", class width " + fixed(f.classWidth, 0) +
                 "\u00B0, n = " + std::to_string(f.values.size()),
             0.5);
    // Angles on the page: compass azimuths from north clockwise, quarter-rose angles below the horizontal.
    const double from = 0, to = quarter ? M_PI / 2 : 2 * M_PI;
    // Cairo's zero points right and its angles grow clockwise here, so azimuth 0 becomes -90,
    // straight up, while a dip of 30 lies 30 degrees below the horizontal as it is.
    auto pageAngle = [&](double value) { return (quarter ? value : value - 90) * degree; };
    // the count circles
    cairo_set_line_width(cr, 0.4);
    setColour(cr, 0x808080);
    figureFont(cr, 7);
    for (double c = step; c <= top + 1e-9; c += step) {
        // Without a new path cairo would draw a line from the last point to the start of the arc.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, R * c / top, from, to);
        cairo_stroke(cr);
        if (quarter)
            drawText(cr, cx + R * c / top + 1.5, cy - 2, fixed(c, 0));
        else // along 20 degrees east of north, clear of the N above the rose
            drawText(cr, cx + R * c / top * std::sin(20 * degree) + 2,
                     cy - R * c / top * std::cos(20 * degree) - 1.5, fixed(c, 0));
    }
    // the petals; strikes both ways
    for (int i = 0; i < classes; ++i) {
        if (count[i] == 0) continue;
        // The radius, not the area, is proportional to the class sum, so a petal can be read
        // against the count circles.
        const double r = R * count[i] / top;
        // The second base repeats each petal at the other end of the strike line: the class at 30
        // also appears at 210.
        for (double base : strikes ? std::vector<double>{0.0, 180.0} : std::vector<double>{0.0}) {
            const double a1 = pageAngle(base + i * f.classWidth), a2 = a1 + f.classWidth * degree;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, a1, a2);
            cairo_close_path(cr);
            setColour(cr, 0x4D4D4D);
            cairo_fill_preserve(cr);
            setColour(cr, 0x000000);
            cairo_set_line_width(cr, 0.5);
            cairo_stroke(cr);
        }
    }
    setColour(cr, 0x000000);
    cairo_set_line_width(cr, 0.8);
    cairo_new_path(cr);
    if (quarter) {
        cairo_move_to(cr, cx + R * 1.05, cy);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy + R * 1.05);
        // Breaks the path so that the end of the vertical axis is not joined to the start of the
        // arc.
        cairo_new_sub_path(cr);
    }
    cairo_arc(cr, cx, cy, R, from, to);
    cairo_stroke(cr);
    if (quarter) {
        figureFont(cr, 8);
        drawText(cr, cx + R * 1.05 + 3, cy + 3, "0\u00B0");
        drawText(cr, cx, cy + R * 1.05 + 10, "90\u00B0", 0.5);
    } else {
        figureFont(cr, 10, true);
        drawText(cr, cx, cy - R - 6, "N", 0.5);
    }
    // A quarter rose needs more room, since its lower label already stands 22.5 points below the
    // arc: 1.05 * 250 + 10 against 250.
    const double below = quarter ? cy + R + 34 : cy + R + 22;
    figureFont(cr, 8);
    drawText(cr, 24, below,
             std::string(weighted(f) ? "count scale (data weights): circles every "
                                     : "count scale: circles every ") +
                 fixed(step, 0) + (weighted(f) ? "" : " data") + "; largest class " + countText(most));
    captionAt(cr, f, below + 17);
}

void drawHistogram(cairo_t* cr, const PlotFigure& f) {
    const double x0 = 54, y0 = 220, w = 280, h = 180;
    // The axis spans 0 to 180 whatever the data, so figures of different inversions compare
    // directly.
    const int classes = static_cast<int>(std::lround(180 / f.classWidth));
    std::vector<double> count(classes, 0);
    for (size_t i = 0; i < f.values.size(); ++i)
        count[std::clamp(static_cast<int>(f.values[i] / f.classWidth), 0, classes - 1)] += weightOf(f, i);
    const double most = std::max(1.0, *std::max_element(count.begin(), count.end()));
    const double step = std::max(1.0, std::round(niceStep(most)));
    const double top = std::ceil(most / step - 1e-9) * step;
    setColour(cr, 0x000000);
    figureFont(cr, 9);
    drawText(cr, f.width / 2, 18,
             "slip deviations, class width " + fixed(f.classWidth, 0) +
                 "\u00B0, n = " + std::to_string(f.values.size()),
             0.5);
    drawBars(cr, x0, y0, w, h, count, top);
    figureFont(cr, 7.5);
    for (int d = 0; d <= 180; d += 30) {
        line(cr, x0 + w * d / 180.0, y0, x0 + w * d / 180.0, y0 + 3);
        drawText(cr, x0 + w * d / 180.0, y0 + 12, std::to_string(d), 0.5);
    }
    for (double c = 0; c <= top + 1e-9; c += step) {
        line(cr, x0 - 3, y0 - h * c / top, x0, y0 - h * c / top);
        drawText(cr, x0 - 5, y0 - h * c / top + 3, fixed(c, 0), 1);
    }
    figureFont(cr, 8);
    drawText(cr, x0 + w / 2, y0 + 26, "slip deviation (angle between measured and computed slip, \u00B0)",
             0.5);
    cairo_save(cr);
    cairo_translate(cr, x0 - 28, y0 - h / 2);
    cairo_rotate(cr, -M_PI / 2);
    drawText(cr, 0, 0, weighted(f) ? "number of data x weight" : "number of data", 0.5);
    cairo_restore(cr);
    captionAt(cr, f, y0 + 46);
}

} // namespace

// Normal and shear stress on a plane from its pole, by direction cosines to the principal axes.
// sigma is the sum of s * c * c, and tau follows from the squared traction less sigma squared. A
// pole midway between S1 and S3 has squared cosines 0.5, 0 and 0.5, which gives sigma 0.5, squared
// traction 0.5 and tau 0.5. Pole and axes must be unit vectors and the axes perpendicular.
void reducedStress(const double pole[3], const double axes[3][3], double R, double& sigma, double& tau) {
    const double s[3] = {1, R, 0};
    double sn = 0, t2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double c = pole[0] * axes[k][0] + pole[1] * axes[k][1] + pole[2] * axes[k][2];
        sn += s[k] * c * c;
        t2 += s[k] * s[k] * c * c;
    }
    sigma = sn;
    // For a pole along a principal axis the difference is zero, and rounding can take it just
    // below, where the root would be NaN.
    tau = std::sqrt(std::max(0.0, t2 - sn * sn));
}

PlotFigure plotFigureOf(const std::string& kind, const FaultDataList& list, const std::vector<int>& category,
                        const std::vector<float>& deviation, const AxisOrientation axes[3], double R) {
    PlotFigure f;
    f.kind = kind;
    f.R = R;
    double a[3][3];
    for (int k = 0; k < 3; ++k)
        unitOf(axes[k].plunge, axes[k].azimuth, a[k]);
    // Data are numbered from 1, and category and deviation use the same number, so their entry 0
    // is not read.
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& d = list[i];
        // A weight of zero or less takes the datum out of every kind of plot.
        if (d.weight <= 0) continue;
        // Both lists have to reach datum i; otherwise it gets category 0, which keeps it out of
        // the Mohr diagram and the histogram but not out of the rose.
        const bool known = i < static_cast<int>(category.size()) && i < static_cast<int>(deviation.size());
        const int c = known ? category[i] : 0;
        if (kind == "mohr") {
            double pole[3];
            // The pole plunges 90 minus the dip, away from the dip direction: a plane dipping 30
            // towards 100 has its pole at 60 towards 280.
            unitOf(90 - d.planeDip, d.planeDipDirection + 180, pole);
            MohrDatum m;
            reducedStress(pole, a, R, m.sigma, m.tau);
            m.category = c;
            if (m.category >= 1 && m.category <= 4) f.mohr.push_back(m);
        } else if (kind == "rose") {
            // Strike is the dip direction less 90, folded to 0-180. Adding 270 instead gives the
            // same fold and keeps fmod's argument positive: 40 gives 310 and then 130.
            f.values.push_back(static_cast<float>(std::fmod(d.planeDipDirection + 270.0, 180.0)));
        } else if (kind == "histogram") {
            // The test of c comes first for a reason: a category other than 0 means that i lies
            // within deviation, which the next test reads. Negative deviations are left out.
            if (c != 0 && deviation[i] >= 0 && d.dataType != 4) f.values.push_back(deviation[i]);
        }
    }
    // Heights suit the fixed positions in the drawers: the Mohr diagram's first caption line
    // stands at 200 + 46 + 13 + 17 = 276, so moving a drawer's parts affects these numbers.
    if (kind == "mohr") f.height = 292;
    if (kind == "rose") f.height = 350;
    if (kind == "histogram") f.height = 300;
    return f;
}

// A kind that is neither "mohr" nor "rose" is drawn as a histogram.
void drawPlotFigure(cairo_t* cr, const PlotFigure& f) {
    if (f.kind == "mohr")
        drawMohr(cr, f);
    else if (f.kind == "rose")
        drawRose(cr, f);
    else
        drawHistogram(cr, f);
}
