/*
 * Samples F against one variable at a time, fits a polynomial through the samples and moves the
 * tensor to the optimum. The rotation and ratio searches each fit twice, first on five wide
 * samples and then with three more placed by the first result. The automatic run chains them:
 * three rotations and, in modes with a ratio step, one ratio search, each starting from the state
 * the previous one left. The shared context carries the evaluation count and the cancel flag,
 * which is tested before a result is used. The automatic state must come from automaticStart,
 * since logging writes into lines allocated there.
 */
#include "optimisation/search.h"

#include <algorithm>
#include <cmath>

#include "data/notations.h"
#include "geometry/common.h"
#include "geometry/tolerances.h"
#include "platform/cp437.h"
#include "results/tensorlist.h"

namespace {

bool minimising(int mode) {
    return !maximisingMode(mode);
}

} // namespace

// x and f must have the same length, because both are indexed by the size of x. The early returns
// leave xOptimum at current and fitted false, so a caller must test fitted, or fOptimum against 0,
// before it moves anything.
FitResult fitOptimum(const std::vector<float>& x, const std::vector<float>& f, int mode, float current) {
    FitResult r;
    r.x = x;
    r.f = f;
    r.xOptimum = current;
    int k = static_cast<int>(x.size());
    if (k < 2) return r;
    if (k >= 5 && f[1] == f[0] && f[2] == f[0] && f[3] == f[0] && f[4] == f[0]) return r;

    // Five first-pass samples get a cubic, the eight samples of both passes a quintic. The fixed
    // arrays below rest on degree 5 as the highest: powers up to t^10 take eleven entries, and six
    // rows take seven columns with the right-hand side.
    const int d = k > 6 ? 5 : 3;
    const int size = d + 1;
    float xmin = *std::min_element(x.begin(), x.end());
    float xmax = *std::max_element(x.begin(), x.end());
    // The same least-squares polynomial, written in t = (x - centre) / half-width and solved in double. On
    // raw x (up to 110, sums of x^10) the degree-5 normal equations are so ill-conditioned that a float
    // solution is a different curve, one that can dip below every sample and win; on t in [-1, 1] they are
    // well conditioned.
    double centre = (double(xmin) + double(xmax)) / 2;
    double half = (double(xmax) - double(xmin)) / 2;
    // When all x are equal the half-width is 0; dividing by 1 instead makes every t zero, and the
    // pivot test then reports the system as singular.
    if (!(half > 0) || !std::isfinite(half)) half = 1;
    auto scaled = [&](double v) { return (v - centre) / half; };
    // Augmented normal matrix: a[i][j] = sum t^(i+j), a[i][size] = sum f t^i.
    double a[6][7] = {};
    for (int s = 0; s < k; ++s) {
        double t = scaled(x[s]);
        double p[11];
        p[0] = 1;
        for (int e = 1; e <= 2 * d; ++e)
            p[e] = p[e - 1] * t;
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j)
                a[i][j] += p[i + j];
            a[i][size] += double(f[s]) * p[i];
        }
    }
    // A pivot that is zero but for rounding (fewer distinct x than coefficients) counts as zero: the system
    // has no unique solution.
    double scale = 0;
    for (int i = 0; i < size; ++i)
        scale = std::max(scale, std::fabs(a[i][i]));
    const double negligible = tolerance::relativePivot * scale;
    for (int c = 0; c < size; ++c) {
        int pivot = -1;
        for (int rw = c; rw < size; ++rw)
            if (std::fabs(a[rw][c]) > negligible) {
                pivot = rw;
                break;
            }
        if (pivot < 0) {
            r.singular = true;
            return r;
        }
        if (pivot != c)
            for (int j = 0; j <= size; ++j)
                std::swap(a[pivot][j], a[c][j]);
        double diag = a[c][c];
        for (int j = 0; j <= size; ++j)
            a[c][j] /= diag;
        // Clearing the column above the pivot as well as below it leaves the identity matrix, so
        // row i ends with coefficient i in the last column and no back substitution is needed.
        for (int rw = 0; rw < size; ++rw) {
            if (rw == c || a[rw][c] == 0) continue;
            double factor = a[rw][c];
            for (int j = 0; j <= size; ++j)
                a[rw][j] -= factor * a[c][j];
        }
    }
    auto polynomial = [&](double xv) {
        double t = scaled(xv), v = 0;
        // Horner's scheme from the highest power down: coefficients 2, 3, 1 (constant first) at t
        // = 0.5 give 1, then 3.5, then 3.75.
        for (int i = size - 1; i >= 0; --i)
            v = v * t + a[i][size];
        return v;
    };
    r.curveStart = xmin;
    // The searches sample a few hundred degrees or R x 100 at most; a wider or non-finite range gets no curve
    // and the samples decide alone.
    const float maxSteps = 100000;
    // The cast drops the fraction: a range of 42.5 gives 42 steps and 43 points, the last one half
    // a unit below xmax. With -1 the loop below does not run and the curve stays empty.
    int steps = std::isfinite(xmax - xmin) && xmax - xmin <= maxSteps ? static_cast<int>(xmax - xmin) : -1;
    std::vector<double> curve;
    for (int j = 0; j <= steps; ++j) {
        curve.push_back(polynomial(double(xmin) + j));
        r.curve.push_back(static_cast<float>(curve.back()));
    }
    bool minMode = minimising(mode);
    double best = 0;
    float bestX = current;
    bool any = false;
    for (int j = 0; j < static_cast<int>(curve.size()); ++j) {
        double v = curve[j];
        if (!std::isfinite(v)) continue; // an overflowing fit: that point of the curve does not compete
        // Ties go to the later point, so on a flat stretch the largest x is taken.
        if (!any || (minMode ? v <= best : v >= best)) {
            best = v;
            bestX = xmin + j;
            any = true;
        }
    }
    // A negative curve optimum is given up here so that the samples decide. When minimising, a
    // curve dipping to -0.2 over samples of 0.4 and 0.3 restarts from 1000, and the sample 0.3
    // wins.
    if (!any || best < 0) best = minMode ? 1000 : 0;
    for (int s = 0; s < k; ++s) {
        if (minMode ? f[s] <= best : f[s] >= best) {
            best = f[s];
            bestX = x[s];
        }
    }
    r.fitted = true;
    r.xOptimum = bestX;
    r.fOptimum = roundTo(static_cast<float>(best), 3);
    return r;
}

// The evaluation is finished and counted before a cancel request is noticed, and F is still
// returned. Nothing here clears the flag again, so it stays set for the searches that follow on
// the same context.
float searchEvaluate(SearchContext& ctx, const DirectionCosines axes[4], float R, float ratioS3S1,
                     int selection) {
    float F = evaluateTensor(axes, R, ratioS3S1, *ctx.list, *ctx.vectors, ctx.options, selection);
    ++ctx.evaluations;
    if (ctx.progress) {
        // The stresses are reported on a scale where S1 is 100: a ratio S3/S1 of 0.2 and R = 0.5
        // give S3 = 20 and S2 = 20 + 80 * 0.5 = 60.
        float s3 = 100 * ratioS3S1;
        if (!ctx.progress(ctx.evaluations, ctx.list->count(), 100, s3 + (100 - s3) * R, s3))
            ctx.cancelled = true;
    }
    return F;
}

void rotateAxes(DirectionCosines axes[4], int axisNumber, float angle) {
    // The matrix is built once from the axis that stays fixed, so turning the other two cannot
    // affect it.
    RotationMatrix m = rotationMatrix(axes[axisNumber], angle);
    for (int k = 1; k <= 3; ++k)
        if (k != axisNumber) axes[k] = applyMatrix(m, axes[k]);
}

namespace {

void rotateAbout(DirectionCosines axes[4], const DirectionCosines& u, float angle) {
    RotationMatrix m = rotationMatrix(u, angle);
    for (int k = 1; k <= 3; ++k)
        axes[k] = applyMatrix(m, axes[k]);
}

// A singular fit is announced through the hook but still returned, with fitted false and current
// as its optimum, so the search goes on to its own test.
FitResult checkedFit(SearchContext& ctx, const std::vector<float>& x, const std::vector<float>& f,
                     float current) {
    FitResult r = fitOptimum(x, f, ctx.options.optimisationMode, current);
    if (r.singular && ctx.singular) ctx.singular();
    return r;
}

} // namespace

// The returned angle is relative to the axes passed in, and the caller has to apply it. A
// cancelled or unfitted search returns 0 for both values.
SearchResult rotationSearch(int axisNumber, int level, const DirectionCosines axes[4],
                            const DirectionCosines& rotationAxis, float R, float ratioS3S1,
                            SearchContext& ctx, bool display, const std::string& title) {
    static const float pass1Multiplier[5] = {0, 9, 4, 2, 1};
    static const float pass2Multiplier[5] = {0, 4, 3, 2, 1};
    level = std::clamp(level, 1, 4);
    float m1 = pass1Multiplier[level], m = pass2Multiplier[level];
    std::vector<float> xs, fs;
    auto sample = [&](float angle) {
        // Each angle turns a fresh copy of the given axes, so the samples share one starting
        // position and do not accumulate.
        DirectionCosines turned[4] = {axes[0], axes[1], axes[2], axes[3]};
        if (axisNumber >= 1 && axisNumber <= 3)
            rotateAxes(turned, axisNumber, angle);
        else
            rotateAbout(turned, rotationAxis, angle);
        xs.push_back(angle);
        fs.push_back(searchEvaluate(ctx, turned, R, ratioS3S1, 1));
    };
    // The half-width is 5 * m1: 45, 20, 10 or 5 degrees for levels 1 to 4, with samples at both
    // ends, halfway and at 0.
    for (float step : {-5.0f, -2.5f, 0.0f, 2.5f, 5.0f})
        sample(step * m1);
    if (ctx.cancelled) return {};
    FitResult first = checkedFit(ctx, xs, fs, 0);
    float g = first.xOptimum;
    float low = -5 * m1, high = 5 * m1;
    // An optimum at an end of the range may lie beyond it, so the second pass looks outside: at
    // level 1, g = -45 adds -75, -85 and -95. An optimum inside is refined close by: g = 12 adds
    // 8, 12 and 16. An unfitted first pass gives g = 0 and takes the inner branch.
    if (g <= low) {
        for (float s : {7.5f, 10.0f, 12.5f})
            sample(g - s * m);
    } else if (g < high) {
        for (float s : {-1.0f, 0.0f, 1.0f})
            sample(g + s * m);
    } else {
        for (float s : {7.5f, 10.0f, 12.5f})
            sample(g + s * m);
    }
    if (ctx.cancelled) return {};
    FitResult all = checkedFit(ctx, xs, fs, 0);
    if (display && xs.size() > 5 && ctx.plot && all.fitted) ctx.plot(all, title);
    if (!all.fitted) return {};
    return {all.xOptimum, all.fOptimum};
}

SearchResult ratioSearch(int rangeChoice, const DirectionCosines axes[4], float R, float ratioS3S1,
                         SearchContext& ctx, bool display) {
    rangeChoice = std::clamp(rangeChoice, 1, 4);
    // Working in hundredths makes the unit step of the fitted curve a step of 0.01 in R.
    float x = 100 * R;
    std::vector<float> pass1;
    float step2;
    switch (rangeChoice) {
    case 1:
        pass1 = {0, 25, 50, 75, 100}, step2 = 10;
        break;
    case 2:
        pass1 = {x - 20, x - 10, x, x + 10, x + 20}, step2 = 5;
        break;
    // Ranges 3 and 4 sample alike, unlike the rotation levels of the same numbers.
    default:
        pass1 = {x - 10, x - 5, x, x + 5, x + 10}, step2 = 2;
        break;
    }
    std::vector<float> xs, fs;
    auto sample = [&](float v) {
        xs.push_back(v);
        fs.push_back(searchEvaluate(ctx, axes, v / 100, ratioS3S1, 2));
    };
    for (float v : pass1)
        sample(v);
    if (ctx.cancelled) return {R, 0};
    float best = checkedFit(ctx, xs, fs, x).xOptimum;
    for (float s : {-step2, 0.0f, step2}) {
        float v = best + s;
        // In range 1 the values 0 and 100 were already sampled in the first pass, so they are
        // moved inwards to give the fit a new x. With best = 10 the second pass takes 2, 10 and
        // 20.
        if (rangeChoice == 1 && v == 0) v = 2;
        if (rangeChoice == 1 && v == 100) v = 98;
        sample(v);
    }
    if (ctx.cancelled) return {R, 0};
    FitResult all = checkedFit(ctx, xs, fs, x);
    if (display && ctx.plot && all.fitted) ctx.plot(all, "Ratio optimisation");
    if (!all.fitted) return {R, 0};
    return {all.xOptimum / 100, all.fOptimum};
}

std::string axisText(const DirectionCosines& v) {
    AxisOrientation o = toOrientation(v);
    return formatOrientation(0, 0, o.plunge, o.azimuth, 11, 2);
}

AutomaticState automaticStart(const std::array<std::string, 4>& texts, float R, float ratioS3S1) {
    AutomaticState s;
    s.texts = texts;
    s.R = R;
    s.ratioS3S1 = ratioS3S1;
    for (int k = 1; k <= 3; ++k) {
        float plunge = 0, azimuth = 0;
        readOrientationText(trim(texts[k]), plunge, azimuth);
        s.axes[k] = toDirectionCosines(plunge, azimuth);
    }
    s.log.assign(21, "");
    s.log[0] = "Automatic Optimisation  S1     S2     S3     R   Fct.";
    s.log[1] = "<L>:        Accept last result";
    s.log[2] = "<S>:        Save to Info file";
    s.log[3] = "<X> or Esc: Exit without selection";
    return s;
}

namespace {

std::string cut(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// The part between the brackets is the key that tensorFromLogKey later splits by position, so the
// order, the single blanks and the six-character axis texts must stay as they are.
std::string logTail(const AutomaticState& s, float F) {
    return "<" + s.texts[1] + " " + s.texts[2] + " " + s.texts[3] + signedNumberText(roundTo(s.R, 3)) + "> " +
           signedNumberText(roundTo(F, 2));
}

void addLog(AutomaticState& s, const std::string& line) {
    if (s.logCount < 20) ++s.logCount;
    s.log[s.logCount] = line;
}

} // namespace

void automaticSearch(int firstLevel, int lastLevel, AutomaticState& state, SearchContext& ctx,
                     const AutomaticHooks& hooks) {
    int mode = ctx.options.optimisationMode;
    mode = effectiveMode(mode);
    bool ratioStep = ratioMode(mode);
    // The degree sign is converted before the line is cut, because cut counts bytes and the sign
    // takes one byte in code page 437 but two in UTF-8.
    const std::string degree = cp437("°");
    for (int Q = firstLevel; Q <= lastLevel; ++Q) {
        // Level 1 samples the whole range of R anyway, so the rotations before it start from the
        // middle value.
        if (Q == 1 && ratioStep) state.R = 0.5f;
        if (hooks.level) hooks.level(Q);
        int iterations = 0;
        float progress = 0, lastF = 0;
        do {
            float Y = 0;
            for (int t = 1; t <= 3; ++t) {
                if (hooks.step) hooks.step(t);
                SearchResult res = rotationSearch(t, Q, state.axes, {}, state.R, state.ratioS3S1, ctx, false);
                if (ctx.cancelled) return;
                lastF = res.fOptimum;
                // Without a result the axes stay as they are and the next axis is tried.
                if (res.fOptimum == 0) continue;
                rotateAxes(state.axes, t, res.value);
                for (int k = 1; k <= 3; ++k)
                    state.texts[k] = axisText(state.axes[k]);
                std::string head = "Run" + signedNumberText(static_cast<float>(Q)) + " Rot. S" +
                                   numberText(static_cast<float>(t)) + ": " + (res.value < 0 ? "-" : "+") +
                                   numberText(std::fabs(res.value)) + degree + std::string(10, ' ');
                std::string line = cut(head, 22) + logTail(state, res.fOptimum);
                addLog(state, line);
                if (hooks.logged) hooks.logged(t, line);
                Y += std::fabs(res.value);
            }
            if (ratioStep) {
                if (hooks.step) hooks.step(4);
                float oldR = state.R;
                SearchResult res = ratioSearch(Q, state.axes, state.R, state.ratioS3S1, ctx, false);
                if (ctx.cancelled) {
                    state.R = oldR;
                    return;
                }
                lastF = res.fOptimum;
                if (res.fOptimum != 0) {
                    float newR = res.value;
                    // An optimum outside the range of R means that two neighbouring axes change
                    // places. Axes and texts are swapped together to stay in step, and the 100
                    // added gives a progress of at least 25, above the repeat limit of every
                    // level.
                    if (int k = ratioFoldPair(newR)) {
                        Y += 100;
                        state.R = foldedRatio(newR);
                        std::swap(state.axes[k], state.axes[k + 1]);
                        std::swap(state.texts[k], state.texts[k + 1]);
                    } else {
                        Y += 100 * std::fabs(newR - oldR);
                        state.R = newR;
                    }
                    // This is the mean of three angles and 100 times the change of R. Angles of
                    // 10, 20 and 5 with R going from 0.5 to 0.62 give 47 / 4 = 11.75: below the
                    // limit 20 of level 1, above the limit 10 of level 2.
                    progress = Y / 4;
                    float change = newR - oldR;
                    std::string head = "Run" + signedNumberText(static_cast<float>(Q)) +
                                       " Ratio R: " + (change < 0 ? "-" : "+") +
                                       numberText(roundTo(std::fabs(change), 2)) + std::string(10, ' ');
                    std::string line = cut(head, 22) + logTail(state, res.fOptimum);
                    addLog(state, line);
                    if (hooks.logged) hooks.logged(4, line);
                } else {
                    state.R = oldR;
                }
            }
            ++iterations;
        } while (progress > 20.0f / Q && iterations < 3 && lastF != 0);
    }
}

bool runLevels(const std::string& key, int& firstLevel, int& lastLevel) {
    static const struct {
        char key;
        int first, last;
    } table[] = {{'A', 1, 1}, {'B', 2, 2}, {'C', 3, 3}, {'D', 4, 4}, {'E', 1, 4},
                 {'F', 1, 3}, {'G', 1, 2}, {'H', 2, 4}, {'I', 2, 3}, {'J', 3, 4}};
    if (key.size() != 1) return false;
    for (const auto& row : table)
        if (row.key == key[0]) {
            firstLevel = row.first;
            lastLevel = row.last;
            return true;
        }
    return false;
}

void tensorFromLogKey(const std::string& key, std::array<std::string, 4>& texts, std::string& rText) {
    axisTextsFrom(key, texts);
    rText = tensorTextPart(key, tensorTextRAt);
}

namespace {

// Items placed at columns by the tab rule: at column c of the current line, or of a new line when the line
// already reaches column c.
struct TabLines {
    std::vector<std::string> lines{""};
    void at(int column, const std::string& item) {
        if (column < 1) column = 1;
        // Columns count from 1. On a line of six characters, column 5 starts a new line with four
        // blanks before the item; column 7 appends directly.
        size_t c = static_cast<size_t>(column - 1);
        if (lines.back().size() > c) lines.emplace_back();
        lines.back().resize(c, ' ');
        lines.back() += item;
    }
    void text(const std::string& t) { lines.back() += t; }
    void newLine() { lines.emplace_back(); }
};

} // namespace

std::vector<std::string> automaticReport(int mode, const FaultDataList& list, const AutomaticState& state) {
    TabLines t;
    t.text("Automatic optimisation: mode " + numberItem(static_cast<float>(mode)));
    t.newLine();
    t.newLine();
    t.text(numberItem(static_cast<float>(list.count())) + "faults analysed : ");
    for (int i = 1; i <= list.count(); ++i) {
        // Fifteen numbers go on a row, at columns 5 apart: k = 1 gives 0, which at() raises to 1,
        // k = 2 gives 5 and k = 15 gives 70.
        int k = (i - 1) % 15 + 1;
        if (k == 1) t.newLine();
        t.at(5 * k - 5, numberItem(static_cast<float>(list[i].lineNumber)));
    }
    t.newLine();
    t.text(state.log[0]);
    for (int i = 4; i <= state.logCount; ++i) {
        t.newLine();
        t.text(state.log[i]);
    }
    return t.lines;
}

// The directory is joined without a separator and must bring its own. A name such as "site.dat"
// becomes "site.inf"; one of four characters or fewer is kept whole before the ending.
std::string informationFileName(const std::string& directory, const std::string& dataFileName) {
    std::string base =
        dataFileName.size() > 4 ? dataFileName.substr(0, dataFileName.size() - 4) : dataFileName;
    return directory + base + ".inf";
}
