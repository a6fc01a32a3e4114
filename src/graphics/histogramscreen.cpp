/*
 * Counts the values in classes of 5, scales the bars to the largest class and draws labels, bars
 * and then axes on the current graphics screen. The axes come last so that they lie over the bar
 * outlines. The text colours are read first and put back after the labels.
 */
#include "graphics/histogramscreen.h"

#include <algorithm>

#include "geometry/common.h"
#include "graphics/classcount.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graphics.h"

void drawHistogram(int n, const std::vector<float>& values, const std::vector<float>& weights, int kind) {
    std::vector<float> classes;
    // 36 classes of 5 reach 180; what lies above that is not counted. Classes 14 to 36 are then
    // merged into the thirteenth.
    classCounts(n, values, weights, 36, 5, classes);
    for (int j = 14; j <= 36; ++j)
        classes[13] += classes[j];
    // The scale and the caption follow the largest of the thirteen bars drawn, the merged last class
    // included, so that no bar runs past the axis over the net beside it.
    float M = 0;
    maxOfRange(classes, 1, 13, M);
    if (!(M > 0)) return;
    const float s = 200 / M;
    const int x0 = 36, y0 = 435;

    const int fg = currentForeground(), bg = currentBackground();
    setColor(15, 0);
    locate(29, 5);
    print("0   frequency x weight  " + numberItem(M));
    locate(18, 2);
    print(kind == 1 ? cp437("alpha(°)") : std::string("CD %"));
    locate(20, 2);
    print("60");
    locate(24, 2);
    print("30");
    locate(28, 2);
    print(" 0");
    setColor(fg, bg);

    for (int j = 1; j <= 13; ++j) {
        const float length = classes[j] * s;
        drawBox(x0, y0 - 10 * (j - 1), x0 + length, y0 - 10 * j, 14);
        // The fill starts in the middle of the bar and stops at its outline of colour 14; an empty
        // bar has no inside to start from.
        if (classes[j] > 0) floodFill(x0 + length / 2, y0 - 10 * j + 5, 14, 14);
    }
    drawLine(x0, y0 + 12, x0, y0 - 144, 15);
    drawLine(x0, y0 - 144, x0 - 5, y0 - 138, 15);
    drawLine(x0, y0 - 144, x0 + 5, y0 - 138, 15);
    // Ten pixels are one class of 5, so the longer ticks stand at every 10 units.
    for (int y = 0; y <= 130; y += 10)
        drawLine(y % 20 == 0 ? x0 - 8 : x0 - 4, y0 - y, x0, y0 - y, 15);
    drawLine(x0, y0, x0 + 200, y0, 15);
    // One tick per unit of weighted frequency: M = 8 gives s = 25 and ticks at 0, 25, up to 200
    // pixels.
    for (int m = 0; m * s <= 200 && m <= 400; ++m)
        drawLine(x0 + m * s, y0, x0 + m * s, y0 + 6, 15);
    drawLine(x0, y0, x0, y0 + 12, 15);
    drawLine(x0 + 200, y0, x0 + 200, y0 + 12, 15);
}
