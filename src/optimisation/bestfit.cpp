/*
 * Searches for the stress tensor with the lowest objective in two stages. bestFitCells scans a
 * coarse grid of S1, S2 and R and keeps a short sorted list of cells that lie well apart; bestFit
 * adds tensors found elsewhere, refines every start with refineBestFit, then carries the two
 * leaders to the finest step. The searches minimise, so the maximising modes run on -F and the
 * sign is turned back when a tensor is handed out. bestFitRun feeds the automatic search's result
 * in as one more start and writes the winner into the state.
 */
#include "optimisation/bestfit.h"

#include "optimisation/gridsweep.h"

#include <algorithm>
#include <cmath>

#include "geometry/common.h"
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180;
// Half a turn is enough because S2 enters the stress matrix only in products of two of its
// components, so S2 and -S2 give the same tensor.
constexpr int rotationSteps = 36; // S2 every 5 degrees over half a turn
constexpr double ringStep = 5;    // degrees of plunge between rings of S1

// Scales v in place; v must not be zero, since its length is the divisor.
void unitVector(double v[3]) {
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= l, v[1] /= l, v[2] /= l;
}

void crossProduct(const double a[3], const double b[3], double c[3]) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

// Two unit vectors completing S1 to a right-handed frame.
void frameAbout(const double a[3], double b[3], double c[3]) {
    double helper[3] = {0, 0, 1};
    // A helper nearly parallel to a would give a cross product close to zero, so steep axes use x
    // instead of z. For a = (0, 0, -1) this gives b = (0, -1, 0) and c = (-1, 0, 0).
    if (std::fabs(a[2]) > 0.9) helper[0] = 1, helper[2] = 0;
    crossProduct(a, helper, b);
    unitVector(b);
    crossProduct(a, b, c);
    unitVector(c);
}

// Rotation of v by t radians about unit u.
void rotate(double v[3], const double u[3], double t) {
    // Rodrigues' formula. The dot product d and the cross product k are taken from the old v
    // before the loop overwrites it.
    double c = std::cos(t), s = std::sin(t), d = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    double k[3];
    crossProduct(u, v, k);
    for (int i = 0; i < 3; ++i)
        v[i] = v[i] * c + k[i] * s + u[i] * d * (1 - c);
}

struct Cell {
    double objective;
    double S1[3], S2[3];
    double R;
};

// Axes more than 10 degrees apart (compared by cosines: no arc cosine in the grid's loop), or ratios more
// than 0.1 apart.
bool separated(const Cell& a, const Cell& b) {
    // The cosine of 10 degrees is about 0.985. The absolute value in apart makes an axis and its
    // opposite count as the same direction.
    static const double near = std::cos(10 * degree);
    auto apart = [](const double u[3], const double v[3]) {
        return std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) < near;
    };
    return apart(a.S1, b.S1) || apart(a.S2, b.S2) || std::fabs(a.R - b.R) > 0.1;
}

} // namespace

double bestFitObjective(const FastData& data, const double S1[3], const double S2[3], double R,
                        double ratioS3S1, const double* multiplicity) {
    FastValue v = fastEvaluate(data, S1, S2, R, ratioS3S1, multiplicity);
    // Infinity loses every comparison with a real value, so a tensor that no datum counts for
    // cannot win a search.
    if (v.sumWeights == 0) return std::numeric_limits<double>::infinity();
    return maximisingMode(data.mode) ? -v.F : v.F;
}

// Moves are accepted only when they lower the objective, so the result is never worse than the
// start once that has been made orthogonal and its R clamped. The multiplicity, when given, scales
// the weight of each datum.
BestFitTensor refineBestFit(const FastData& data, const BestFitTensor& start, double ratioS3S1,
                            const double* multiplicity, double firstStep, double lastStep) {
    double S1[3], S2[3], S3[3];
    std::copy(start.S1, start.S1 + 3, S1);
    std::copy(start.S2, start.S2 + 3, S2);
    // a typed tensor is orthogonal only to its whole degrees: S2 is made perpendicular to S1
    unitVector(S1);
    // The part of S2 along S1 is subtracted, which is exact only because S1 already has unit
    // length; S2 is then rescaled, and S3 follows from the two.
    double along = S1[0] * S2[0] + S1[1] * S2[1] + S1[2] * S2[2];
    for (int i = 0; i < 3; ++i)
        S2[i] -= along * S1[i];
    unitVector(S2);
    crossProduct(S1, S2, S3);
    double R = std::clamp(start.R, 0.0, 1.0);
    double best = bestFitObjective(data, S1, S2, R, ratioS3S1, multiplicity);
    // Pattern search: small rotations about each axis and steps of R, halving the step when none helps.
    for (double step = firstStep; step > lastStep - 1e-9; step /= 2) {
        // From 2.56 degrees, eight halvings end at 0.01; the 1e-9 in the loop's condition keeps
        // that last step from being lost to rounding. R moves by 0.256 at the first step.
        double ratioStep = step / 10; // 0.25 with 2.5 degrees ... 0.001 at 0.01 degree
        bool improved = true;
        int rounds = 0;
        // Rounds repeat at the same step while a move still helps, with 50 as the ceiling. A round
        // tries at most eight moves: both signs for three rotations and for R.
        while (improved && rounds++ < 50) {
            improved = false;
            for (int axis = 0; axis < 4; ++axis) {
                for (double sign : {1.0, -1.0}) {
                    double a[3], b[3], c[3], r = R;
                    std::copy(S1, S1 + 3, a), std::copy(S2, S2 + 3, b), std::copy(S3, S3 + 3, c);
                    if (axis < 3) {
                        const double* u = axis == 0 ? S1 : (axis == 1 ? S2 : S3);
                        double uu[3] = {u[0], u[1], u[2]};
                        rotate(a, uu, sign * step * degree);
                        rotate(b, uu, sign * step * degree);
                    } else {
                        r = std::clamp(R + sign * ratioStep, 0.0, 1.0);
                        // At an end of the range the clamp gives back the same R, for example 1 +
                        // 0.256 becomes 1, so there is nothing new to evaluate.
                        if (r == R) continue;
                    }
                    double value = bestFitObjective(data, a, b, r, ratioS3S1, multiplicity);
                    // An improvement is taken at once, and the next move starts from it. The
                    // strict comparison keeps the current tensor on ties, so the search cannot
                    // wander along a flat stretch.
                    if (value < best) {
                        best = value;
                        std::copy(a, a + 3, S1), std::copy(b, b + 3, S2);
                        // Lengths are restored after each accepted rotation so that rounding does
                        // not build up over many moves.
                        unitVector(S1);
                        unitVector(S2);
                        crossProduct(S1, S2, S3);
                        R = r;
                        improved = true;
                    }
                }
            }
        }
    }
    BestFitTensor t;
    std::copy(S1, S1 + 3, t.S1), std::copy(S2, S2 + 3, t.S2), std::copy(S3, S3 + 3, t.S3);
    t.R = R;
    // An infinite best means that no tensor tried gave any datum a weight; F is then reported as 0
    // and found tells the difference.
    t.found = std::isfinite(best);
    t.F = t.found ? (maximisingMode(data.mode) ? -best : best) : 0;
    return t;
}

AutomaticState automaticOptimum(const FaultDataList& list, const PreparedData& vectors,
                                const OptimisationOptions& options, AutomaticState start) {
    SearchContext ctx;
    // The context holds only pointers, so list and vectors must outlive the search.
    ctx.list = &list;
    ctx.vectors = &vectors;
    ctx.options = options;
    automaticSearch(1, 4, start, ctx);
    return start;
}

BestFitTensor tensorOfState(const AutomaticState& state, const FastData& data, double ratioS3S1) {
    BestFitTensor t;
    double* v[3] = {t.S1, t.S2, t.S3};
    for (int k = 0; k < 3; ++k)
        v[k][0] = state.axes[k + 1].x, v[k][1] = state.axes[k + 1].y, v[k][2] = state.axes[k + 1].z;
    t.R = state.R;
    FastValue value = fastEvaluate(data, state.axes, state.R, ratioS3S1);
    t.F = value.F;
    // The evaluation returns F = 0 when nothing counts, so found has to come from the weights and
    // not from F.
    t.found = value.sumWeights > 0;
    return t;
}

std::vector<BestFitTensor> bestFitCells(const FastData& data, double ratioS3S1, bool prune,
                                        const GridKernel* chosen) {
    // Stresses are scaled so that the largest is 100. With a ratio of 0.25, s3 is 25 and D, the
    // difference between the largest and the smallest, is 75.
    const float s3 = static_cast<float>(100 * ratioS3S1), D = 100 - s3;
    const GridKernel kernel = chosen ? *chosen : gridKernel();
    GridData g = gridData(data, s3, D, kernel.width);
    const GridView view = gridView(g);
    SweepParams p = gridParams(data, D);
    const int keep = 6;
    std::vector<Cell> cells; // the best cells so far, well separated, best first
    double turn[rotationSteps][2];
    for (int t = 0; t < rotationSteps; ++t)
        turn[t][0] = std::cos(pi * t / rotationSteps), turn[t][1] = std::sin(pi * t / rotationSteps);
    float objective[gridRatioSteps + 1];
    for (double plunge = 0; plunge <= 90 + 1e-9; plunge += ringStep) {
        // Rings shrink with the cosine of the plunge, which keeps the spacing near 5 degrees: 72
        // directions at plunge 0 (36 after the halving below), 51 at 45 and a single one at 90.
        int around =
            plunge >= 90 ? 1 : static_cast<int>(std::ceil(360 * std::cos(plunge * degree) / ringStep));
        for (int k = 0; k < around; ++k) {
            double azimuth = 360.0 * k / around;
            // a horizontal S1 and its opposite are one axis: half of the ring is enough
            if (plunge == 0 && azimuth >= 180) break;
            // East, north, up: a positive plunge points down, hence the negative third component.
            double a[3] = {std::sin(azimuth * degree) * std::cos(plunge * degree),
                           std::cos(azimuth * degree) * std::cos(plunge * degree),
                           -std::sin(plunge * degree)};
            double b[3], c[3];
            frameAbout(a, b, c);
            // Must come before the rotation loop, which passes only the cosine and sine of each
            // turn about this S1.
            gridFrameOfS1(g, a, b, c);
            for (int t = 0; t < rotationSteps; ++t) {
                const double cosine = turn[t][0], sine = turn[t][1];
                float ct = static_cast<float>(cosine), st = static_cast<float>(sine);
                kernel.frameTerms(view, ct, st, s3, D);
                // once the list is full, a cell can only enter below its last: cells the partial sums put
                // above it are skipped without the rest of the data (margins cover the sums' rounding)
                p.limit = std::numeric_limits<float>::infinity();
                if (prune && static_cast<int>(cells.size()) == keep) {
                    // The worst kept objective less g.lowest, widened a little, becomes a sum
                    // through the total weight. With 12 kept, 2 lowest and weight 50 the limit is
                    // about 500.08. It is worked out anew for each rotation because the list may
                    // have improved, or shrunk below keep, in which case the limit stays infinite.
                    const float above = cells.back().objective - g.lowest;
                    p.limit = (above * (1 + 1e-5f) +
                               1e-4f * (1 + std::fabs(cells.back().objective) + std::fabs(g.lowest))) *
                              g.totalWeight;
                }
                if (std::isfinite(p.limit)) kernel.bounds(view, data.mode, p);
                kernel.sweep(view, data.mode, p, objective);
                for (int r = 0; r <= gridRatioSteps; ++r) {
                    float o = objective[r];
                    if (!std::isfinite(o)) continue;
                    // Only a strictly better cell can enter a full list; this cheap test spares
                    // the comparison with each kept cell.
                    if (static_cast<int>(cells.size()) == keep && o >= cells.back().objective) continue;
                    Cell cell;
                    cell.objective = o;
                    std::copy(a, a + 3, cell.S1);
                    for (int i = 0; i < 3; ++i)
                        cell.S2[i] = cosine * b[i] + sine * c[i];
                    cell.R = static_cast<double>(r) / gridRatioSteps;
                    // a better cell replaces the worse cells near it; a worse one near a better is dropped
                    bool dominated = false;
                    // Ties count as dominated, so of two equal neighbours the one met first stays.
                    for (const Cell& other : cells)
                        if (!separated(other, cell) && other.objective <= o) dominated = true;
                    if (dominated) continue;
                    // Past the dominance test, each neighbour left is strictly worse, so removing
                    // them keeps the list mutually separated. With 3, 5 and 8 kept, a new 4 close
                    // to the last two leaves 3 and 4.
                    std::erase_if(cells, [&](const Cell& other) { return !separated(other, cell); });
                    // Inserting at the upper bound keeps the order that cells.back() relies on as
                    // the worst entry.
                    cells.insert(std::upper_bound(
                                     cells.begin(), cells.end(), cell,
                                     [](const Cell& x, const Cell& y) { return x.objective < y.objective; }),
                                 cell);
                    if (static_cast<int>(cells.size()) > keep) cells.pop_back();
                }
            }
        }
    }
    std::vector<BestFitTensor> found;
    for (const Cell& cell : cells) {
        BestFitTensor t;
        std::copy(cell.S1, cell.S1 + 3, t.S1);
        std::copy(cell.S2, cell.S2 + 3, t.S2);
        crossProduct(t.S1, t.S2, t.S3);
        t.R = cell.R;
        t.F = p.sign * cell.objective;
        t.found = true;
        found.push_back(t);
    }
    return found;
}

BestFitTensor bestFit(const FastData& data, double ratioS3S1, const std::vector<BestFitTensor>& alsoFrom) {
    std::vector<BestFitTensor> starts = bestFitCells(data, ratioS3S1);
    BestFitTensor best;
    double bestObjective = std::numeric_limits<double>::infinity();
    // These starts join the same race as the grid's cells; a tensor without found has no usable F
    // and is left out.
    for (const BestFitTensor& t : alsoFrom)
        if (t.found) starts.push_back(t);
    // Every start down to 0.16 degree, then the two best on to 0.01: the search at each step depends only on
    // where it stands, so those two end where a whole refinement would, and the rest were already worse.
    std::vector<std::pair<double, BestFitTensor>> coarse;
    for (const BestFitTensor& start : starts) {
        // Five step sizes are used here: 2.56, 1.28, 0.64, 0.32 and 0.16. The second pass resumes
        // at 0.08, the next halving, and goes on to 0.01.
        BestFitTensor t = refineBestFit(data, start, ratioS3S1, nullptr, 2.56, 0.16);
        if (t.found) coarse.emplace_back(maximisingMode(data.mode) ? -t.F : t.F, t);
    }
    // The stable sort leaves equal results in start order, grid cells before the tensors of
    // alsoFrom.
    std::stable_sort(coarse.begin(), coarse.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i < coarse.size() && i < 2; ++i) {
        BestFitTensor t = refineBestFit(data, coarse[i].second, ratioS3S1, nullptr, 0.08);
        double o = maximisingMode(data.mode) ? -t.F : t.F;
        if (t.found && o < bestObjective) bestObjective = o, best = t;
    }
    return best;
}

// Fills elements 1 to 3 and leaves axes[0] untouched, matching the 1-based axes of the search
// state.
void bestFitAxes(const BestFitTensor& t, DirectionCosines axes[4]) {
    const double* v[3] = {t.S1, t.S2, t.S3};
    for (int k = 0; k < 3; ++k)
        axes[k + 1] = {static_cast<float>(v[k][0]), static_cast<float>(v[k][1]), static_cast<float>(v[k][2])};
}

void bestFitRun(AutomaticState& state, SearchContext& ctx, const AutomaticHooks& hooks) {
    if (!ctx.list || !ctx.vectors) return;
    FastData data = fastData(*ctx.list, *ctx.vectors, ctx.options);
    // The automatic optimisation from the same start, quietly: the best fit is never worse than it.
    AutomaticState specified = state;
    // Works on a copy and without hooks, so the caller's state and log stay as they were until a
    // best fit is found.
    automaticSearch(1, 4, specified, ctx);
    BestFitTensor t = bestFit(data, state.ratioS3S1, {tensorOfState(specified, data, state.ratioS3S1)});
    if (!t.found) return;
    // The axes go in first because the texts are made from them.
    bestFitAxes(t, state.axes);
    for (int k = 1; k <= 3; ++k)
        state.texts[k] = axisText(state.axes[k]);
    state.R = static_cast<float>(t.R);
    std::string head = "Best fit";
    head.resize(22, ' ');
    std::string line = head + "<" + state.texts[1] + " " + state.texts[2] + " " + state.texts[3] +
                       signedNumberText(roundTo(state.R, 3)) + "> " +
                       signedNumberText(roundTo(static_cast<float>(t.F), 2));
    // The log is 1-based and the count stops at 20; from then on each new line overwrites entry
    // 20.
    if (state.logCount < 20) ++state.logCount;
    state.log[state.logCount] = line;
    if (hooks.logged) hooks.logged(1, line);
}
