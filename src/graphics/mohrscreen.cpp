/*
 * Paints the Mohr diagram in stages and keeps it up until a key other than Ctrl+S. The geometry
 * comes ready in pixels from mohrFrame; drawMohrFrame draws it and hands the frame back, and that
 * same frame then places the fracture discs. showMohrDiagram counts the categories, plots the
 * points, adds the legend and waits. Beside this it keeps a copy of the data whose weights mark
 * the points plotted, which the installed hook receives on Ctrl+S.
 */
#include "graphics/mohrscreen.h"

#include <algorithm>
#include <functional>

#include "geometry/common.h"
#include "graphics/stereogramscreen.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/settings.h"

namespace {

void text(int row, int column, const std::string& t) {
    locate(row, column);
    print(t);
}

// Fills the pixels within the radius of the centre: radius 3 tests offsets -3 to 3 and keeps the
// 29 whose dx * dx + dy * dy is at most 9.
void disc(double x, double y, int radius, int colour) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius) plotPoint(x + dx, y + dy, colour);
}

const double pi = 3.141592654;

MohrFigureHook figureHook = nullptr;

} // namespace

int mohrColour(int category) {
    static const int colours[5] = {14, 13, 12, 11, 10};
    return category >= 1 && category <= 4 ? colours[category] : 14;
}

MohrFrame drawMohrFrame(const std::string& title, float C, float S1, float S2, float S3, float phi) {
    MohrFrame f = mohrFrame(C, S1, S2, S3, phi);
    // With S1 = 0 the graphics screen is never opened, so the caller must return without
    // leaveGraphics. The exit on !f.drawn further down differs: there the screen is open and the
    // texts stand.
    if (S1 == 0) return f;
    enterGraphics();
    setColor(15, 0);
    text(1, 3, (shared().dataDirectory + ":  " + title).substr(0, 77));
    text(2, 61, "Ratios     R =" + numberItem(f.R));
    text(3, 61, cp437("           φ =") + numberItem(f.ratio));
    text(4, 61, "Cohesion     =" + numberItem(C));
    text(5, 61, "In. Friction =" + numberItem(phi));
    if (!f.drawn) return f;
    const double x0 = f.x0, y0 = f.y0;
    drawLine(x0, y0 + 5, x0, y0 - 325, 15);
    drawLine(x0, y0 - 325, x0 - 10, y0 - 310, 15);
    drawLine(x0, y0 - 325, x0 + 10, y0 - 310, 15);
    drawLine(x0 - 40, y0, x0 + 580, y0, 15);
    drawLine(x0 + 580, y0, x0 + 575, y0 + 5, 15);
    drawLine(x0 + 580, y0, x0 + 575, y0 - 5, 15);
    for (int x = 50; x <= 600; x += 50)
        drawLine(x, y0, x, y0 + 3, 15);
    for (int j = 1; j <= 6; ++j)
        drawLine(x0 - 5, y0 - 50 * j, x0, y0 - 50 * j, 15);
    bool negative = S3 < 0;
    text(28, 74, cp437(negative ? "   σ" : "σ"));
    text(6, 3, negative ? "   t" : "t");
    for (const MohrLabel& l : mohrAxisLabels(f))
        text(l.row, l.column, l.text);
    for (const MohrCircle& c : f.circles)
        if (c.pixelRadius > 0) drawArc(c.pixelX, y0, c.pixelRadius, 15, 0, pi);
    if (f.frictionLine) {
        drawLine(f.lineX1, f.lineY1, f.lineX2, f.lineY2, 15);
        // The fill spreads until it meets colour 15, so the axes, circles and Coulomb line that
        // bound it must be drawn first.
        if (f.fillArea) floodFill(f.fillX, f.fillY, 1, 15);
        drawBox(90, 80, 150, 110, 15);
        floodFill(100, 90, 1, 15);
        text(6, 21, "Area of fault");
        text(7, 21, "activation");
    }
    return f;
}

void plotMohrPoint(const MohrFrame& f, float sigmaN, float tau, int colour) {
    double x = 0, y = 0;
    if (mohrPoint(f, sigmaN, tau, x, y)) disc(x, y, 3, colour);
}

void setMohrFigureHook(MohrFigureHook hook) {
    figureHook = hook;
}

void showMohrDiagram(const std::string& title, const MohrData& data, float C, float phi, float S1, float S2,
                     float S3, int choice, const std::array<bool, 5>& shown, const StereogramTensor* tensor) {
    MohrFrame f = drawMohrFrame(title, C, S1, S2, S3, phi);
    if (S1 == 0) return;
    int nw = 0, largest = 0;
    std::array<int, 5> counts{};
    for (int i = 1; i <= data.n; ++i) {
        if (data.weights[i] == 0) continue;
        ++nw;
        int c = data.categories[i];
        // A category outside 0-4 still counts in nw but in no category; category 0 is counted,
        // though the legend lists only 1 to 4.
        if (c >= 0 && c <= 4) {
            ++counts[c];
            largest = std::max(largest, c);
        }
    }
    MohrData plotted = data;
    plotted.weights.assign(static_cast<size_t>(data.n) + 1, 0);
    // The scale is undefined without a drawn frame: the texts stay, no points.
    if (f.drawn && choice != 27) {
        // Choice 2 makes one pass per category up to the largest found, so higher categories lie
        // on top of lower ones; the other choices draw once, in data order.
        for (int pass = 0; pass <= (choice == 2 ? largest : 0); ++pass)
            for (int i = 1; i <= data.n; ++i) {
                if (data.weights[i] == 0) continue;
                int c = data.categories[i];
                if (choice == 2 && (c != pass || c < 0 || c > 4 || !shown[c])) continue;
                plotMohrPoint(f, data.sigmaN[i], data.tau[i], choice == 1 ? 14 : mohrColour(c));
                double x, y;
                // Only a datum that got a disc regains its weight: mohrPoint refuses a fracture
                // with both stresses 0.
                if (mohrPoint(f, data.sigmaN[i], data.tau[i], x, y)) plotted.weights[i] = data.weights[i];
            }
    }
    setColor(15, 0);
    text(7, 61, "Fractures   N data");
    text(8, 61, "------------------");
    if (choice == 1) {
        text(9, 65, "All " + numberItem(static_cast<float>(nw)));
        disc(500, 134, 5, 14);
    } else {
        const char* labels[] = {"Conjugated  ", "Reactivated ", "Unactivated ", "Incompatible"};
        for (int j = 1; j <= 4; ++j)
            text(8 + j, 61, labels[j - 1] + numberItem(static_cast<float>(counts[j])));
        // The discs share the rows of the labels, 16 pixels apart: category 1 sits at y = 134
        // beside text row 9.
        for (int j = 1; j <= largest; ++j)
            if (choice != 2 || shown[j]) disc(450, 118 + 16 * j, 5, mohrColour(j));
    }
    refreshScreen();
    // Without a frame there is no diagram to write.
    auto write = [&] { return figureHook(plotted, C, phi, S1, S2, S3, tensor); };
    waitKeyWritingFigure(figureHook && f.drawn ? std::function<std::string()>(write)
                                               : std::function<std::string()>());
    leaveGraphics();
}
