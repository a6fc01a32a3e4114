/*
 * Draws fault planes, slip lines, tensor axes with their cones, density contours and horizontal
 * stress arrows on a stereographic net, with a legend below. Directions reach the page through
 * netPoint, straight from plunge and azimuth or from a vector by way of vectorPoint; netDirection
 * goes back the other way and lets netField sample a density that contourPath turns into lines.
 * drawStereogram paints from the bottom up, and its legend must use the same rows that legendRows
 * counts for the page height. horizontalStresses sets the stress fields from the axes, so it has
 * to run before the layout and the drawing that read them.
 */
#include "figures/stereofigure.h"

#include <algorithm>
#include <cmath>

#include <limits>

#include "data/codes.h"
#include "figures/canvas.h"
#include "inversion/shmax.h"
#include "results/regime.h"

// Indexed by k = 0, 1, 2 for S1, S2, S3, the same index that chooses the cone's dash and the
// star's 5 - k points.
const unsigned axisColours[3] = {0xB2182B, 0xE08214, 0x2166AC};
const unsigned shmaxColour = 0x262626;
// viridis from light green to dark violet: apart in hue and falling in grey
const unsigned contourColours[contourColourCount] = {0xA5DB36, 0x5EC962, 0x21A585, 0x238A8D,
                                                     0x2C728E, 0x3B528B, 0x472D7B, 0x440154};

namespace {

struct V {
    double x = 0, y = 0, z = 0; // east, north, up
};

constexpr double degree = M_PI / 180;

// A positive plunge points down, hence the negative z: plunge 30 towards azimuth 90 gives (0.87,
// 0, -0.5).
V lineVector(double plunge, double azimuth) {
    return {std::cos(plunge * degree) * std::sin(azimuth * degree),
            std::cos(plunge * degree) * std::cos(azimuth * degree), -std::sin(plunge * degree)};
}

V combine(double a, const V& u, double b, const V& w) {
    return {a * u.x + b * w.x, a * u.y + b * w.y, a * u.z + b * w.z};
}

V cross(const V& a, const V& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back unchanged instead of being divided by zero.
V unit(const V& v) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return n > 0 ? V{v.x / n, v.y / n, v.z / n} : v;
}

// Net point of a direction; an upward one is taken as its downward opposite.
void vectorPoint(const NetView& view, double cx, double cy, double R, V v, double& x, double& y) {
    // A line has no head or tail, so turning it over keeps the same line and makes the plunge
    // below 0 or more.
    if (v.z > 0) v = {-v.x, -v.y, -v.z};
    v = unit(v);
    // Rounding may leave the component just above 1, where asin would give NaN.
    const double plunge = std::asin(std::min(1.0, -v.z)) / degree;
    // East comes first in atan2 because azimuths count clockwise from north: (1, 0) gives 90.
    const double azimuth = std::atan2(v.x, v.y) / degree;
    netPoint(view, cx, cy, R, plunge, azimuth, x, y);
}

// The plane's line at angle t (degrees) from its strike towards its dip line.
V planeLine(double dip, double dipDirection, double t) {
    const V strike = lineVector(0, dipDirection - 90), down = lineVector(dip, dipDirection);
    return combine(std::cos(t * degree), strike, std::sin(t * degree), down);
}

// The shaft (a line to stroke) or the head (a triangle to fill) of an arrow, added to the current path.
void arrow(cairo_t* cr, double x1, double y1, double x2, double y2, bool head) {
    const double dx = x2 - x1, dy = y2 - y1, n = std::hypot(dx, dy);
    if (n <= 0) return;
    const double ux = dx / n, uy = dy / n, h = 2.6;
    // The shaft ends 2.08 points short of the tip, inside the head, so its blunt stroke end does
    // not show beyond the point. Shaft and head are separate calls because one is stroked and the
    // other filled.
    if (!head) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2 - ux * h * 0.8, y2 - uy * h * 0.8);
        return;
    }
    cairo_move_to(cr, x2, y2);
    cairo_line_to(cr, x2 - ux * h - uy * h * 0.5, y2 - uy * h + ux * h * 0.5);
    cairo_line_to(cr, x2 - ux * h + uy * h * 0.5, y2 - uy * h - ux * h * 0.5);
    cairo_close_path(cr);
}

// Sense arrows beside the slip point: outward for normal, inward for inverse slip; for strike slip a pair of
// opposite arrows along the plane's trace, the block on each side moving as the sense says.
void senseArrow(cairo_t* cr, const NetView& view, double cx, double cy, double R, const FigureDatum& d,
                double px, double py, bool head) {
    if (d.sense == 'N' || d.sense == 'I') {
        double ux = px - cx, uy = py - cy, n = std::hypot(ux, uy);
        // A slip point at the net's centre has no outward direction, so up the page is taken.
        if (n < 1e-6) ux = 0, uy = -1, n = 1;
        ux /= n, uy /= n;
        // Both senses start 2.5 points from the slip point and end at 11; the sign only chooses
        // the side, towards the rim or towards the centre.
        const double s = d.sense == 'N' ? 1 : -1;
        arrow(cr, px + s * ux * 2.5, py + s * uy * 2.5, px + s * ux * 11, py + s * uy * 11, head);
        return;
    }
    // Other letters, such as the X for an unknown sense, get no arrow.
    if (d.sense != 'D' && d.sense != 'S') return;
    // the trace's direction at the slip line, from two nearby lines of the plane
    const V line = lineVector(d.plunge, d.azimuth),
            normal = unit(cross(planeLine(d.dip, d.dipDirection, 0), planeLine(d.dip, d.dipDirection, 90)));
    // Lies in the plane at right angles to the slip line, so small turns of the line towards it
    // and away from it stay on the plane's trace.
    const V across = unit(cross(normal, line));
    double ax, ay, bx, by;
    // The two points are 0.05 radians, about 3 degrees, to either side of the slip line; their
    // difference on the page approximates the trace's tangent there.
    vectorPoint(view, cx, cy, R, combine(std::cos(0.05), line, std::sin(0.05), across), ax, ay);
    vectorPoint(view, cx, cy, R, combine(std::cos(0.05), line, -std::sin(0.05), across), bx, by);
    double tx = ax - bx, ty = ay - by, n = std::hypot(tx, ty);
    if (n < 1e-9) return;
    tx /= n, ty /= n;
    const double nx = -ty, ny = tx; // across the trace, on the page
    // facing across the trace (map: east, north = x, -y), the far block of a dextral fault moves right
    double dx = -ny, dy = nx;
    if (d.sense == 'S') dx = -dx, dy = -dy;
    // The sign of side flips the offset and the direction together, which makes the pair opposite:
    // two arrows 9 points long, 3.5 points off the slip point.
    for (int side : {1, -1}) {
        const double ox = px + side * nx * 3.5, oy = py + side * ny * 3.5;
        arrow(cr, ox - side * dx * 4.5, oy - side * dy * 4.5, ox + side * dx * 4.5, oy + side * dy * 4.5,
              head);
    }
}

// The path alternates between radius r and 0.42 r, starting at the top; 5 points take 10 corners,
// 36 degrees apart. Halo, fill and outline use the same path, so the strokes and fills before the
// last one must preserve it.
void star(cairo_t* cr, int points, double x, double y, double r, unsigned rgb, bool halo = false) {
    cairo_new_path(cr);
    for (int k = 0; k < 2 * points; ++k) {
        const double a = -M_PI / 2 + k * M_PI / points, rr = k % 2 == 0 ? r : r * 0.42;
        if (k == 0)
            cairo_move_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
        else
            cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
    }
    cairo_close_path(cr);
    if (halo) {
        // apart from a dark background
        setColour(cr, 0xFFFFFF);
        // Half of the width falls outside the star, which leaves a white rim of 1.2 points once
        // the fill covers the inner half.
        cairo_set_line_width(cr, 2.4);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, rgb);
    cairo_fill_preserve(cr);
    setColour(cr, 0x000000);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

// S1 is solid, S2 dashed and S3 finely dashed. The pattern stays set in the context, so callers
// clear it after the last line that needs it.
void coneDash(cairo_t* cr, int k) {
    static const double dash[2][2] = {{4, 2}, {1.2, 1.6}};
    if (k == 0)
        cairo_set_dash(cr, nullptr, 0, 0);
    else
        cairo_set_dash(cr, dash[k - 1], 2, 0);
}

// The small circle of angular radius rho about the axis; where it passes above the net's hemisphere it goes
// on from the opposite rim (the axis' opposite direction is the same axis).
void cone(cairo_t* cr, const NetView& view, double cx, double cy, double R, const FigureAxis& axis) {
    const V c = lineVector(axis.plunge, axis.azimuth);
    // u and w are unit vectors at right angles to the axis and to each other; phi turns around the
    // axis in their plane, while rho tilts away from it.
    V u = unit(cross(c, V{0, 0, 1}));
    // For a vertical axis the cross product above vanishes, and any horizontal direction serves;
    // east is taken.
    if (std::fabs(c.z) > 0.999999) u = {1, 0, 0};
    const V w = unit(cross(c, u));
    const double rho = axis.cone * degree;
    auto at = [&](double phi) {
        return combine(std::cos(rho), c, std::sin(rho), combine(std::cos(phi), u, std::sin(phi), w));
    };
    const int steps = 240;
    // start where the circle comes back below the horizon, so a crossing cone is two pieces, not three
    int first = 0;
    // Looks for the step whose predecessor is above the horizon while it is itself on or below it.
    // A circle that stays on one side finds none and starts at 0.
    for (int k = 0; k < steps; ++k)
        if (at(2 * M_PI * (k - 1) / steps).z > 0 && at(2 * M_PI * k / steps).z <= 0) first = k;
    cairo_new_path(cr);
    V previous = at(2 * M_PI * (first - 1) / steps);
    bool crossed = false;
    double x, y;
    for (int k = first; k <= first + steps; ++k) {
        const V v = at(2 * M_PI * k / steps);
        if ((previous.z > 0) != (v.z > 0)) {
            // end on the primitive, start again from its opposite point (a line with no current point moves)
            const double t = previous.z / (previous.z - v.z);
            const V rim{previous.x + t * (v.x - previous.x), previous.y + t * (v.y - previous.y), 0};
            double rx, ry;
            vectorPoint(view, cx, cy, R, rim, rx, ry);
            // the piece drawn so far ends on its own side of the rim
            const double s = previous.z > 0 ? -1 : 1;
            cairo_line_to(cr, cx + s * (rx - cx), cy + s * (ry - cy));
            // The circle is complete here, so no new piece is begun at the start point.
            if (k == first + steps) break;
            cairo_move_to(cr, cx - s * (rx - cx), cy - s * (ry - cy));
            crossed = true;
        }
        vectorPoint(view, cx, cy, R, v, x, y);
        cairo_line_to(cr, x, y);
        previous = v;
    }
    // Only an uncrossed circle is one closed ring; closing a crossed one would draw a chord
    // between the ends of its last piece.
    if (!crossed) cairo_close_path(cr);
    cairo_stroke(cr);
}

// Spacing in points, shared by stereogramLayout and by the legend in drawStereogram; the page
// height is right only while both use it.
constexpr double legendTop = 34, rowHeight = 13, captionHeight = 11;

// Must match the rows drawStereogram writes, condition by condition. Two sets, a tensor with cones
// and stresses, and contours make 2 + 1 + 1 + 1 + 2 = 7 rows, or 91 points.
int legendRows(const StereogramFigure& f) {
    bool cones = false;
    for (const FigureAxis& a : f.axes)
        cones = cones || a.cone > 0;
    return static_cast<int>(f.sets.size()) + (f.tensor ? 1 : 0) + (f.tensor && cones ? 1 : 0) +
           (f.contours ? 2 : 0) + (f.tensor && f.stresses ? 1 : 0);
}

// An arrow from the tail to the tip as one closed outline: a shaft of half-width w and a head of half-width h
// and length l.
void arrowOutline(cairo_t* cr, double x1, double y1, double x2, double y2, double w, double h, double l) {
    const double dx = x2 - x1, dy = y2 - y1, n = std::hypot(dx, dy);
    // An arrow no longer than its head has no room for a shaft and adds nothing to the path.
    if (n <= l) return;
    const double ux = dx / n, uy = dy / n, nx = -uy, ny = ux;
    const double bx = x2 - ux * l, by = y2 - uy * l; // the head's base
    cairo_move_to(cr, x1 + nx * w, y1 + ny * w);
    cairo_line_to(cr, bx + nx * w, by + ny * w);
    cairo_line_to(cr, bx + nx * h, by + ny * h);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, bx - nx * h, by - ny * h);
    cairo_line_to(cr, bx - nx * w, by - ny * w);
    cairo_line_to(cr, x1 - nx * w, y1 - ny * w);
    cairo_close_path(cr);
}

// Compression: filled arrows pointing in; extension: open arrows pointing out.
void drawArrow(cairo_t* cr, double x1, double y1, double x2, double y2, bool inward) {
    cairo_new_path(cr);
    arrowOutline(cr, x1, y1, x2, y2, 1.4, 4.2, 7.5);
    // The open arrow is filled with white, not left empty, so marks underneath do not show through
    // it.
    setColour(cr, inward ? shmaxColour : 0xFFFFFF);
    cairo_fill_preserve(cr);
    setColour(cr, shmaxColour);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// The pair of arrows along the azimuth on both sides of the net, outside the primitive.
void stressArrows(cairo_t* cr, double cx, double cy, double R, double azimuth, bool inward) {
    for (double side : {0.0, 180.0}) {
        // Page y grows downwards, so north is -cos: azimuth 90 gives (1, 0), to the right.
        const double ux = std::sin((azimuth + side) * degree), uy = -std::cos((azimuth + side) * degree);
        const double inner = R + 5, outer = R + 25;
        if (inward)
            drawArrow(cr, cx + ux * outer, cy + uy * outer, cx + ux * inner, cy + uy * inner, true);
        else
            drawArrow(cr, cx + ux * inner, cy + uy * inner, cx + ux * outer, cy + uy * outer, false);
    }
}

// Collects the directions to contour: slip lines when contourLines is set, otherwise the poles of
// the planes. A plane dipping 30 towards 120 has its pole at plunge 60 towards 300. Data without a
// usable line are left out of the first case, so the number of poles can be below the number of
// data.
std::vector<Axis3> polesOf(const StereogramFigure& f) {
    std::vector<Axis3> poles;
    for (const FigureDataSet& set : f.sets)
        for (const FigureDatum& d : set.data)
            if (!f.contourLines)
                poles.push_back(axisOfLine(90 - d.dip, d.dipDirection + 180));
            else if (d.line && !(d.plunge == 0 && d.azimuth == 0))
                poles.push_back(axisOfLine(d.plunge, d.azimuth));
    return poles;
}

// Nodes off the net hold NaN and are passed over; with no finite value the result is minus
// infinity.
double largest(const DensityField& field) {
    double top = -std::numeric_limits<double>::infinity();
    for (double v : field.value)
        if (std::isfinite(v)) top = std::max(top, v);
    return top;
}

} // namespace

std::string netName(const NetView& view) {
    return std::string(view.upper ? "upper" : "lower") + " hemisphere, " +
           (view.equalAngle ? "equal-angle (Wulff) net" : "equal-area (Schmidt) net");
}

void netPoint(const NetView& view, double cx, double cy, double R, double plunge, double azimuth, double& x,
              double& y) {
    // The upper end of a line points opposite to its lower end: a line towards azimuth 90 plots
    // right of the centre on the lower net and left of it on the upper.
    if (view.upper) azimuth += 180;
    const double r = R * projectionRadius(static_cast<float>(plunge * degree), view.equalAngle);
    x = cx + r * std::sin(azimuth * degree);
    y = cy - r * std::cos(azimuth * degree);
}

// The trace as cubic pieces over 10 degrees of the plane, each end's tangent taken from a point 0.01 degree
// along: within a thousandth of a point of the exact curve at this size, and a tenth of the numbers of a 1
// degree polyline, which is what the file's size and its writing time follow.
void traceGreatCircle(cairo_t* cr, const NetView& view, double cx, double cy, double R, double dip,
                      double dipDirection) {
    // A horizontal plane meets the net in the primitive itself. The new sub-path keeps cairo_arc
    // from joining the circle to the trace added before it, since callers gather many traces in
    // one path.
    if (dip <= 0) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
        return;
    }
    constexpr int step = 10;
    constexpr double h = 0.01;
    auto point = [&](double t, double& x, double& y) {
        vectorPoint(view, cx, cy, R, planeLine(dip, dipDirection, t), x, y);
    };
    // the tangent per degree; one-sided at the ends, where the trace leaves the hemisphere
    auto tangent = [&](double t, double& dx, double& dy) {
        // A central difference over 0.02 degree inside the range and over 0.01 degree at its ends.
        // Dividing by the actual width keeps the unit the same in both cases.
        const double a = std::max(0.0, t - h), b = std::min(180.0, t + h);
        double xa, ya, xb, yb;
        point(a, xa, ya);
        point(b, xb, yb);
        dx = (xb - xa) / (b - a), dy = (yb - ya) / (b - a);
    };
    double x0, y0, dx0, dy0;
    point(0, x0, y0);
    tangent(0, dx0, dy0);
    cairo_move_to(cr, x0, y0);
    for (int t = step; t <= 180; t += step) {
        double x1, y1, dx1, dy1;
        point(t, x1, y1);
        tangent(t, dx1, dy1);
        // A cubic piece leaves its end along the tangent with control points a third of the step
        // away: for 10 degrees, 3.33 times the change per degree. Neighbouring pieces share point
        // and tangent, so the trace has no kinks.
        const double k = step / 3.0;
        cairo_curve_to(cr, x0 + k * dx0, y0 + k * dy0, x1 - k * dx1, y1 - k * dy1, x1, y1);
        x0 = x1, y0 = y1, dx0 = dx1, dy0 = dy1;
    }
}

StereogramLayout stereogramLayout(const StereogramFigure& f) {
    StereogramLayout l;
    // Follows the order in which drawStereogram moves down the page: net, legend rows, a gap of 6,
    // caption lines, then 14 points of bottom margin.
    l.height = l.cy + l.R + legendTop + legendRows(f) * rowHeight + 6 +
               static_cast<double>(f.caption.size()) * captionHeight + 14;
    return l;
}

// Splits the list by data set number, 0 to 9, in rising order. Data with zero or negative weight
// are dropped, and so are sets left empty. Marker shape and colour follow the position in the
// result, not the number: if only sets 0 and 3 hold data, set 3 is drawn with shape 1.
std::vector<FigureDataSet> figureDataSets(const FaultDataList& list) {
    std::vector<FigureDataSet> sets;
    for (int s = 0; s <= 9; ++s) {
        FigureDataSet set{s, {}};
        // The list counts from 1.
        for (int i = 1; i <= list.count(); ++i) {
            const FaultDatum& d = list[i];
            if (d.dataSet != s || d.weight <= 0) continue;
            FigureDatum f;
            f.dip = d.planeDip, f.dipDirection = d.planeDipDirection;
            f.plunge = d.linePlunge, f.azimuth = d.lineAzimuth;
            const int code = d.typeCode;
            // The plane is still kept when there is no slip line; only the marker, the arrow and
            // the line's share in the contours are left out. Plunge and azimuth both 0 stand for
            // no line.
            f.line =
                d.dataType != 4 && std::abs(code) != 23 && code < 30 && !(f.plunge == 0 && f.azimuth == 0);
            if (f.line) {
                const std::string letter = slipArrowLetter(f.dip, f.dipDirection, f.plunge, f.azimuth,
                                                           textFromCode(static_cast<float>(code)));
                f.sense = letter.empty() ? 'X' : letter[0];
            }
            set.data.push_back(f);
        }
        if (!set.data.empty()) sets.push_back(set);
    }
    return sets;
}

void drawFigureData(cairo_t* cr, const NetView& view, double cx, double cy, double R,
                    const std::vector<FigureDataSet>& sets, bool poles) {
    // each set's planes, its slip markers, their arrows' shafts and heads are one path apiece: the same
    // opaque colour looks the same drawn at once, and a file's operation repeats the clip and the state
    for (size_t s = 0; s < sets.size(); ++s) {
        const int shape = static_cast<int>(s);
        setColour(cr, setColourOf(shape));
        cairo_new_path(cr);
        for (const FigureDatum& d : sets[s].data) {
            if (poles) {
                double x, y;
                netPoint(view, cx, cy, R, 90 - d.dip, d.dipDirection + 180, x, y);
                // Poles are only stroked, so they stay open, while the slip points drawn later are
                // also filled.
                markerPath(cr, shape, x, y, 1.8);
            } else {
                traceGreatCircle(cr, view, cx, cy, R, d.dip, d.dipDirection);
            }
        }
        cairo_set_line_width(cr, poles ? 0.6 : 0.45);
        cairo_stroke(cr);
        // Part 0 is the markers, part 1 the arrow shafts and part 2 the heads. The closing stroke
        // or fill empties the path, so the next part starts from nothing; heads come last and
        // cover the shaft ends.
        for (int part = 0; part < 3; ++part) {
            for (const FigureDatum& d : sets[s].data) {
                if (!d.line) continue;
                double x, y;
                netPoint(view, cx, cy, R, d.plunge, d.azimuth, x, y);
                if (part == 0)
                    markerPath(cr, shape, x, y, 2.0);
                else
                    senseArrow(cr, view, cx, cy, R, d, x, y, part == 2);
            }
            cairo_set_line_width(cr, 0.6);
            // The fill must keep the path, because the stroke below draws the outline from it.
            if (part == 0) cairo_fill_preserve(cr);
            if (part == 2)
                cairo_fill(cr);
            else
                cairo_stroke(cr);
        }
    }
}

void drawStereogram(cairo_t* cr, const StereogramFigure& f) {
    const StereogramLayout l = stereogramLayout(f);
    const double cx = l.cx, cy = l.cy, R = l.R;
    setColour(cr, 0x000000);
    figureFont(cr, 9);
    drawText(cr, cx, 18, netName(f.view), 0.5);
    // the data, clipped to the net
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
    cairo_clip(cr);
    drawFigureData(cr, f.view, cx, cy, R, f.sets, f.poles);
    // the density over the data, which would hide it, under the axes
    std::vector<Axis3> poles;
    // These values also feed the legend. Without poles nothing is contoured, and the legend then
    // reports n = 0, steps of 2 and that no density reaches the first level.
    double top = 0, interval = 2;
    int levels = 0;
    if (f.contours) {
        poles = polesOf(f);
        if (!poles.empty()) {
            const DensityField field = kambField(poles, f.view, cx, cy, R, 2.5);
            top = largest(field);
            interval = contourInterval(top);
            cairo_set_line_width(cr, 1.1);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // A top of 7.3 with interval 2 draws levels 2, 4 and 6 and leaves levels at 3, the
            // number of swatches the legend needs. Negative densities get no contour.
            for (double level = interval; level <= top; level += interval, ++levels) {
                setColour(cr, contourColours[std::min(levels, contourColourCount - 1)]);
                cairo_new_path(cr);
                contourPath(cr, field, level);
                cairo_stroke(cr);
            }
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        }
    }
    if (f.tensor) {
        cairo_set_line_width(cr, 1.1);
        for (int k = 0; k < 3; ++k) {
            // An axis without a resolved cone is skipped here but keeps its place in the legend,
            // marked as not resolved.
            if (!(f.axes[k].cone > 0)) continue;
            setColour(cr, axisColours[k]);
            coneDash(cr, k);
            cone(cr, f.view, cx, cy, R, f.axes[k]);
        }
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    // Lifts the clip: the primitive needs its full line width, and the ticks, stars on the rim and
    // stress arrows reach beyond the net.
    cairo_restore(cr);
    // the primitive, centre cross, ticks every 10 degrees and N
    setColour(cr, 0x000000);
    cairo_set_line_width(cr, 0.9);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, cx - 4, cy), cairo_line_to(cr, cx + 4, cy);
    cairo_move_to(cr, cx, cy - 4), cairo_line_to(cr, cx, cy + 4);
    cairo_stroke(cr);
    for (int a = 0; a < 360; a += 10) {
        // The ticks at 0, 90, 180 and 270 are twice as long as the others.
        const double length = a % 90 == 0 ? 6 : 3, s = std::sin(a * degree), c = std::cos(a * degree);
        cairo_move_to(cr, cx + R * s, cy - R * c);
        cairo_line_to(cr, cx + (R + length) * s, cy - (R + length) * c);
    }
    cairo_stroke(cr);
    // the axes over the primitive, whole where they lie on it
    if (f.tensor)
        for (int k = 0; k < 3; ++k) {
            double x, y;
            netPoint(f.view, cx, cy, R, f.axes[k].plunge, f.axes[k].azimuth, x, y);
            star(cr, 5 - k, x, y, 6.5, axisColours[k]);
        }
    // each set's own tensor: stars of 5, 4, 3 points in the set's colour
    for (size_t s = 0; s < f.sets.size(); ++s)
        if (f.sets[s].axes)
            for (int k = 0; k < 3; ++k) {
                double x, y;
                netPoint(f.view, cx, cy, R, f.sets[s].axis[k].plunge, f.sets[s].axis[k].azimuth, x, y);
                star(cr, 5 - k, x, y, 6, setColourOf(static_cast<int>(s)), true);
            }
    // the horizontal stresses; N moves aside from an arrow near north
    double north = 0;
    if (f.tensor && f.stresses) {
        stressArrows(cr, cx, cy, R, f.shmax, true);
        if (f.extension) stressArrows(cr, cx, cy, R, f.shmax + 90, false);
        for (int k = 0; k < (f.extension ? 4 : 2); ++k) {
            // The angle from north of each arrow drawn, brought into -180 to 180. With extension
            // there are four arrows 90 degrees apart, without it two. For SHmax 170 the opposite
            // arrow is at 350, or -10, just left of north, so N moves 12 points to the right.
            const double a = std::remainder(f.shmax + 90 * (f.extension ? k : 2 * k), 360.0);
            if (std::fabs(a) < 15) north = a >= 0 ? -12 : 12;
        }
    }
    setColour(cr, 0x000000);
    figureFont(cr, 10, true);
    drawText(cr, cx + north, cy - R - 9, "N", 0.5);
    // legend
    double y = cy + R + legendTop;
    const double x0 = 24;
    figureFont(cr, 8);
    for (size_t s = 0; s < f.sets.size(); ++s) {
        const unsigned colour = setColourOf(static_cast<int>(s));
        drawMarker(cr, static_cast<int>(s), x0 + 4, y - 3, 2.4, colour, true);
        setColour(cr, 0x000000);
        const FigureDataSet& set = f.sets[s];
        std::string text =
            f.setName + " " + std::to_string(set.set) + ": n = " + std::to_string(set.data.size());
        // A set with its own tensor lists its three axes as plunge/azimuth in place of the note on
        // what is drawn.
        if (set.axes)
            for (int k = 0; k < 3; ++k)
                text += (k == 0 ? ", S1 " : ", S" + std::to_string(k + 1) + " ") +
                        fixed(set.axis[k].plunge, 0) + "/" + fixed(set.axis[k].azimuth, 0) +
                        (k == 2 ? " (stars of 5, 4, 3 points)" : "");
        else
            text += f.poles ? " (poles of planes, slip lines)" : " (planes, slip lines with sense)";
        drawText(cr, x0 + 14, y, text);
        y += rowHeight;
    }
    if (f.tensor) {
        for (int k = 0; k < 3; ++k) {
            star(cr, 5 - k, x0 + 4 + k * 70, y - 3, 5, axisColours[k]);
            setColour(cr, 0x000000);
            drawText(cr, x0 + 13 + k * 70, y,
                     "S" + std::to_string(k + 1) + " " + fixed(f.axes[k].plunge, 0) + "/" +
                         fixed(f.axes[k].azimuth, 0));
        }
        y += rowHeight;
        bool cones = false;
        for (const FigureAxis& a : f.axes)
            cones = cones || a.cone > 0;
        if (cones) {
            for (int k = 0; k < 3; ++k) {
                setColour(cr, axisColours[k]);
                cairo_set_line_width(cr, 1.1);
                coneDash(cr, k);
                cairo_move_to(cr, x0 - 2 + k * 100, y - 3);
                cairo_line_to(cr, x0 + 12 + k * 100, y - 3);
                cairo_stroke(cr);
                cairo_set_dash(cr, nullptr, 0, 0);
                setColour(cr, 0x000000);
                drawText(cr, x0 + 16 + k * 100, y,
                         "95% cone of S" + std::to_string(k + 1) +
                             (f.axes[k].cone > 0 ? "" : " (not resolved)"));
            }
            y += rowHeight;
        }
        if (f.stresses) {
            drawArrow(cr, x0 - 2, y - 3, x0 + 16, y - 3, true);
            setColour(cr, 0x000000);
            std::string text = "SHmax " + fixed(f.shmax, 0) + "\u00B0 (compression)";
            drawText(cr, x0 + 20, y, text);
            if (f.extension) {
                // Placed by the measured width of the text before it, which must therefore be
                // measured while the same font is set.
                const double x = x0 + 30 + textWidth(cr, text);
                drawArrow(cr, x, y - 3, x + 18, y - 3, false);
                setColour(cr, 0x000000);
                // The direction at right angles, kept below 180 because an axis has two equal
                // ends: SHmax 120 gives 30.
                drawText(cr, x + 22, y,
                         "Shmin " + fixed(std::fmod(f.shmax + 90, 180.0), 0) + "\u00B0 (extension, S3)");
            }
            y += rowHeight;
        }
    }
    if (f.contours) {
        setColour(cr, 0x000000);
        drawText(cr, x0, y,
                 std::string(f.contourLines ? "Kamb contours of the slip lines (n = "
                                            : "Kamb contours of the poles of planes (n = ") +
                     std::to_string(poles.size()) + "), every " + fixed(interval, 0) + "\u03C3 from " +
                     fixed(interval, 0) + "\u03C3" + (levels == 0 ? ": no density reaches it" : ""));
        y += rowHeight;
        drawText(cr, x0, y, "\u03C3");
        for (int k = 0; k < levels && k < contourColourCount; ++k) {
            const double x = x0 + 12 + k * 36;
            setColour(cr, contourColours[k]);
            cairo_set_line_width(cr, 2.2);
            cairo_move_to(cr, x, y - 3);
            cairo_line_to(cr, x + 14, y - 3);
            cairo_stroke(cr);
            setColour(cr, 0x000000);
            const bool last = k == contourColourCount - 1 && levels > contourColourCount;
            drawText(cr, x + 17, y, fixed(interval * (k + 1), 0) + (last ? "+" : ""));
        }
        y += rowHeight;
    }
    // The same gap of 6 that stereogramLayout adds before the caption.
    y += 6;
    setColour(cr, 0x000000);
    figureFont(cr, 7.5);
    for (const std::string& line : f.caption) {
        drawText(cr, x0, y, line);
        y += captionHeight;
    }
}

// Derives the horizontal stress fields of the figure from its axes, which must be set beforehand.
// SHmax needs only S1, S2 and the ratio; the regime takes the plunges of the three axes. Where
// shmaxOf reports no defined direction, neither compression nor extension arrows are drawn.
void horizontalStresses(StereogramFigure& f, double R) {
    const V a = lineVector(f.axes[0].plunge, f.axes[0].azimuth),
            b = lineVector(f.axes[1].plunge, f.axes[1].azimuth);
    const double s1[3] = {a.x, a.y, a.z}, s2[3] = {b.x, b.y, b.z};
    const Shmax s = shmaxOf(s1, s2, R);
    f.stresses = s.defined;
    f.shmax = s.azimuth;
    const StressRegime regime =
        stressRegime(f.axes[0].plunge, f.axes[1].plunge, f.axes[2].plunge, static_cast<float>(R));
    // Extension arrows need both a defined SHmax and one of these two regimes.
    f.extension = s.defined && (regime.regimeIndex == 1 || regime.regimeIndex == 2);
}

void axisStar(cairo_t* cr, int k, double x, double y, double r) {
    star(cr, 5 - k, x, y, r, axisColours[k], true);
}

// The reverse of netPoint for a page point. At half the radius the equal-angle net gives a plunge
// of 36.9 degrees and the equal-area net 48.6. Outside the net it returns false and leaves plunge
// and azimuth untouched.
bool netDirection(const NetView& view, double cx, double cy, double R, double x, double y, double& plunge,
                  double& azimuth) {
    const double dx = x - cx, dy = cy - y;
    double r = std::hypot(dx, dy) / R;
    // The tolerance admits rim points that rounding pushed slightly out; the radius is then cut to
    // 1, which keeps the plunge from turning negative.
    if (r > 1 + 1e-9) return false;
    r = std::min(r, 1.0);
    plunge = (view.equalAngle ? 90 - 2 * std::atan(r) / degree : std::asin(1 - r * r) / degree);
    azimuth = std::atan2(dx, dy) / degree - (view.upper ? 180 : 0);
    // The raw angle can be as low as -360 on the upper net, so 720 is added before fmod to get a
    // result from 0 up to 360.
    azimuth = std::fmod(azimuth + 720, 360.0);
    return true;
}

// Samples valueOf on a square grid of nodes centred on the net. For R = 100 and step 2.5, half is
// 41 and there are 83 nodes a side, stored row by row from the top left. Nodes well outside the
// net keep NaN, which contourPath takes as no data.
DensityField netField(const NetView& view, double cx, double cy, double R, double step,
                      const std::function<double(const Axis3&)>& valueOf) {
    DensityField f;
    f.step = step;
    const int half = static_cast<int>(std::ceil(R / step)) + 1;
    f.nodes = 2 * half + 1;
    f.x0 = cx - half * step, f.y0 = cy - half * step;
    f.value.assign(static_cast<size_t>(f.nodes) * f.nodes, std::numeric_limits<double>::quiet_NaN());
    for (int r = 0; r < f.nodes; ++r)
        for (int c = 0; c < f.nodes; ++c) {
            const double dx = f.x0 + c * step - cx, dy = f.y0 + r * step - cy, d = std::hypot(dx, dy);
            if (d > R + 1.5 * step) continue;
            // A node just outside the rim takes the value of the nearest rim point. Without this
            // ring the cells cut by the primitive would lack corners, and the contours would stop
            // short of it; the caller's clip trims what sticks out.
            const double k = d > R ? R / d : 1;
            double plunge, azimuth;
            if (!netDirection(view, cx, cy, R, cx + dx * k, cy + dy * k, plunge, azimuth)) continue;
            f.value[static_cast<size_t>(r) * f.nodes + c] = valueOf(axisOfLine(plunge, azimuth));
        }
    return f;
}

DensityField kambField(const std::vector<Axis3>& axes, const NetView& view, double cx, double cy, double R,
                       double step) {
    return netField(view, cx, cy, R, step, [&](const Axis3& a) { return kambSigma(axes, a); });
}

// Picks an even interval that keeps the number of levels within the palette. With 8 colours, a top
// of 35 holds 17 levels of 2, so the interval becomes 2 * ceil(17 / 8) = 6 and the levels drawn
// are 6, 12, 18, 24 and 30.
double contourInterval(double top) {
    const int levels = static_cast<int>(std::floor(top / 2));
    if (levels <= contourColourCount) return 2;
    return 2 * std::ceil(static_cast<double>(levels) / contourColourCount);
}

// Adds the contour cell by cell as separate short segments, without linking them into longer
// lines. Neighbouring cells compute the same crossing on their shared edge, so the pieces meet
// there. Stroking is left to the caller.
void contourPath(cairo_t* cr, const DensityField& field, double level) {
    const double s = field.step;
    for (int r = 0; r + 1 < field.nodes; ++r)
        for (int c = 0; c + 1 < field.nodes; ++c) {
            // corners: top left, top right, bottom right, bottom left
            const double v[4] = {field.at(r, c), field.at(r, c + 1), field.at(r + 1, c + 1),
                                 field.at(r + 1, c)};
            // One missing corner drops the cell, since a crossing next to it could not be placed.
            if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3])))
                continue;
            // One bit per corner at or above the level: top left 8, top right 4, bottom right 2,
            // bottom left 1. With 0 or 15 the level does not pass through the cell.
            const int index =
                (v[0] >= level) << 3 | (v[1] >= level) << 2 | (v[2] >= level) << 1 | (v[3] >= level);
            if (index == 0 || index == 15) continue;
            const double x = field.x0 + c * s, y = field.y0 + r * s;
            // Linear position of the level along an edge: corner values 3 and 5 with level 4 give
            // 0.5. It is meaningful only on an edge whose ends lie on different sides of the
            // level, and the cases below use just those.
            auto t = [&](double a, double b) { return (level - a) / (b - a); };
            // the crossing on each edge: top, right, bottom, left
            const double ex[4] = {x + s * t(v[0], v[1]), x + s, x + s * t(v[3], v[2]), x};
            const double ey[4] = {y, y + s * t(v[1], v[2]), y + s, y + s * t(v[0], v[3])};
            auto segment = [&](int a, int b) {
                cairo_move_to(cr, ex[a], ey[a]);
                cairo_line_to(cr, ex[b], ey[b]);
            };
            // a saddle is decided by the cell's mean
            const bool centre = (v[0] + v[1] + v[2] + v[3]) / 4 >= level;
            // An index and its complement to 15 share a line, as only the high and low sides
            // change places. Index 8, the top left corner alone, cuts the top and left edges, and
            // so does 7.
            switch (index) {
            case 1:
            case 14:
                segment(3, 2);
                break;
            case 2:
            case 13:
                segment(2, 1);
                break;
            case 3:
            case 12:
                segment(3, 1);
                break;
            case 4:
            case 11:
                segment(0, 1);
                break;
            case 6:
            case 9:
                segment(0, 2);
                break;
            case 7:
            case 8:
                segment(0, 3);
                break;
            case 5:
                // Top right and bottom left are high. A high centre joins them, so the segments
                // cut off the two low corners; a low centre leaves the high corners apart, and
                // each is cut off by itself. Index 10 mirrors this.
                if (centre)
                    segment(0, 3), segment(2, 1);
                else
                    segment(0, 1), segment(3, 2);
                break;
            case 10:
                if (centre)
                    segment(0, 1), segment(3, 2);
                else
                    segment(0, 3), segment(2, 1);
                break;
            default:
                break;
            }
        }
}
