#include "inversion/bestfit.h"

#include "inversion/eigen3.h"
#include "inversion/gridsweep.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180;
constexpr int rotationSteps = 18; // S2 every 5 degrees over half a turn
constexpr double ringStep = 5;    // degrees of plunge between rings of S1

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
    if (std::fabs(a[2]) > 0.9) helper[0] = 1, helper[2] = 0;
    crossProduct(a, helper, b);
    unitVector(b);
    crossProduct(a, b, c);
    unitVector(c);
}

struct Cell {
    double objective;
    double S1[3], S2[3];
    double R;
};

// A cell close to a better one in every parameter (about one grid step and a half) belongs to its basin: the
// grid's local minima are compared within each S1's plane of turns and ratios, and this merges the minima
// that neighbouring S1 directions give for one basin.
bool sameBasin(const Cell& a, const Cell& b) {
    static const double near = std::cos(7.5 * degree);
    auto close = [](const double u[3], const double v[3]) {
        return std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) >= near;
    };
    return close(a.S1, b.S1) && close(a.S2, b.S2) && std::fabs(a.R - b.R) <= 0.075 + 1e-9;
}

// The shape of a tensor: the deviatoric part of S1 S1' + R S2 S2' as a unit vector of five coordinates in an
// orthonormal basis of the traceless symmetric tensors. Every tensor is one point of that 4-sphere and R = 0
// or 1 are ordinary points on it (only the names of two axes change there), so a search can pass through
// them in any direction, as it cannot in axes and R.
struct Shape {
    double u[5];
};

constexpr double root2 = 1.4142135623730951, root6 = 2.449489742783178;

void normalise5(double u[5]) {
    double l = 0;
    for (int k = 0; k < 5; ++k)
        l += u[k] * u[k];
    l = std::sqrt(l);
    for (int k = 0; k < 5; ++k)
        u[k] /= l;
}

Shape shapeOf(const double S1[3], const double S2[3], double R) {
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = S1[i] * S1[j] + R * S2[i] * S2[j];
    Shape s;
    s.u[0] = (m[0][0] - m[1][1]) / root2;
    s.u[1] = (2 * m[2][2] - m[0][0] - m[1][1]) / root6;
    s.u[2] = root2 * m[0][1], s.u[3] = root2 * m[0][2], s.u[4] = root2 * m[1][2];
    normalise5(s.u);
    return s;
}

// The symmetric tensor of a shape (xx, yy, zz, xy, xz, yz).
void shapeMatrix(const Shape& s, double m[6]) {
    m[0] = s.u[0] / root2 - s.u[1] / root6;
    m[1] = -s.u[0] / root2 - s.u[1] / root6;
    m[2] = 2 * s.u[1] / root6;
    m[3] = s.u[2] / root2, m[4] = s.u[3] / root2, m[5] = s.u[4] / root2;
}

// Principal values of a symmetric 3 x 3 tensor, largest first (the closed form by the angle of the deviator).
void principalValues(const double m[6], double e[3]) {
    const double q = (m[0] + m[1] + m[2]) / 3;
    const double off = m[3] * m[3] + m[4] * m[4] + m[5] * m[5];
    const double a = m[0] - q, b = m[1] - q, c = m[2] - q;
    const double p = std::sqrt((a * a + b * b + c * c + 2 * off) / 6);
    if (p == 0) {
        e[0] = e[1] = e[2] = q;
        return;
    }
    const double det =
        (a * (b * c - m[5] * m[5]) - m[3] * (m[3] * c - m[5] * m[4]) + m[4] * (m[3] * m[5] - b * m[4])) /
        (p * p * p);
    const double phi = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
    e[0] = q + 2 * p * std::cos(phi);
    e[2] = q + 2 * p * std::cos(phi + 2 * pi / 3);
    e[1] = 3 * q - e[0] - e[2];
}

// The axes and R of a shape: its principal directions.
void shapeAxes(const Shape& s, double S1[3], double S2[3], double S3[3], double& R) {
    double m[6];
    shapeMatrix(s, m);
    const double a[3][3] = {{m[0], m[3], m[4]}, {m[3], m[1], m[5]}, {m[4], m[5], m[2]}};
    double e[3], v[3][3];
    eigenSymmetric3(a, e, v);
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int x, int y) { return e[x] > e[y]; });
    double* out[3] = {S1, S2, S3};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            out[k][i] = v[i][order[k]];
    const double e1 = e[order[0]], e2 = e[order[1]], e3 = e[order[2]];
    R = e1 > e3 ? std::clamp((e2 - e3) / (e1 - e3), 0.0, 1.0) : 0.5;
    unitVector(S1), unitVector(S2);
    crossProduct(S1, S2, S3); // right-handed
}

// How a refinement evaluates its objective: in double precision on the fast evaluation, or, for its coarse
// steps, in single precision on the grid kernel's vectors (a few times faster; its rounding, about 1e-6 of F,
// is far below what a step of a tenth of a degree changes).
struct Evaluator {
    const FastData* data = nullptr;
    double ratioS3S1 = 0;
    const double* multiplicity = nullptr;
    GridKernel kernel;
    GridData grid;
    GridView view;
    SweepParams params;
    std::vector<float> weights; // per slot of the grid: weight x multiplicity
    bool single = false;        // the coarse steps in single precision
};

void prepareEvaluator(Evaluator& e, const FastData& data, double ratioS3S1, const double* multiplicity) {
    e.data = &data, e.ratioS3S1 = ratioS3S1, e.multiplicity = multiplicity;
    // the single-precision loop treats every datum as activated, as the best fit's rules do
    if (!data.frictionAlways) return;
    const float s3 = static_cast<float>(100 * ratioS3S1), D = 100 - s3;
    e.kernel = gridKernel();
    e.grid = gridData(data, s3, D, e.kernel.width);
    e.view = gridView(e.grid);
    e.params = gridParams(data, D);
    e.weights.assign(e.grid.n, 0);
    for (int slot = 0; slot < e.grid.n; ++slot) {
        const int j = e.grid.datum[slot];
        if (j >= 0)
            e.weights[slot] = static_cast<float>(data.weight[j] * (multiplicity ? multiplicity[j] : 1));
    }
    e.single = true;
}

double shapeObjective(const Evaluator& e, const Shape& s, bool single) {
    double m[6], principal[3];
    shapeMatrix(s, m);
    principalValues(m, principal);
    const double s3 = 100 * e.ratioS3S1, D = 100 - s3, spread = principal[0] - principal[2];
    if (!(spread > 0)) return std::numeric_limits<double>::infinity();
    // the tensor with principal values sigma3 ... sigma1 = 100 and this shape
    double M[6];
    for (int k = 0; k < 6; ++k)
        M[k] = D * (m[k] - (k < 3 ? principal[2] : 0)) / spread + (k < 3 ? s3 : 0);
    double F, weights;
    if (single && e.single) {
        float Mf[6], sums[2];
        for (int k = 0; k < 6; ++k)
            Mf[k] = static_cast<float>(M[k]);
        e.kernel.point(e.view, e.data->mode, Mf, e.params, e.weights.data(), sums);
        weights = sums[1];
        F = sums[1] == 0 ? 0 : static_cast<double>(sums[0]) / sums[1];
    } else {
        FastValue v = fastEvaluateMatrix(*e.data, M, D, e.multiplicity);
        F = v.F, weights = v.sumWeights;
    }
    if (weights == 0) return std::numeric_limits<double>::infinity();
    return e.data->maximising ? -F : F;
}

// Steps of at least this many degrees are taken in single precision.
constexpr double singleSteps = 0.16;

// An orthonormal basis of the tangent space of the sphere at u: the vectors of `from` less their part along u
// and along each other; the one that nearly vanishes is dropped.
void tangentBasis(const double u[5], const double from[5][5], double t[4][5]) {
    double work[5][5];
    double length[5];
    for (int k = 0; k < 5; ++k) {
        double d = 0;
        for (int i = 0; i < 5; ++i)
            d += from[k][i] * u[i];
        for (int i = 0; i < 5; ++i)
            work[k][i] = from[k][i] - d * u[i];
        length[k] = 0;
        for (int i = 0; i < 5; ++i)
            length[k] += work[k][i] * work[k][i];
    }
    int dropped = static_cast<int>(std::min_element(length, length + 5) - length);
    int made = 0;
    for (int k = 0; k < 5; ++k) {
        if (k == dropped) continue;
        double* v = t[made];
        std::copy(work[k], work[k] + 5, v);
        for (int j = 0; j < made; ++j) {
            double d = 0;
            for (int i = 0; i < 5; ++i)
                d += v[i] * t[j][i];
            for (int i = 0; i < 5; ++i)
                v[i] -= d * t[j][i];
        }
        normalise5(v);
        ++made;
    }
}

// Two fixed bases of the five coordinates, used in turn: a pattern search along one basis can stall in a
// valley that runs between its directions.
const double (&searchBasis(int k))[5][5] {
    static const double identity[5][5] = {
        {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
    static const double(&turned)[5][5] = []() -> const double(&)[5][5] {
        static double b[5][5];
        // rows of a fixed orthogonal matrix: Gram-Schmidt of a few arbitrary vectors
        const double seed[5][5] = {
            {1, 1, 1, 1, 1}, {1, -1, 2, 0, -1}, {2, 1, -1, -1, 0}, {0, 2, 1, -2, 1}, {1, 0, 0, 2, -2}};
        for (int r = 0; r < 5; ++r) {
            std::copy(seed[r], seed[r] + 5, b[r]);
            for (int j = 0; j < r; ++j) {
                double d = 0;
                for (int i = 0; i < 5; ++i)
                    d += b[r][i] * b[j][i];
                for (int i = 0; i < 5; ++i)
                    b[r][i] -= d * b[j][i];
            }
            normalise5(b[r]);
        }
        return b;
    }();
    return k % 2 == 0 ? identity : turned;
}

// Pattern search on the sphere of shapes: steps along the tangent directions of the current shape, each of
// the four parameters of the tensor moved jointly with the others, the step halved when none helps. A step of
// `step` degrees turns the axes of a tensor of R 0.5 by about that much.
Shape refineShape(const Evaluator& e, Shape s, double& best, double firstStep, double lastStep) {
    int level = 0;
    bool single = e.single && firstStep >= singleSteps - 1e-9;
    best = shapeObjective(e, s, single);
    for (double step = firstStep; step > lastStep - 1e-9; step /= 2, ++level) {
        if (single && step < singleSteps - 1e-9) {
            single = false;
            best = shapeObjective(e, s, false);
        }
        const double epsilon = 2 * step * degree;
        bool improved = true;
        int rounds = 0;
        while (improved && rounds++ < 60) {
            improved = false;
            double t[4][5];
            tangentBasis(s.u, searchBasis(level + rounds), t);
            for (int k = 0; k < 4; ++k) {
                for (double sign : {1.0, -1.0}) {
                    Shape trial = s;
                    for (int i = 0; i < 5; ++i)
                        trial.u[i] += sign * epsilon * t[k][i];
                    normalise5(trial.u);
                    const double value = shapeObjective(e, trial, single);
                    if (value < best) {
                        best = value;
                        s = trial;
                        improved = true;
                        break;
                    }
                }
            }
        }
    }
    if (single) best = shapeObjective(e, s, false); // what the caller compares is the double value
    return s;
}

// Nelder-Mead on the tangent plane at s (shapes u = s + x, normalised), from a simplex of about half a
// degree: where the function has a kink along no direction of the pattern search (a sum of slip deviations of
// data that fit well is such a function) the simplex still finds the way down.
Shape polishShape(const Evaluator& e, const Shape& s, double& best, bool single, double size,
                  int iterations) {
    double t[4][5];
    tangentBasis(s.u, searchBasis(0), t);
    auto at = [&](const double x[4]) {
        Shape trial = s;
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 5; ++i)
                trial.u[i] += x[k] * t[k][i];
        normalise5(trial.u);
        return trial;
    };
    single = single && e.single;
    auto value = [&](const double x[4]) { return shapeObjective(e, at(x), single); };
    double pts[5][4] = {};
    double val[5];
    const double first = 2 * size * degree;
    for (int k = 0; k < 4; ++k)
        pts[k + 1][k] = first;
    for (int k = 0; k < 5; ++k)
        val[k] = value(pts[k]);
    // single precision rounds F to about 1e-6 of itself: a flatter simplex is noise
    const double flat = single ? 1e-5 * (std::fabs(val[0]) + 1) : 1e-9;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        int order[5] = {0, 1, 2, 3, 4};
        std::sort(order, order + 5, [&](int a, int b) { return val[a] < val[b]; });
        const int lo = order[0], hi = order[4], next = order[3];
        if (val[hi] - val[lo] < flat) break;
        double c[4] = {};
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                c[j] += pts[order[k]][j] / 4;
        auto along = [&](double f, double out[4]) {
            for (int j = 0; j < 4; ++j)
                out[j] = c[j] + f * (pts[hi][j] - c[j]);
        };
        double xr[4], xe[4], xc[4];
        along(-1, xr);
        const double fr = value(xr);
        if (fr < val[lo]) {
            along(-2, xe);
            const double fe = value(xe);
            if (fe < fr)
                std::copy(xe, xe + 4, pts[hi]), val[hi] = fe;
            else
                std::copy(xr, xr + 4, pts[hi]), val[hi] = fr;
        } else if (fr < val[next]) {
            std::copy(xr, xr + 4, pts[hi]), val[hi] = fr;
        } else {
            along(0.5, xc);
            const double fc = value(xc);
            if (fc < val[hi]) {
                std::copy(xc, xc + 4, pts[hi]), val[hi] = fc;
            } else {
                for (int k = 0; k < 5; ++k) {
                    if (k == lo) continue;
                    for (int j = 0; j < 4; ++j)
                        pts[k][j] = pts[lo][j] + 0.5 * (pts[k][j] - pts[lo][j]);
                    val[k] = value(pts[k]);
                }
            }
        }
    }
    const int lo = static_cast<int>(std::min_element(val, val + 5) - val);
    const Shape found = at(pts[lo]);
    const double exact = single ? shapeObjective(e, found, false) : val[lo];
    if (exact < best) {
        best = exact;
        return found;
    }
    return s;
}

BestFitTensor tensorOfShape(const FastData& data, const Shape& s, double objective) {
    BestFitTensor t;
    shapeAxes(s, t.S1, t.S2, t.S3, t.R);
    t.found = std::isfinite(objective);
    t.F = t.found ? (data.maximising ? -objective : objective) : 0;
    return t;
}

} // namespace

BestFitTensor refineBestFit(const FastData& data, const BestFitTensor& start, double ratioS3S1,
                            const double* multiplicity, double firstStep, double lastStep, bool polish) {
    double S1[3], S2[3];
    std::copy(start.S1, start.S1 + 3, S1);
    std::copy(start.S2, start.S2 + 3, S2);
    // a typed tensor is orthogonal only to its whole degrees: S2 is made perpendicular to S1
    unitVector(S1);
    double along = S1[0] * S2[0] + S1[1] * S2[1] + S1[2] * S2[2];
    for (int i = 0; i < 3; ++i)
        S2[i] -= along * S1[i];
    unitVector(S2);
    Shape s = shapeOf(S1, S2, std::clamp(start.R, 0.0, 1.0));
    Evaluator e;
    prepareEvaluator(e, data, ratioS3S1, multiplicity);
    double best = shapeObjective(e, s, false);
    if (!std::isfinite(best)) {
        BestFitTensor none = start;
        none.found = false;
        none.F = 0;
        return none;
    }
    s = refineShape(e, s, best, firstStep, lastStep);
    if (polish) {
        // a simplex of half a degree in single precision, then one of a twentieth in double, each followed by
        // the pattern search down to the last step
        s = polishShape(e, s, best, true, 0.5, 400);
        s = refineShape(e, s, best, lastStep * 8, lastStep);
        s = polishShape(e, s, best, false, 0.05, 200);
        s = refineShape(e, s, best, lastStep * 4, lastStep);
    }
    return tensorOfShape(data, s, best);
}

std::vector<BestFitTensor> bestFitCells(const FastData& data, double ratioS3S1, bool prune,
                                        const GridKernel* chosen, bool everyMinimum) {
    prune = prune && !everyMinimum;
    const float s3 = static_cast<float>(100 * ratioS3S1), D = 100 - s3;
    const GridKernel kernel = chosen ? *chosen : gridKernel();
    GridData g = gridData(data, s3, D, kernel.width);
    const GridView view = gridView(g);
    SweepParams p = gridParams(data, D);
    std::vector<Cell> minima; // the local minima of each S1's plane of turns and ratios below the limit
    double best = std::numeric_limits<double>::infinity();
    double turn[rotationSteps][2];
    for (int t = 0; t < rotationSteps; ++t)
        turn[t][0] = std::cos(pi * t / rotationSteps), turn[t][1] = std::sin(pi * t / rotationSteps);
    constexpr int ratios = gridRatioSteps + 1;
    std::vector<float> plane(rotationSteps * ratios);
    // the S1 directions: 5 degree rings over the lower hemisphere
    std::vector<std::array<double, 3>> directions;
    for (double plunge = 0; plunge <= 90 + 1e-9; plunge += ringStep) {
        int around =
            plunge >= 90 ? 1 : static_cast<int>(std::ceil(360 * std::cos(plunge * degree) / ringStep));
        for (int k = 0; k < around; ++k) {
            double azimuth = 360.0 * k / around;
            // a horizontal S1 and its opposite are one axis: half of the ring is enough
            if (plunge == 0 && azimuth >= 180) break;
            directions.push_back({std::sin(azimuth * degree) * std::cos(plunge * degree),
                                  std::cos(azimuth * degree) * std::cos(plunge * degree),
                                  -std::sin(plunge * degree)});
        }
    }
    // visited with a stride first spread over the whole sphere, so the best cell so far, and with it the
    // limit that rules cells out, comes near its final value early
    const int count = static_cast<int>(directions.size()), stride = 37;
    for (int start = 0; start < stride; ++start) {
        for (int index = start; index < count; index += stride) {
            const double* a = directions[index].data();
            double b[3], c[3];
            frameAbout(a, b, c);
            gridFrameOfS1(g, a, b, c);
            for (int t = 0; t < rotationSteps; ++t) {
                float ct = static_cast<float>(turn[t][0]), st = static_cast<float>(turn[t][1]);
                kernel.frameTerms(view, ct, st, s3, D);
                // a cell can be a minimum worth refining only within the margin of the best so far: cells the
                // partial sums put above that are skipped without the rest of the data (margins cover the
                // sums' rounding)
                p.limit = std::numeric_limits<float>::infinity();
                if (prune && std::isfinite(best)) {
                    const float above = static_cast<float>(best + bestFitMargin(best)) - g.lowest;
                    p.limit = (above * (1 + 1e-5f) +
                               1e-4f * (1 + static_cast<float>(std::fabs(best)) + std::fabs(g.lowest))) *
                              g.totalWeight;
                }
                if (std::isfinite(p.limit)) kernel.bounds(view, data.mode, p);
                kernel.sweep(view, data.mode, p, &plane[t * ratios]);
                for (int r = 0; r < ratios; ++r)
                    if (plane[t * ratios + r] < best) best = plane[t * ratios + r];
            }
            // the plane's local minima: below each of their eight neighbours (turns wrap round, ratios stop
            // at 0 and 1), ties going to the first cell, so a flat plane at R = 0 gives one
            for (int t = 0; t < rotationSteps; ++t) {
                for (int r = 0; r < ratios; ++r) {
                    const int at = t * ratios + r;
                    const float o = plane[at];
                    if (!std::isfinite(o)) continue;
                    bool least = true;
                    for (int dt = -1; dt <= 1 && least; ++dt) {
                        const int tt = (t + dt + rotationSteps) % rotationSteps;
                        for (int dr = -1; dr <= 1; ++dr) {
                            const int rr = r + dr;
                            if ((dt == 0 && dr == 0) || rr < 0 || rr >= ratios) continue;
                            const int other = tt * ratios + rr;
                            const float v = plane[other];
                            if (v < o || (v == o && other < at)) {
                                least = false;
                                break;
                            }
                        }
                    }
                    if (!least) continue;
                    Cell cell;
                    cell.objective = o;
                    std::copy(a, a + 3, cell.S1);
                    for (int i = 0; i < 3; ++i)
                        cell.S2[i] = turn[t][0] * b[i] + turn[t][1] * c[i];
                    cell.R = static_cast<double>(r) / gridRatioSteps;
                    minima.push_back(cell);
                }
            }
        }
    }
    // the minima within the final margin, best first, each basin once
    if (!everyMinimum)
        std::erase_if(minima, [&](const Cell& m) { return m.objective > best + bestFitMargin(best); });
    std::stable_sort(minima.begin(), minima.end(),
                     [](const Cell& x, const Cell& y) { return x.objective < y.objective; });
    std::vector<Cell> kept;
    for (const Cell& m : minima) {
        bool merged = false;
        for (const Cell& k : kept)
            if (sameBasin(k, m)) merged = true;
        if (!merged) kept.push_back(m);
    }
    std::vector<BestFitTensor> found;
    for (const Cell& cell : kept) {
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

double bestFitMargin(double best) {
    return 0.2 * std::fabs(best) + 1;
}

BestFitTensor bestFit(const FastData& data, double ratioS3S1, const std::vector<BestFitTensor>& alsoFrom) {
    std::vector<BestFitTensor> starts = bestFitCells(data, ratioS3S1);
    if (static_cast<int>(starts.size()) > bestFitStarts) starts.resize(bestFitStarts);
    for (const BestFitTensor& t : alsoFrom)
        if (t.found) starts.push_back(t);
    // Every start down to 0.32 degree; those that came within a small margin of the best go on to 0.01 and
    // the simplex search (at most four: on data that fit many tensors alike, the best of them).
    std::vector<std::pair<double, BestFitTensor>> coarse;
    for (const BestFitTensor& start : starts) {
        BestFitTensor t = refineBestFit(data, start, ratioS3S1, nullptr, 2.56, 0.32);
        if (t.found) coarse.emplace_back(data.maximising ? -t.F : t.F, t);
    }
    std::stable_sort(coarse.begin(), coarse.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    BestFitTensor best;
    double bestObjective = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < coarse.size() && i < 4; ++i) {
        if (i > 0 && coarse[i].first > coarse[0].first + 0.25 * bestFitMargin(coarse[0].first)) break;
        BestFitTensor t = refineBestFit(data, coarse[i].second, ratioS3S1, nullptr, 0.16, 0.01, true);
        double o = data.maximising ? -t.F : t.F;
        if (t.found && o < bestObjective) bestObjective = o, best = t;
    }
    return best;
}

StressMagnitudes bestFitMagnitudes(const BestFitTensor& t, double ratioS3S1) {
    StressMagnitudes m;
    m.sigma1 = 100;
    m.R = static_cast<float>(t.R);
    m.ratioS3S1 = static_cast<float>(ratioS3S1);
    deriveMagnitudes(m);
    return m;
}

void bestFitAxes(const BestFitTensor& t, DirectionCosines axes[4]) {
    const double* v[3] = {t.S1, t.S2, t.S3};
    for (int k = 0; k < 3; ++k)
        axes[k + 1] = {static_cast<float>(v[k][0]), static_cast<float>(v[k][1]), static_cast<float>(v[k][2])};
}
