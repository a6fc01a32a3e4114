/*
 * Turns a data set into circular histograms on the graphics screen. showRoseDiagrams asks for
 * weighting, rose type and data selection, then sorts the chosen data into a list of planes and a
 * list of lines. twoRoses or fourRoses lays out one screen from those lists: rose gets the class
 * percentages and drawRose paints them. The same lists give the values passed to the Ctrl+S hook,
 * so the figure counts the data seen on screen. The layout functions open the graphics screen and
 * leave it again.
 */
#include "graphics/rosescreen.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "geometry/common.h"
#include "graphics/classcount.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "ui/menubox.h"

namespace {
constexpr double degree = 3.141592654 / 180;

void printAt(int row, int column, const std::string& text) {
    locate(row, column);
    print(text);
}

// The plane or the line list of the chosen data: first/second angle and weight, 1-based.
struct RoseList {
    // Element 0 is a filler that keeps the lists 1-based, so an empty list has size 1 and count()
    // 0; add keeps the three vectors equally long.
    std::vector<float> first{0}, second{0}, weight{0};
    int count() const { return static_cast<int>(first.size()) - 1; }
    void add(float a, float b, float w) {
        first.push_back(a);
        second.push_back(b);
        weight.push_back(w);
    }
};

std::string menuKey(const std::vector<std::string>& lines, int top, int left, int width) {
    const int items = static_cast<int>(lines.size()) - 1;
    return menuBox(
               {.colours = {3, 0}, .place = {top, left, items, width}, .lines = lines, .itemCount = items})
        .chosenText;
}

RoseFigureHook figureHook = nullptr;

// What the figure of Ctrl+S says of where the roses come from.
struct RoseSource {
    const StereogramTensor* tensor = nullptr;
    bool computedShears = false;
};

RoseShown shownRose(RoseKind kind, const RoseList& list) {
    RoseShown r;
    r.kind = kind;
    r.values = roseValues(kind, list.first, list.second);
    r.weights = list.weight;
    return r;
}

// Until a key other than Ctrl+S, which writes the figure of the roses shown.
void waitOnRoses(const std::vector<RoseShown>& roses, const RoseSource& source) {
    auto write = [&] { return figureHook(roses, source.tensor, source.computedShears); };
    // Without a hook an empty function goes in, and Ctrl+S then beeps instead of calling a null
    // pointer.
    waitKeyWritingFigure(figureHook ? std::function<std::string()>(write) : std::function<std::string()>());
}

void rose(RoseKind kind, const RoseList& list, int x0, int y0, float R, int sectorColour) {
    // Dip and plunge run from 0 to 90 degrees, 18 classes of 5; directions go round the circle, 36
    // classes of 10.
    const bool quarter = kind == RoseKind::dipAngle || kind == RoseKind::plunge;
    const std::vector<float> p = rosePercentages(kind, list.first, list.second, list.weight);
    drawRose(x0, y0, R, quarter ? 18 : 36, quarter ? 5 : 10, p, quarter ? "P" : "S", 1, sectorColour);
}

void twoRoses(const std::string& title1, const std::string& title2, const std::string& weighting, bool planes,
              RoseKind second, const RoseList& list, const RoseSource& source) {
    enterGraphics();
    setColor(15, 0);
    printAt(1, 8, (planes ? "Rose diagram of planes : " : "Rose diagram of lines  : ") + title1);
    printAt(2, 70, "weight: " + weighting);
    printAt(4, 8, title2.substr(0, 60) + "  n =" + numberItem(static_cast<float>(list.count())));
    printAt(6, 8, std::string("Rose of ") + (planes ? "Dip angle" : "Plunge angle"));
    printAt(10, 36, cp437("0°"));
    printAt(26, 3, cp437("90°"));
    // The arc ends at x = 20 + 230 = 250 and y = 147 + 230 = 377. The texts 0° and 90° stand at
    // fixed rows and columns near these ends, so moving the rose means moving them too.
    rose(planes ? RoseKind::dipAngle : RoseKind::plunge, list, 20, 147, 230, 14);
    const char* name = second == RoseKind::strike
                           ? "Strike direction"
                           : (second == RoseKind::dipDirection ? "Dip direction" : "Azimuth");
    setColor(15, 0);
    printAt(6, 47, std::string("Rose of ") + name);
    printAt(8, 58, cp437("0°"));
    printAt(18, 77, cp437("90°"));
    printAt(18, 36, cp437("270°"));
    printAt(28, 57, cp437("180°"));
    rose(second, list, 460, 280, 130, 14);
    // The kinds must match the roses drawn above, in the same order, because the hook learns what
    // is on the screen from this list.
    waitOnRoses({shownRose(planes ? RoseKind::dipAngle : RoseKind::plunge, list), shownRose(second, list)},
                source);
    leaveGraphics();
}

void fourRoses(const std::string& title1, const std::string& title2, const std::string& weighting,
               const RoseList& planes, const RoseList& lines, const RoseSource& source) {
    enterGraphics();
    setColor(15, 0);
    printAt(1, 6, (title1 + ": " + title2).substr(0, 73));
    printAt(2, 70, "weight: " + weighting);
    printAt(3, 10, "  dip                  " + numberItem(static_cast<float>(planes.count())) + "planes");
    printAt(5, 31, cp437("0°"));
    printAt(3, 58, "N     strike");
    rose(RoseKind::dipAngle, planes, 50, 65, 170, 11);
    rose(RoseKind::strike, planes, 460, 150, 90, 11);
    setColor(15, 0);
    printAt(17, 10, "plunge                " + numberItem(static_cast<float>(lines.count())) + "lines");
    printAt(19, 31, cp437("0°"));
    printAt(17, 58, "N     azimuth");
    rose(RoseKind::plunge, lines, 50, 285, 170, 11);
    rose(RoseKind::azimuth, lines, 460, 375, 90, 11);
    waitOnRoses({shownRose(RoseKind::dipAngle, planes), shownRose(RoseKind::strike, planes),
                 shownRose(RoseKind::plunge, lines), shownRose(RoseKind::azimuth, lines)},
                source);
    leaveGraphics();
}
} // namespace

void setRoseFigureHook(RoseFigureHook hook) {
    figureHook = hook;
}

void drawRose(int x0, int y0, float R, int k, float width, const std::vector<float>& percentages,
              const std::string& style, int backgroundColour, int sectorColour) {
    float maxP = 0;
    maxOfRange(percentages, 1, std::min(k, static_cast<int>(percentages.size()) - 1), maxP);
    // R = 130 and a largest class of 26% give 5 pixels per percent, so a class of 10% gets a
    // radius of 50. With no positive class the scale is 1, which avoids a division by 0.
    const double scale = maxP > 0 ? R / maxP : 1;
    const bool quarter = style == "P";
    if (quarter) {
        drawArc(x0, y0, R, 15, 270 * degree, 360 * degree);
        drawLine(x0, y0, x0, y0 + R, 15);
        drawLine(x0, y0, x0, y0 + 1.05 * R, 15);
        drawLine(x0, y0, x0 + 1.05 * R, y0, 15);
        // The seed lies 10 pixels inside both straight edges. The fill stops at colour 15, so the
        // arc and the edges must already close the quarter.
        floodFill(x0 + 10, y0 + 10, backgroundColour, 15);
    } else {
        drawCircle(x0, y0, R, 15);
        drawLine(x0, y0 - 1.1 * R, x0, y0 - R, 15);
        drawLine(x0, y0 + 1.1 * R, x0, y0 + R, 15);
        drawLine(x0 - 1.1 * R, y0, x0 - R, y0, 15);
        drawLine(x0 + 1.1 * R, y0, x0 + R, y0, 15);
        floodFill(x0, y0, backgroundColour, 15);
    }
    for (int a = quarter ? 270 : 0; a <= (quarter ? 360 : 350); a += 10) {
        const double c = std::cos(a * degree), s = std::sin(a * degree);
        drawLine(x0 + R * c, y0 - R * s, x0 + 1.05 * R * c, y0 - 1.05 * R * s, 15);
    }
    for (int j = 1; j <= k && j < static_cast<int>(percentages.size()); ++j) {
        // A is the far edge of class j, clockwise from north; the extra 90 makes the quarter rose
        // start at the right. Full rose, width 10, j = 1: A = 10, so the sector runs from 80 to
        // 90. Quarter rose, width 5, j = 1: A = 95, so it runs from 355 to 0.
        double A = j * width;
        if (quarter) A += 90;
        // fmod keeps the sign of its first operand, so whole turns are added first: 90 - 360 =
        // -270 becomes 1170 and then 90.
        const double start = std::fmod(90 - A + 360 * 4, 360.0), end = std::fmod(start + width, 360.0);
        const double r = percentages[j] * scale;
        if (!std::isfinite(r) || r < 0) continue;
        drawSector(x0, y0, r, sectorColour, start * degree, end * degree);
        // The fill needs a seed clear of the sector's outline, and a short sector is too narrow
        // for one, so it stays an outline. For width 10 and r = 100 the seed is 90 pixels out,
        // where the sector is about 16 pixels wide. Widths other than 10, 5 and 2.5 are never
        // filled.
        const bool large = (width == 10 && r > 10) || (width == 5 && (R >= 100 ? r > 25 : r > 35)) ||
                           (width == 2.5f && (R >= 100 ? r > 60 : r > 80));
        if (large) {
            const double m = (90 - A + width / 2) * degree, d = std::floor(0.9 * r);
            floodFill(x0 + d * std::cos(m), y0 - d * std::sin(m), sectorColour, sectorColour);
        }
    }
}

void showRoseDiagrams(const std::string& title1, const std::string& title2, const StereogramData& data, int n,
                      std::string& weighting, const StereogramTensor* tensor, bool computedShears) {
    if (n <= 0) {
        beep();
        return;
    }
    const std::string answer = weightingQuestion();
    if (answer.empty()) return;
    // Stored before the rose menu, so the caller gets the answer even if the user then exits; an
    // empty answer leaves the caller's text as it was.
    weighting = answer;
    const std::string kind =
        menuKey({" Rose diagrams ", "  <A>: All together              ", "  <P>: Roses of fracture planes  ",
                 "  <S>: Roses of slickenlines     ", "  <X>: Exit                      "},
                8, 22, 36);
    if (kind != "A" && kind != "P" && kind != "S") return;

    std::vector<int> counts;
    std::vector<bool> shown;
    // Entering selectData with choice 4 brings up its menu without the colour item; these roses do
    // not colour by index.
    int selected = 0, maxIndex = 0, choice = 4;
    selectData(n, data.weight, data.index, counts, shown, selected, maxIndex, choice);
    if (choice != 1 && choice != 2) return;

    const RoseSource source{tensor, computedShears};
    RoseList planes, lines;
    auto take = [&](int i) {
        const float w = valueAt(data.weight, i);
        const float dip = valueAt(data.planeDip, i), dd = valueAt(data.planeDipDirection, i);
        const float pl = valueAt(data.linePlunge, i), az = valueAt(data.lineAzimuth, i);
        // Both angles 0 counts as not given, so a datum can go into one list, both or neither; a
        // horizontal plane entered as 0/0 is left out as well.
        if (!(dip == 0 && dd == 0)) planes.add(dip, dd, w);
        if (!(pl == 0 && az == 0)) lines.add(pl, az, w);
    };
    if (choice == 1) {
        for (int i = 1; i <= n; ++i)
            if (valueAt(data.weight, i) != 0) take(i);
    } else {
        for (int index = 0; index <= maxIndex; ++index) {
            if (!shown[index]) continue;
            for (int i = 1; i <= n; ++i)
                if (valueAt(data.index, i) == index && valueAt(data.weight, i) != 0) take(i);
        }
    }

    if (kind == "A") {
        fourRoses(title1, title2, weighting, planes, lines, source);
        return;
    }
    if (kind == "P") {
        if (planes.count() == 0) return;
        const std::string type = menuKey({" Selection of rose type ", "  <A>: Dip & Strike of planes    ",
                                          "  <B>: Dip & Direction of planes "},
                                         10, 22, 36);
        if (type != "A" && type != "B") return;
        twoRoses(title1, title2, weighting, true, type == "A" ? RoseKind::strike : RoseKind::dipDirection,
                 planes, source);
    } else {
        if (lines.count() == 0) return;
        twoRoses(title1, title2, weighting, false, RoseKind::azimuth, lines, source);
    }
    restoreScreen("Picture.pic");
}
