// The graphics screen: the framebuffer and its drawing primitives.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {
bool changed = false; // drawn on since the console last took the change
constexpr double twoPi = 6.283185307179586476925;
// Radii beyond this cannot be drawn in 64-bit integer arithmetic of the ellipse algorithm.
constexpr double largestRadius = 1.0e6;

uint8_t colourIndex(int colour) {
    return static_cast<uint8_t>(colour & 15);
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The console shows the framebuffer only when something changed since the last key poll.
void markChanged() {
    changed = true;
}

void setPixel(long long x, long long y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= graphicsWidth || y >= graphicsHeight) return;
    framebuffer().pixels[static_cast<size_t>(y * graphicsWidth + x)] = colour;
}

void bresenham(long long x0, long long y0, long long x1, long long y1, uint8_t colour) {
    long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    for (;;) {
        setPixel(x0, y0, colour);
        if (x0 == x1 && y0 == y1) return;
        long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Liang-Barsky: cuts the segment to the rectangle; false when nothing of it lies inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax,
                 double ymax) {
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

void line(double x1, double y1, double x2, double y2, uint8_t colour) {
    if (!finite({x1, y1, x2, y2})) return;
    // Far-off end points are first cut to a margin around the screen, so a line never steps through millions
    // of invisible pixels; near ones keep their exact rounded end points.
    constexpr double nearby = 4096;
    if (std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)}) > nearby &&
        !clipSegment(x1, y1, x2, y2, -2, -2, graphicsWidth + 1, graphicsHeight + 1))
        return;
    bresenham(std::llround(x1), std::llround(y1), std::llround(x2), std::llround(y2), colour);
}

// Calls plot(dx, dy) for every offset of the outline of the ellipse with semi-axes rx, ry around the origin
// (y down). Each outline is closed as an 8-connected chain, so a 4-connected flood fill cannot leak through
// it; the circle is symmetric under both mirrors and the diagonal swap, the ellipse under both mirrors.
template <typename Plot> void ellipseOutline(long long rx, long long ry, Plot plot) {
    if (rx == 0 || ry == 0) {
        for (long long i = -rx; i <= rx; ++i)
            plot(i, 0LL);
        for (long long i = -ry; i <= ry; ++i)
            plot(0LL, i);
        return;
    }
    auto four = [&](long long x, long long y) {
        plot(x, y);
        plot(-x, y);
        plot(x, -y);
        plot(-x, -y);
    };
    if (rx == ry) {
        long long x = 0, y = rx, d = 1 - rx;
        while (x <= y) {
            four(x, y);
            four(y, x);
            ++x;
            if (d < 0) {
                d += 2 * x + 1;
            } else {
                --y;
                d += 2 * (x - y) + 1;
            }
        }
        return;
    }
    // Midpoint ellipse with the decision values scaled by 4 to stay in integers.
    const long long rx2 = rx * rx, ry2 = ry * ry;
    long long x = 0, y = ry;
    long long d = 4 * ry2 - 4 * rx2 * ry + rx2;
    four(x, y);
    while (ry2 * (x + 1) < rx2 * y) {
        if (d < 0) {
            d += 4 * ry2 * (2 * x + 3);
        } else {
            d += 4 * ry2 * (2 * x + 3) - 8 * rx2 * (y - 1);
            --y;
        }
        ++x;
        four(x, y);
    }
    d = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
    while (y > 0) {
        if (d > 0) {
            d += 4 * rx2 * (3 - 2 * y);
        } else {
            d += 8 * ry2 * (x + 1) + 4 * rx2 * (3 - 2 * y);
            ++x;
        }
        --y;
        four(x, y);
    }
}

double normalAngle(double a) {
    a = std::fmod(a, twoPi);
    if (a < 0) a += twoPi;
    return a >= twoPi ? 0 : a;
}

struct PixelPoint {
    long long x = 0, y = 0;
};

// Draws the arc of the circle from start counter-clockwise to end and gives the outline pixels nearest to the
// two end angles, so radii drawn to them close a sector without a gap.
void arc(double x, double y, double radius, uint8_t colour, double start, double end, PixelPoint& first,
         PixelPoint& last) {
    const long long cx = std::llround(x), cy = std::llround(y), r = std::llround(radius);
    first = last = PixelPoint{cx, cy};
    if (r <= 0) {
        if (r == 0) setPixel(cx, cy, colour);
        return;
    }
    const double a0 = normalAngle(start);
    double sweep = std::fmod(end - start, twoPi);
    if (sweep < 0) sweep += twoPi;
    if (sweep == 0 && end != start) sweep = twoPi; // a whole turn
    const double a1 = normalAngle(a0 + sweep);
    auto distance = [](double a, double b) {
        double d = std::fabs(a - b);
        return std::min(d, twoPi - d);
    };
    double bestFirst = 10, bestLast = 10;
    ellipseOutline(r, r, [&](long long dx, long long dy) {
        // Screen y is down: counter-clockwise on the screen turns upwards.
        const double a = normalAngle(std::atan2(static_cast<double>(-dy), static_cast<double>(dx)));
        double rel = a - a0;
        if (rel < 0) rel += twoPi;
        if (rel <= sweep + 1e-12 || sweep >= twoPi) setPixel(cx + dx, cy + dy, colour);
        double df = distance(a, a0), dl = distance(a, a1);
        if (df < bestFirst) {
            bestFirst = df;
            first = PixelPoint{cx + dx, cy + dy};
        }
        if (dl < bestLast) {
            bestLast = dl;
            last = PixelPoint{cx + dx, cy + dy};
        }
    });
    setPixel(first.x, first.y, colour);
    setPixel(last.x, last.y, colour);
}

// Flood fill marks: a stamp per pixel instead of a cleared array per fill, since plots fill many small discs.
std::vector<uint32_t>& fillMarks(uint32_t& stamp) {
    static std::vector<uint32_t> marks(static_cast<size_t>(graphicsWidth) * graphicsHeight, 0);
    static uint32_t current = 0;
    if (++current == 0) {
        std::fill(marks.begin(), marks.end(), 0);
        current = 1;
    }
    stamp = current;
    return marks;
}

} // namespace

const std::array<Rgb, 16>& vgaPalette() {
    static const std::array<Rgb, 16> palette = {{{0, 0, 0},
                                                 {0, 0, 170},
                                                 {0, 170, 0},
                                                 {0, 170, 170},
                                                 {170, 0, 0},
                                                 {170, 0, 170},
                                                 {170, 85, 0},
                                                 {170, 170, 170},
                                                 {85, 85, 85},
                                                 {85, 85, 255},
                                                 {85, 255, 85},
                                                 {85, 255, 255},
                                                 {255, 85, 85},
                                                 {255, 85, 255},
                                                 {255, 255, 85},
                                                 {255, 255, 255}}};
    return palette;
}

Framebuffer& framebuffer() {
    static Framebuffer fb;
    return fb;
}
bool takeFramebufferChange() {
    return std::exchange(changed, false);
}

void drawLine(double x1, double y1, double x2, double y2, int colour) {
    line(x1, y1, x2, y2, colourIndex(colour));
    markChanged();
}

void drawBox(double x1, double y1, double x2, double y2, int colour) {
    const uint8_t c = colourIndex(colour);
    line(x1, y1, x2, y1, c);
    line(x2, y1, x2, y2, c);
    line(x2, y2, x1, y2, c);
    line(x1, y2, x1, y1, c);
    markChanged();
}

void fillBox(double x1, double y1, double x2, double y2, int colour) {
    if (!finite({x1, y1, x2, y2})) return;
    auto clampedRound = [](double v, int limit) {
        return static_cast<long long>(std::llround(std::clamp(v, -1.0, static_cast<double>(limit))));
    };
    long long l = clampedRound(std::min(x1, x2), graphicsWidth),
              r = clampedRound(std::max(x1, x2), graphicsWidth);
    long long t = clampedRound(std::min(y1, y2), graphicsHeight),
              b = clampedRound(std::max(y1, y2), graphicsHeight);
    l = std::max(l, 0LL);
    t = std::max(t, 0LL);
    r = std::min(r, static_cast<long long>(graphicsWidth - 1));
    b = std::min(b, static_cast<long long>(graphicsHeight - 1));
    const uint8_t c = colourIndex(colour);
    for (long long y = t; y <= b; ++y)
        std::fill_n(framebuffer().pixels.begin() + y * graphicsWidth + l, std::max(0LL, r - l + 1), c);
    markChanged();
}

// radius is the larger semi-axis, as on the old graphics screens: an aspect below 1 flattens the circle,
// above 1 narrows it.
void drawCircle(double x, double y, double radius, int colour, double aspect) {
    if (!finite({x, y, radius, aspect}) || radius < 0 || radius > largestRadius) return;
    aspect = std::fabs(aspect);
    double rx = radius, ry = radius;
    if (aspect < 1)
        ry = radius * aspect;
    else if (aspect > 1)
        rx = radius / aspect;
    const long long cx = std::llround(x), cy = std::llround(y);
    const uint8_t c = colourIndex(colour);
    ellipseOutline(std::llround(rx), std::llround(ry),
                   [&](long long dx, long long dy) { setPixel(cx + dx, cy + dy, c); });
    markChanged();
}

void drawArc(double x, double y, double radius, int colour, double start, double end) {
    if (!finite({x, y, radius, start, end}) || radius > largestRadius) return;
    PixelPoint first, last;
    arc(x, y, radius, colourIndex(colour), start, end, first, last);
    markChanged();
}

void drawSector(double x, double y, double radius, int colour, double start, double end) {
    if (!finite({x, y, radius, start, end}) || radius < 0 || radius > largestRadius) return;
    const uint8_t c = colourIndex(colour);
    PixelPoint first, last;
    arc(x, y, radius, c, start, end, first, last);
    const long long cx = std::llround(x), cy = std::llround(y);
    bresenham(cx, cy, first.x, first.y, c);
    bresenham(cx, cy, last.x, last.y, c);
    markChanged();
}

void plotPoint(double x, double y, int colour) {
    if (!finite({x, y}) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9) return;
    setPixel(std::llround(x), std::llround(y), colourIndex(colour));
    markChanged();
}
void plotPoint(double x, double y) {
    plotPoint(x, y, 0);
}

// Scanline fill of the 4-connected region of pixels not in the border colour around the seed. The region is
// found by marks, not by colours, so painting in the border colour (filled discs) or over the paint colour
// still ends.
void floodFill(double x, double y, int paintColour, int borderColour) {
    if (!finite({x, y}) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9) return;
    const long long sx = std::llround(x), sy = std::llround(y);
    if (sx < 0 || sy < 0 || sx >= graphicsWidth || sy >= graphicsHeight) return;
    auto& px = framebuffer().pixels;
    const uint8_t paint = colourIndex(paintColour), border = colourIndex(borderColour);
    if (px[static_cast<size_t>(sy * graphicsWidth + sx)] == border) return;
    uint32_t stamp = 0;
    auto& marks = fillMarks(stamp);
    auto open = [&](int cx, int cy) {
        const size_t i = static_cast<size_t>(cy) * graphicsWidth + static_cast<size_t>(cx);
        return marks[i] != stamp && px[i] != border;
    };
    std::vector<std::pair<int, int>> seeds{{static_cast<int>(sx), static_cast<int>(sy)}};
    while (!seeds.empty()) {
        auto [cx, cy] = seeds.back();
        seeds.pop_back();
        if (!open(cx, cy)) continue;
        int left = cx, right = cx;
        while (left > 0 && open(left - 1, cy))
            --left;
        while (right < graphicsWidth - 1 && open(right + 1, cy))
            ++right;
        for (int i = left; i <= right; ++i) {
            const size_t at = static_cast<size_t>(cy) * graphicsWidth + static_cast<size_t>(i);
            marks[at] = stamp;
            px[at] = paint;
        }
        for (int ny : {cy - 1, cy + 1}) {
            if (ny < 0 || ny >= graphicsHeight) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool o = open(i, ny);
                if (o && !inRun) seeds.emplace_back(i, ny);
                inRun = o;
            }
        }
    }
    markChanged();
}

void drawTextCell(int row, int column, unsigned char ch, int fg, int bg) {
    if (row < 1 || row > graphicsTextRows || column < 1 || column > graphicsWidth / 8) return;
    const auto& glyph = glyphBitmap(ch);
    const uint8_t f = colourIndex(fg), b = colourIndex(bg);
    const int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    auto& px = framebuffer().pixels;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c)
            px[static_cast<size_t>((y0 + r) * graphicsWidth + x0 + c)] = (glyph[r] & (0x80 >> c)) ? f : b;
    framebuffer().text[static_cast<size_t>((row - 1) * graphicsTextColumns + column - 1)] =
        GraphicsTextCell{ch, f, b};
    markChanged();
}

std::string graphicsTextRow(const Framebuffer& fb, int row) {
    std::string out(graphicsTextColumns, ' ');
    if (row < 1 || row > graphicsTextRows) return out;
    for (int c = 1; c <= graphicsTextColumns; ++c)
        if (fb.textAt(row, c).ch != 0) out[c - 1] = static_cast<char>(fb.textAt(row, c).ch);
    return out;
}
