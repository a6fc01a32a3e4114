#pragma once
// The searches that improve a tensor: a polynomial fitted through samples of F against one variable (a
// rotation angle of the three axes, or 100 R), its optimum, the rotation and ratio searches built on it, and
// the automatic optimisation that alternates them in runs of decreasing step. Pure: the screens see progress,
// singular fits and plots through the hooks.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "optimisation/misfit.h"

// What a fit gives, with the samples and the curve for a plot.
struct FitResult {
    float xOptimum = 0;
    float fOptimum = 0;  // rounded to three decimals; 0 when nothing was fitted
    bool fitted = false; // false: all first five F equal, or a singular system
    bool singular = false;
    std::vector<float> x, f; // the samples
    float curveStart = 0;    // curve[j] is the polynomial at curveStart + j
    std::vector<float> curve;
};

// Least-squares polynomial (degree 5 for more than 6 samples, else 3) through x[0..k-1], f[0..k-1], solved in
// double about the centre of the samples; the optimum over the sampled range in steps of 1, where a sample as
// good or better wins; the optimum F is the curve's own value there (or the sample's). Fewer distinct x than
// coefficients is singular. current is the value kept when nothing is fitted.
FitResult fitOptimum(const std::vector<float>& x, const std::vector<float>& f, int mode, float current);

// The shared state of one search run.
struct SearchContext {
    const FaultDataList* list = nullptr;
    const PreparedData* vectors = nullptr;
    OptimisationOptions options;
    EvaluationProgress progress;    // may be empty
    std::function<void()> singular; // a singular fit: the screen tells the user
    std::function<void(const FitResult&, const std::string& title)> plot; // display of a search's last fit
    int evaluations = 0;
    bool cancelled = false;
};

// One evaluation through the context (counts, reports progress, notes a cancel request).
float searchEvaluate(SearchContext& ctx, const DirectionCosines axes[4], float R, float ratioS3S1,
                     int selection);

struct SearchResult {
    float value = 0;    // the optimum angle (degrees) or the new R
    float fOptimum = 0; // 0: no result
};

// Rotation of the three axes about axis axisNumber (1-3), or about rotationAxis when axisNumber is 0, sampled
// at level 1-4. The axes themselves are not changed.
SearchResult rotationSearch(int axisNumber, int level, const DirectionCosines axes[4],
                            const DirectionCosines& rotationAxis, float R, float ratioS3S1,
                            SearchContext& ctx, bool display, const std::string& title = "");
// R sampled over range 1-4; value is the new R (may lie outside 0-1).
SearchResult ratioSearch(int rangeChoice, const DirectionCosines axes[4], float R, float ratioS3S1,
                         SearchContext& ctx, bool display);

// Rotates axes[1..3] by angle degrees about axes[axisNumber] (that axis unchanged).
void rotateAxes(DirectionCosines axes[4], int axisNumber, float angle);
// Notation-11 text of an axis vector ("pp/aaa").
std::string axisText(const DirectionCosines& v);

// The automatic optimisation's working state: axes and texts (1..3), R, and the log (0 heading, 1-3 commands,
// 4-20 lines).
struct AutomaticState {
    DirectionCosines axes[4];
    std::array<std::string, 4> texts;
    float R = 0.5f;
    float ratioS3S1 = 0;
    std::vector<std::string> log;
    int logCount = 3; // index of the last filled log line
};
AutomaticState automaticStart(const std::array<std::string, 4>& texts, float R, float ratioS3S1);

// Screen notices of the automatic run: a level begins, a step begins (1-3 rotation about S1-S3, 4 ratio), a
// log line was added at an index of the log and belongs to step.
struct AutomaticHooks {
    std::function<void(int level)> level;
    std::function<void(int step)> step;
    std::function<void(int step, const std::string& line)> logged;
};

// Levels first..last (1-4). Stops early, keeping what was done, when the context is cancelled.
void automaticSearch(int firstLevel, int lastLevel, AutomaticState& state, SearchContext& ctx,
                     const AutomaticHooks& hooks = {});

// The first and last level of a run-menu key "A".."J"; false for any other key.
bool runLevels(const std::string& key, int& firstLevel, int& lastLevel);

// The log line's key split into texts: characters 1-6, 8-13, 15-20 and R from 22 on.
void tensorFromLogKey(const std::string& key, std::array<std::string, 4>& texts, std::string& rText);

// Lines of the information-file report of an automatic run.
std::vector<std::string> automaticReport(int mode, const FaultDataList& list, const AutomaticState& state);
// The information file of a data file: directory + name without its last four characters + ".inf".
std::string informationFileName(const std::string& directory, const std::string& dataFileName);
