/*
 * Runs the stereogram screen from the questions to the last key. showStereogram gathers the
 * answers of selectData and choosePlottingMode in a Picture, and drawPicture paints the whole
 * screen from that record. The key loop changes only the contour state and paints again, while
 * Ctrl+S hands a filtered copy of the data to the installed hook. Projection and hemisphere are
 * read from the shared settings at drawing time. Data selection, the weighting question and the
 * Ctrl+S wait also serve the rose screen.
 */
#include "graphics/stereogramscreen.h"

#include <algorithm>
#include <cmath>

#include "data/faultdata.h"
#include "data/notations.h"
#include "geometry/common.h"
#include "graphics/histogramscreen.h"
#include "graphics/kamb.h"
#include "graphics/projection.h"
#include "graphics/stereoplot.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/regime.h"
#include "ui/keywait.h"
#include "ui/menubox.h"

namespace {
constexpr int netX = 410, netY = 252;

void printAt(int row, int column, const std::string& text) {
    locate(row, column);
    print(text);
}

// What the K key shows: nothing, the density of the poles of the planes, or that of the lines.
enum class Contours { none, poles, lines };

// The state of one stereogram, filled by showStereogram and only read while drawing. data points
// to the caller's records and is not owned, so they must outlive the picture. choice 1 draws in
// one colour, 2 only the chosen indexes, 3 colours by index. counts and shown are filled for
// choices 2 and 3; with choice 1 they stay empty.
struct Picture {
    std::string title;
    const StereogramData* data = nullptr;
    int n = 0, nw = 0, choice = 1, maxIndex = -1, selectedCount = 0, plottingType = 0;
    std::vector<int> counts;
    std::vector<bool> shown;
    std::string mode;
    float R = 160;
    StereogramTensor tensor;
    int stressChoice = 3;
    std::string weighting, rank;
};

// Weight 0 hides a datum under any choice; the index matters only for choice 2. The bounds test
// comes first because a negative or too large index would read outside shown.
bool isShown(const Picture& p, int i) {
    if (valueAt(p.data->weight, i) == 0) return false;
    if (p.choice != 2) return true;
    const int index = valueAt(p.data->index, i);
    return index >= 0 && index < static_cast<int>(p.shown.size()) && p.shown[index];
}

// Computes the density of the shown poles or lines on a coarse grid, sorts the pixels of the net
// into bands and plots those where the band changes. The captions are printed even when no axis
// was found.
void drawContours(const Picture& p, Contours contours) {
    const NetView view = netViewOf(shared().projection, shared().hemisphere);
    std::vector<Axis3> axes;
    for (int i = 1; i <= p.n; ++i) {
        if (!isShown(p, i)) continue;
        if (contours == Contours::poles) {
            const float dip = valueAt(p.data->planeDip, i), dd = valueAt(p.data->planeDipDirection, i);
            if (dip == 0 && dd == 0) continue;
            // The pole stands 90 degrees from the plane's dip line: dip 30 towards 90 gives a pole
            // plunging 60 towards 270.
            axes.push_back(axisOfLine(90 - dip, dd + 180));
        } else {
            const float pl = valueAt(p.data->linePlunge, i), az = valueAt(p.data->lineAzimuth, i);
            if (pl == 0 && az == 0) continue;
            axes.push_back(axisOfLine(pl, az));
        }
    }
    static const int levelColours[] = {9, 10, 12, 13, 11};
    if (!axes.empty()) {
        const KambGrid grid = kambGrid(axes, netX, netY, p.R, view, 4);
        const int r = static_cast<int>(p.R);
        // One cell per pixel offset -r to r in both directions, with a spare row and column; for R
        // = 160 the side is 322. A cell left at -1 has no density and takes no part in a contour.
        std::vector<int> bands(static_cast<size_t>(2 * r + 2) * (2 * r + 2), -1);
        auto band = [&](int x, int y) -> int& {
            return bands[static_cast<size_t>(y - netY + r) * (2 * r + 2) + (x - netX + r)];
        };
        for (int y = netY - r; y <= netY + r; ++y)
            for (int x = netX - r; x <= netX + r; ++x) {
                const double dx = x - netX, dy = y - netY;
                // Stops one pixel short of R so that no contour is drawn over the rim of the net.
                if (dx * dx + dy * dy > (p.R - 1) * (p.R - 1)) continue;
                const double s = grid.at(x, y);
                if (std::isfinite(s)) band(x, y) = kambBand(s);
            }
        // A contour runs where the band changes between a pixel and its right or lower neighbour.
        for (int y = netY - r; y < netY + r; ++y)
            for (int x = netX - r; x < netX + r; ++x) {
                const int b = band(x, y);
                if (b < 0) continue;
                const int right = band(x + 1, y), below = band(x, y + 1);
                // top becomes the higher of the two bands, so the line stands for the level 2 *
                // top sigma: between bands 1 and 2 top is 2, the 4 sigma line, in colour 10. Bands
                // from 5 up share the last colour.
                int top = -1;
                if (right >= 0 && right != b) top = std::max(b, right);
                if (below >= 0 && below != b) top = std::max(top, std::max(b, below));
                if (top >= 1) plotPoint(x, y, levelColours[std::min(top, 5) - 1]);
            }
    }
    setColor(15, 0);
    printAt(27, 62, contours == Contours::poles ? "Kamb: poles" : "Kamb: lines");
    printAt(28, 62, "2,4,6.. sigma (K)");
    printAt(29, 62, "n=" + numberItem(static_cast<float>(axes.size())));
}

bool withTensorOf(const Picture& p) {
    return p.stressChoice == 1 || p.stressChoice == 2;
}

// Later steps paint over earlier ones, so the order matters: data first, contours over them, the
// axes on top. It opens the graphics screen but does not leave it; showStereogram does that after
// the key loop.
void drawPicture(const Picture& p, Contours contours) {
    const StereogramData& d = *p.data;
    enterGraphics();
    setColor(15, 0);
    printAt(2, 27, p.title.substr(0, 54));
    const Settings& s = shared();
    printAt(4, 73, s.projection.substr(0, 1) + " " + s.hemisphere);
    drawNet(netX, netY, p.R, 0);
    if (p.weighting == "Y") printAt(3, 73, "Weighed");

    int drawn = 0;
    auto draw = [&](int i, int colour) {
        printAt(5, 74, "n=" + numberItem(static_cast<float>(i)));
        plotDatum(valueAt(d.planeDip, i), valueAt(d.planeDipDirection, i), valueAt(d.linePlunge, i),
                  valueAt(d.lineAzimuth, i), valueAt(d.typeCode, i), netX, netY, p.R, colour, p.plottingType);
        ++drawn;
    };
    if (p.choice == 2) {
        for (int index = 0; index <= p.maxIndex; ++index) {
            if (!p.shown[index]) continue;
            for (int i = 1; i <= p.n; ++i)
                if (valueAt(d.index, i) == index && valueAt(d.weight, i) != 0) draw(i, indexColour(index));
        }
    } else {
        for (int i = 1; i <= p.n; ++i)
            if (valueAt(d.weight, i) != 0) draw(i, p.choice == 3 ? indexColour(valueAt(d.index, i)) : 14);
    }
    printAt(5, 73, "nt=   ");
    printAt(5, 76, numberItem(static_cast<float>(drawn)));

    if (contours != Contours::none) drawContours(p, contours);

    // each index's own axes over its data, in its colour (in one colour the indexes could not be told apart)
    for (const StereogramData::IndexAxes& a : d.indexAxes) {
        const bool shownIndex =
            p.choice != 2 || (a.index >= 0 && a.index < static_cast<int>(p.shown.size()) && p.shown[a.index]);
        if (!shownIndex) continue;
        const int colour = p.choice == 1 ? 14 : indexColour(a.index);
        for (int k = 0; k < 3; ++k) {
            // Symbol 30 in colour 0 goes down first and the axis's own symbol over it, 7 for S1, 8
            // for S2 and 9 for S3; the other order would paint over the symbol.
            plotAxisSymbol("L", netX, netY, p.R, a.axis[k].plunge, a.axis[k].azimuth, 30, 0);
            plotAxisSymbol("L", netX, netY, p.R, a.axis[k].plunge, a.axis[k].azimuth, 7 + k, colour);
        }
    }
    if (!d.indexAxes.empty() && !withTensorOf(p)) {
        setColor(15, 0);
        printAt(12, 1, "    S1");
        printAt(13, 1, "    S2");
        printAt(14, 1, "    S3");
        // A line of plunge 90 projects onto the centre of its net, so the given pixel is where the
        // symbol lands; the steps of 16 pixels match the text rows.
        plotAxisSymbol("L", 15, 182, p.R, 90, 0, 7, 15);
        plotAxisSymbol("L", 15, 198, p.R, 90, 0, 8, 15);
        plotAxisSymbol("L", 15, 214, p.R, 90, 0, 9, 15);
    }

    const bool withTensor = withTensorOf(p);
    StressRegime regime;
    if (withTensor) {
        const StereogramTensor& t = p.tensor;
        const AxisOrientation axes[3] = {t.s1, t.s2, t.s3};
        if (t.confidence.present) {
            drawAxisConfidence(netX, netY, p.R, t.confidence);
            setColor(15, 0);
            printAt(26, 2, "95% cones of S1 S2 S3");
        }
        for (int k = 0; k < 3; ++k) {
            plotAxisSymbol("L", netX, netY, p.R, axes[k].plunge, axes[k].azimuth, 30, 0);
            plotAxisSymbol("L", netX, netY, p.R, axes[k].plunge, axes[k].azimuth, 7 + k, 15);
        }
        regime = stressRegime(t.s1.plunge, t.s2.plunge, t.s3.plunge, t.R);
        // The returned value is an input of the inset, so this call has to come first.
        const float vertical =
            drawHorizontalStresses(netX, netY, p.R, t.s1.azimuth, t.s2.azimuth, t.s3.azimuth, regime.symbolS1,
                                   regime.symbolS2, regime.symbolS3, 10, regime.regimeIndex);
        drawStressInset(120, 93, 70, t.s1.azimuth, t.s2.azimuth, t.s3.azimuth, regime.symbolS1,
                        regime.symbolS2, regime.symbolS3, regime.regimeIndex, vertical);
    }

    // It stays 0 without a legend, and the regime text then goes to row 17. k below advances only
    // for a printed index, so hidden or empty ones leave no gap: indexes 0 and 3 take rows 19 and
    // 20, legendEnd is 22 and the regime goes to row 23.
    int legendEnd = 0; // the last text row of the index legend
    if (p.n > 0 && (p.stressChoice == 2 || p.stressChoice == 3)) {
        setColor(15, 0);
        if (p.choice == 1) {
            printAt(17, 2, "  Index   N data");
            printAt(18, 1, " ------------------");
            printAt(19, 8, "All " + numberItem(static_cast<float>(p.nw)));
            plotAxisSymbol("L", 23, 294, p.R, 90, 0, 1, 14);
            legendEnd = 19;
        } else {
            printAt(17, 2, "   Index   N data");
            printAt(18, 1, "------------------");
            int k = 0;
            for (int index = 0; index <= p.maxIndex; ++index) {
                if (!p.shown[index] || p.counts[index] <= 0) continue;
                printAt(19 + k, 6, numberItem(static_cast<float>(index)));
                printAt(19 + k, 11, numberItem(static_cast<float>(p.counts[index])));
                plotAxisSymbol("L", 23, 294 + 16 * k, p.R, 90, 0, 1, indexColour(index));
                ++k;
            }
            printAt(19 + k, 1, "------------------");
            if (p.choice == 2)
                printAt(20 + k, 9,
                        numberItem(static_cast<float>(p.selectedCount)) + " of" +
                            numberItem(static_cast<float>(p.nw)));
            else
                printAt(20 + k, 11, numberItem(static_cast<float>(p.nw)));
            legendEnd = 20 + k;
        }
    }

    if (withTensor) {
        const StereogramTensor& t = p.tensor;
        const float mode = s.outputMode;
        setColor(15, 0);
        printAt(12, 1, "    S1: " + formatOrientation(0, 0, t.s1.plunge, t.s1.azimuth, mode, 2));
        printAt(13, 1, "    S2: " + formatOrientation(0, 0, t.s2.plunge, t.s2.azimuth, mode, 2));
        printAt(14, 1, "    S3: " + formatOrientation(0, 0, t.s3.plunge, t.s3.azimuth, mode, 2));
        printAt(15, 1,
                cp437(" R, a°:") + numberItem(roundTo(t.R, 2)) + numberItem(roundTo(t.meanDeviation, 2)));
        printAt(16, 1, " Rank : " + p.rank);
        // Beside the rank the regime would run into the net (from column 32): it goes below the legend when
        // there is one.
        printAt(std::min(legendEnd == 0 ? 17 : legendEnd + 1, graphicsTextRows), 2, regime.regimeText);
        plotAxisSymbol("L", 15, 182, p.R, 90, 0, 7, 15);
        plotAxisSymbol("L", 15, 198, p.R, 90, 0, 8, 15);
        plotAxisSymbol("L", 15, 214, p.R, 90, 0, 9, 15);
    }

    if (p.stressChoice == 1 && p.n > 0) {
        std::vector<float> values(1), weights(1);
        for (int i = 1; i <= p.n; ++i) {
            if (valueAt(d.dataType, i) == 4) continue;
            // Only a selection needs this test: under the other choices a datum that is not shown
            // has weight 0 and adds nothing to the weighted distribution.
            if (p.choice == 2 && !isShown(p, i)) continue;
            values.push_back(valueAt(d.alpha, i));
            weights.push_back(valueAt(d.weight, i));
        }
        drawHistogram(static_cast<int>(values.size()) - 1, values, weights, 1);
    }
}
} // namespace

int indexColour(int index) {
    static const int colours[10] = {15, 10, 9, 13, 12, 11, 14, 1, 4, 5};
    return index >= 0 && index <= 9 ? colours[index] : 15;
}

// choice carries two things: on entry 4 asks for the menu without the colour item, on return it
// holds the key code of the answer. selectedCount is set for 1, 2 and 3; counts, shown and
// maxIndex are written only for 2 and 3. Any other result leaves these outputs as they were, so
// callers must test choice first.
void selectData(int n, const std::vector<float>& weights, const std::vector<int>& indexes,
                std::vector<int>& counts, std::vector<bool>& shown, int& selectedCount, int& maxIndex,
                int& choice) {
    std::vector<std::string> lines;
    int top = 7, rows = 3;
    if (choice == 4) {
        lines = {" Data selection ", " <A>: ALL data together         ", " <S>: SELECT indexes            "};
        top = 8;
        rows = 2;
    } else {
        lines = {" Data selection ", " <A>: ALL data in same color    ", " <S>: SELECT indexes            ",
                 " <C>: COLOR in function of index"};
    }
    choice =
        menuBox({.colours = {3, 0}, .place = {top, 16, rows, 34}, .lines = lines, .itemCount = rows}).keyCode;
    if (choice == 2 || choice == 3) {
        // Starting at 0 keeps both vectors at least one element long; negative indexes are not
        // counted. Indexes 0, 2, 2 with weights other than 0 give maxIndex 2 and counts 1, 0, 2.
        maxIndex = 0;
        for (int i = 1; i <= n; ++i)
            maxIndex = std::max(maxIndex, valueAt(indexes, i));
        counts.assign(static_cast<size_t>(maxIndex) + 1, 0);
        shown.assign(static_cast<size_t>(maxIndex) + 1, true);
        for (int i = 1; i <= n; ++i) {
            const int index = valueAt(indexes, i);
            if (valueAt(weights, i) != 0 && index >= 0) ++counts[index];
        }
    }
    if (choice == 2) {
        setColor(0, 3);
        std::string dashes;
        for (int i = 0; i < 80; ++i)
            dashes += cp437("─");
        printClipped(16, 1, dashes, 0, 3);
        printClipped(24, 1, dashes, 0, 3);
        setScrollWindow(17, 23);
        clearScreen();
        selectedCount = 0;
        for (int index = 0; index <= maxIndex; ++index) {
            locate(cursorRow(), 10);
            print("Index" + numberItem(static_cast<float>(index)));
            locate(cursorRow(), 20);
            print("Number of data =" + numberItem(static_cast<float>(counts[index])));
            // An index without weighted data is not asked about; it stays shown and adds 0. For
            // the others only the answer N hides the index.
            if (counts[index] != 0) {
                locate(cursorRow(), 40);
                print("   Display them <Y/N> : (Y) ");
                std::string yes = "Y", no = "N", none3, none4;
                const std::string answer = waitForChoice(yes, no, none3, none4);
                print(answer);
                if (answer == "N") shown[index] = false;
            }
            if (shown[index]) selectedCount += counts[index];
            print("", true);
        }
        resetScrollWindow();
    } else if (choice == 1 || choice == 3) {
        selectedCount = 0;
        for (int i = 1; i <= n; ++i)
            if (valueAt(weights, i) != 0) ++selectedCount;
    }
}

// Returns the letter of the chosen mode, or X when the menu is left by Esc or without a choice;
// showStereogram takes X as the sign to stop.
std::string choosePlottingMode() {
    const std::vector<std::string> lines = {" Plotting mode in stereonet", " <G>: Great circles fault-slip",
                                            " <P>: Poles fault-slip ",     " <L>: Lineation-trend",
                                            " <T>: Tangent-lineation",     " <S>: Small fault-slip net"};
    MenuBoxResult chosen =
        menuBox({.colours = {7, 0}, .place = {9, 20, 5, 33}, .lines = lines, .itemCount = 5});
    if (chosen.escaped() || chosen.chosenText.empty()) return "X";
    return chosen.chosenText;
}

std::string weightingQuestion() {
    const std::vector<std::string> lines = {" data weighting ? ", "        <Y>: Yes          ",
                                            "        <N>: No           "};
    return menuBox({.colours = {3, 0}, .place = {9, 26, 2, 28}, .lines = lines, .itemCount = 2}).chosenText;
}

void waitAndLeaveGraphics() {
    waitKey();
    leaveGraphics();
}

namespace {
StereogramFigureHook figureHook = nullptr;
} // namespace

void setStereogramFigureHook(StereogramFigureHook hook) {
    figureHook = hook;
}

// Ctrl+S does not end the wait: the figure is written, its message shown, and the loop waits
// again. Without a function it beeps. The first other key is returned as it was read, so the
// caller can act on it.
std::string waitKeyWritingFigure(const std::function<std::string()>& write) {
    for (;;) {
        std::string raw = waitKey();
        if (raw != "\x13") return raw; // Ctrl+S
        if (write)
            noteOnBottomRow(write());
        else
            beep();
    }
}

void showStereogram(const std::string& title1, const std::string& title2, const StereogramData& data, int n,
                    const StereogramTensor& tensor, int stressChoice, int lineChoice,
                    const std::string& weighting, const std::string& rank) {
    Picture p;
    p.title = title1 + " " + title2;
    p.data = &data;
    p.n = std::max(0, n);
    p.tensor = tensor;
    p.stressChoice = stressChoice;
    p.weighting = weighting;
    p.rank = rank;
    for (int i = 1; i <= p.n; ++i)
        if (valueAt(data.weight, i) != 0) ++p.nw;
    p.mode = "G";
    if (p.n > 0) {
        // Any value but 4 brings up the three-item menu. The exits below come before the graphics
        // screen is opened, so they need no leaveGraphics.
        p.choice = 0;
        selectData(p.n, data.weight, data.index, p.counts, p.shown, p.selectedCount, p.maxIndex, p.choice);
        if (p.choice != 1 && p.choice != 2 && p.choice != 3) return;
        p.mode = choosePlottingMode();
        if (p.mode == "X") return;
    }
    p.R = p.mode == "S" ? 70 : 160;
    // The base code comes from lineChoice; mode P adds 100 to it, while L and T replace it.
    // lineChoice 1 gives 3 in mode G and 103 in mode P.
    p.plottingType = lineChoice == 1 ? 3 : (lineChoice == 2 ? 2 : 0);
    if (p.n > 0) {
        if (p.mode == "P") p.plottingType += 100;
        if (p.mode == "L") p.plottingType = 200;
        if (p.mode == "T") p.plottingType = 201;
    }
    Contours contours = Contours::none;
    drawPicture(p, contours);
    const bool withTensor = stressChoice == 1 || stressChoice == 2;
    // Works on a copy, so hidden indexes lose their weight only in the figure. contours is
    // captured by reference, so Ctrl+S after a change with K gets the contours then on screen.
    auto write = [&] {
        StereogramData shown = data;
        for (int i = 1; i <= p.n; ++i) {
            const int index = valueAt(data.index, i);
            if (p.choice == 2 && index >= 0 && index < static_cast<int>(p.shown.size()) && !p.shown[index])
                shown.weight[i] = 0;
        }
        StereogramShownView view;
        view.poles = p.mode == "P";
        view.contours = contours == Contours::poles ? 1 : contours == Contours::lines ? 2 : 0;
        return figureHook(shown, p.n, withTensor ? &p.tensor : nullptr, stressChoice == 1 && p.n > 0, view);
    };
    for (;;) {
        const std::string raw = waitKeyWritingFigure(figureHook ? std::function<std::string()>(write)
                                                                : std::function<std::string()>());
        const int key = keyNumberUpper(raw);
        // K steps from none to poles to lines and back to none; any other key ends the screen, and
        // so does K when there are no data.
        if (key != 'K' || p.n == 0) break;
        contours = contours == Contours::none
                       ? Contours::poles
                       : (contours == Contours::poles ? Contours::lines : Contours::none);
        drawPicture(p, contours);
    }
    leaveGraphics();
}

// Keeps the 1-based positions of the list; the data set number becomes the index. alpha stays 0
// and indexAxes empty, so a caller that wants the histogram or the index axes fills them
// afterwards.
StereogramData stereogramDataOf(const FaultDataList& list) {
    StereogramData d;
    d.zeroFor(list.count());
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& f = list[i];
        d.dataType[i] = f.dataType;
        d.planeDip[i] = f.planeDip;
        d.planeDipDirection[i] = f.planeDipDirection;
        d.linePlunge[i] = f.linePlunge;
        d.lineAzimuth[i] = f.lineAzimuth;
        d.typeCode[i] = f.typeCode;
        d.index[i] = f.dataSet;
        d.weight[i] = f.weight;
    }
    return d;
}

// Draws per axis the resampled points and the rim of its cone. The rim is a small circle on the
// sphere: directions at a fixed angle from the centre are computed as vectors, turned into plunge
// and azimuth, and joined pixel to pixel.
void drawAxisConfidence(int cx, int cy, float R, const AxisConfidence& c) {
    const NetView view = netViewOf(shared().projection, shared().hemisphere);
    const int colours[3] = {12, 14, 9};
    for (int k = 0; k < 3; ++k) {
        for (const AxisOrientation& a : c.points[k]) {
            NetPixel px = symbolPixel("L", cx, cy, R, a.plunge, a.azimuth, view);
            plotPoint(px.x, px.y, colours[k]);
        }
        if (c.radius[k] <= 0) continue;
        // The cone's rim: directions at the radius from the centre, each taken downwards.
        const double d2r = 3.14159265358979323846 / 180;
        const double p = c.centre[k].plunge * d2r, az = c.centre[k].azimuth * d2r;
        // Unit vector with x east, y north, z up, so a downward line has negative z: plunge 30
        // towards 90 gives (0.866, 0, -0.5).
        const double axis[3] = {std::sin(az) * std::cos(p), std::cos(az) * std::cos(p), -std::sin(p)};
        double u[3] = {std::cos(az), -std::sin(az), 0}; // horizontal, perpendicular to the centre's azimuth
        // Cross product of axis and u: the three are unit vectors at right angles, even for a
        // vertical centre, because u depends on the azimuth alone.
        const double v[3] = {axis[1] * u[2] - axis[2] * u[1], axis[2] * u[0] - axis[0] * u[2],
                             axis[0] * u[1] - axis[1] * u[0]};
        const double r = c.radius[k] * d2r;
        NetPixel previous{};
        bool previousFlipped = false;
        // Step 72 is 360 degrees and repeats the first direction, which closes the rim.
        for (int step = 0; step <= 72; ++step) {
            const double phi = step * 5 * d2r;
            double d[3];
            for (int i = 0; i < 3; ++i)
                d[i] = std::cos(r) * axis[i] + std::sin(r) * (std::cos(phi) * u[i] + std::sin(phi) * v[i]);
            // A rim direction above the horizontal is replaced by its opposite, which is the same
            // line. Its pixel jumps across the net, so two points are joined only when both were
            // flipped or neither was.
            const bool flipped = d[2] > 0;
            if (flipped)
                for (double& x : d)
                    x = -x;
            const double h = std::hypot(d[0], d[1]);
            float plunge = static_cast<float>(std::atan2(-d[2], h) / d2r);
            float azimuth = static_cast<float>(std::atan2(d[0], d[1]) / d2r);
            // atan2 gives -180 to 180 degrees; a direction due west comes out as -90 and becomes
            // 270.
            if (azimuth < 0) azimuth += 360;
            NetPixel px = symbolPixel("L", cx, cy, R, plunge, azimuth, view);
            if (step > 0 && flipped == previousFlipped)
                drawLine(previous.x, previous.y, px.x, px.y, colours[k]);
            previous = px;
            previousFlipped = flipped;
        }
    }
}
