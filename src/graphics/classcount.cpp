/*
 * Turns lists of orientations into the percentage of weight in each angular class of a rose.
 * rosePercentages runs the chain: roseValues picks and wraps one angle per entry, classCounts adds
 * that entry's weight to a class, and classPercentages scales the classes by their sum. Values and
 * weights are matched by index, so no entry may be dropped or reordered between the steps.
 */
#include "graphics/classcount.h"

#include <algorithm>
#include <cmath>

void classCounts(int n, const std::vector<float>& values, const std::vector<float>& weights, int k,
                 float width, std::vector<float>& classes) {
    classes.assign(static_cast<size_t>(std::max(k, 0)) + 1, 0.0f);
    if (k < 1 || !(width > 0)) return;
    const int last = std::min<int>(n, static_cast<int>(std::min(values.size(), weights.size())) - 1);
    for (int i = 1; i <= last; ++i) {
        const float v = values[i];
        if (!std::isfinite(v) || v < 0) continue;
        // With k = 36 and width 10, a value of 10 falls in class 2, while 360 would give class 37
        // by the division and is therefore put in 36 beforehand.
        int j;
        if (v == 0)
            j = 1;
        else if (v == k * width)
            j = k;
        else if (v > k * width)
            continue;
        else
            j = static_cast<int>(std::floor(v / width)) + 1;
        if (j >= 1 && j <= k) classes[j] += weights[i];
    }
}

void classPercentages(int k, const std::vector<float>& classes, std::vector<float>& percentages) {
    percentages.assign(static_cast<size_t>(std::max(k, 0)) + 1, 0.0f);
    float sum = 0;
    for (int j = 1; j <= k && j < static_cast<int>(classes.size()); ++j)
        sum += classes[j];
    // Written as a negation so that a NaN sum also leaves the percentages at 0.
    if (!(sum > 0)) return;
    for (int j = 1; j <= k && j < static_cast<int>(classes.size()); ++j)
        percentages[j] = classes[j] * 100 / sum;
}

std::vector<float> roseValues(RoseKind kind, const std::vector<float>& first,
                              const std::vector<float>& second) {
    const int n = static_cast<int>(std::min(first.size(), second.size())) - 1;
    std::vector<float> values(static_cast<size_t>(std::max(n, 0)) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) {
        float v;
        switch (kind) {
        case RoseKind::dipAngle:
        case RoseKind::plunge:
            v = first[i];
            break;
        case RoseKind::strike:
            // Opposite strikes are one line: dip direction 300 gives 390, then 30; 100 gives 190,
            // then 10.
            v = second[i] + 90;
            if (v >= 360) v -= 360;
            if (v < 0) v += 360;
            if (v >= 180) v -= 180;
            break;
        default:
            v = second[i];
            if (v >= 360) v -= 360;
            if (v < 0) v += 360;
            break;
        }
        values[i] = v;
    }
    return values;
}

std::vector<float> rosePercentages(RoseKind kind, const std::vector<float>& first,
                                   const std::vector<float>& second, const std::vector<float>& weights) {
    const int n = static_cast<int>(std::min({first.size(), second.size(), weights.size()})) - 1;
    const std::vector<float> values = roseValues(kind, first, second);
    std::vector<float> classes, percentages;
    if (kind == RoseKind::dipAngle || kind == RoseKind::plunge) {
        classCounts(n, values, weights, 18, 5, classes);
        classPercentages(18, classes, percentages);
        return percentages;
    }
    if (kind == RoseKind::strike) {
        classCounts(n, values, weights, 18, 10, classes);
        // The half circle is repeated 180 degrees on, so both copies enter the sum: a single
        // strike of 30 fills classes 4 and 22 with 50 percent each.
        classes.resize(37);
        for (int j = 1; j <= 18; ++j)
            classes[j + 18] = classes[j];
    } else {
        classCounts(n, values, weights, 36, 10, classes);
    }
    classPercentages(36, classes, percentages);
    return percentages;
}
