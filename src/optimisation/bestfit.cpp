#include "optimisation/bestfit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/common.h"
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degree = pi / 180;
constexpr int ratioSteps = 20;    // R = 0, 0.05, ... 1
constexpr int rotationSteps = 36; // S2 every 5 degrees over half a turn
constexpr double ringStep = 5;    // degrees of plunge between rings of S1
constexpr int lanes = 8;          // the grid's data are padded to a multiple of this (weight 0)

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

// Rotation of v by t radians about unit u.
void rotate(double v[3], const double u[3], double t) {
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

// Angle in degrees between two axes (0-90).
double axisAngle(const double a[3], const double b[3]) {
    double c = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    return std::acos(std::min(1.0, c)) / degree;
}

bool separated(const Cell& a, const Cell& b) {
    return axisAngle(a.S1, b.S1) > 10 || axisAngle(a.S2, b.S2) > 10 || std::fabs(a.R - b.R) > 0.1;
}

// Per-frame arrays of the grid, single precision: for S1 fixed, S2 turning about it, R swept. The value of
// a datum is folded into per-datum constants so that the sweep over R does the least work.
struct GridData {
    int n = 0; // padded to a multiple of the vector width with data of weight 0
    std::vector<float> nx, ny, nz, sx, sy, sz, ns, w;
    // cos alpha = k0 + k1 cos + k2 |cos| of the shear and the slip; fallback where the shear is undefined
    std::vector<float> k0, k1, k2, fallback;
    // mode 5: value = K + nN N - a180 cos alpha + tP T
    std::vector<float> K, nN, a180, tP;
    std::vector<float> c1, d1, bn, cn, bs, cs;         // per S1
    std::vector<float> A, B, P, Q2, S, N0, N1, V0, V1; // per S2: terms of R
};

GridData gridData(const FastData& d, float D) {
    GridData g;
    g.n = (d.count() + lanes - 1) / lanes * lanes;
    auto f = [&g](const std::vector<double>& v) {
        std::vector<float> out(v.begin(), v.end());
        out.resize(g.n, 0.0f);
        return out;
    };
    g.nx = f(d.nx), g.ny = f(d.ny), g.nz = f(d.nz), g.sx = f(d.sx), g.sy = f(d.sy), g.sz = f(d.sz);
    g.w = f(d.weight);
    const double toPercent = D == 0 ? 0 : 100 / D;
    for (auto* v : {&g.ns, &g.k0, &g.k1, &g.k2, &g.fallback, &g.K, &g.nN, &g.a180, &g.tP})
        v->assign(g.n, 0);
    for (int j = 0; j < d.count(); ++j) {
        g.ns[j] = g.nx[j] * g.sx[j] + g.ny[j] * g.sy[j] + g.nz[j] * g.sz[j];
        int kind = static_cast<int>(d.slip[j]);
        g.k0[j] = kind == 0 ? 1 : 0;
        g.k1[j] = kind == 1 ? 1 : 0;
        g.k2[j] = kind == 2 ? 1 : 0;
        g.fallback[j] = kind == 0 ? 1 : (kind == 1 ? -1 : 0);
        g.a180[j] = static_cast<float>(180 * d.alphaTerm[j]);
        g.K[j] = static_cast<float>(180 * d.alphaTerm[j] + d.nTerm[j] * (D == 0 ? 0 : 100 - 100 * toPercent) +
                                    d.constant[j]);
        g.nN[j] = static_cast<float>(d.nTerm[j] * toPercent);
        g.tP[j] = static_cast<float>(d.tTerm[j] * toPercent);
    }
    for (auto* v : {&g.c1, &g.d1, &g.bn, &g.cn, &g.bs, &g.cs, &g.A, &g.B, &g.P, &g.Q2, &g.S, &g.N0, &g.N1,
                    &g.V0, &g.V1})
        v->assign(g.n, 0);
    return g;
}

// Eight data at a time in the compiler's vector types: element-wise arithmetic only, sums kept per lane and
// added in a fixed order, so the grid gives the same values with or without wide registers.
#if defined(__clang__)
// clang refuses 32-byte vectors across the calls of the default clone; four lanes need nothing beyond SSE.
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));
constexpr int width = 4;
#else
typedef float Lanes __attribute__((vector_size(32)));
typedef int LaneMask __attribute__((vector_size(32)));
constexpr int width = 8;
#endif

inline __attribute__((always_inline)) Lanes splat(float x) {
    return Lanes{} + x;
}
inline __attribute__((always_inline)) Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline __attribute__((always_inline)) void store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}
inline __attribute__((always_inline)) Lanes magnitude(Lanes x) {
    LaneMask i;
    std::memcpy(&i, &x, sizeof i);
    i &= 0x7fffffff;
    std::memcpy(&x, &i, sizeof x);
    return x;
}
// 1/sqrt(q) for q >= 0 to 5e-6 (two Newton steps from the bit-level estimate): enough to rank grid cells.
inline __attribute__((always_inline)) Lanes inverseRoot(Lanes q) {
    LaneMask i;
    std::memcpy(&i, &q, sizeof i);
    i = 0x5f3759df - (i >> 1);
    Lanes y;
    std::memcpy(&y, &i, sizeof y);
    for (int k = 0; k < 2; ++k)
        y = y * (1.5f - 0.5f * q * y * y);
    return y;
}
// Arc cosine (error below 1e-4 rad) and arc tangent of x >= 0 (below 1e-5) for the grid; the refinement
// uses the exact ones.
inline __attribute__((always_inline)) Lanes quickAcos(Lanes x) {
    Lanes ax = magnitude(x), onem = 1.0f - ax;
    Lanes root = onem * inverseRoot(onem);
    root = onem > 0 ? root : splat(0);
    Lanes r = root * (1.5707288f + ax * (-0.2121144f + ax * (0.0742610f - 0.0187293f * ax)));
    return x < 0 ? 3.14159265f - r : r;
}
inline __attribute__((always_inline)) Lanes quickAtan(Lanes x) {
    LaneMask inv = x > 1;
    Lanes t = inv ? 1.0f / x : x;
    Lanes t2 = t * t;
    Lanes r = t * (0.99997726f +
                   t2 * (-0.33262347f +
                         t2 * (0.19354346f + t2 * (-0.11643287f + t2 * (0.05265332f - 0.01172120f * t2)))));
    return inv ? 1.5707963f - r : r;
}

// The objective (F, -F when maximising, +infinity where no datum counts) at every R of the grid, for the
// frame whose per-datum terms are in g.
template <int mode>
inline __attribute__((always_inline)) void sweepMode(const GridData& g, bool maximise, float tanFriction,
                                                     float cohesion, bool frictionAlways, float D,
                                                     float* objective) {
    const int n = g.n;
    const float lim = static_cast<float>(degenerateShearFraction * degenerateShearFraction);
    const Lanes zero = splat(0), one = splat(1);
    const LaneMask all = LaneMask{} - 1;
    for (int r = 0; r <= ratioSteps; ++r) {
        const float R = static_cast<float>(r) / ratioSteps;
        Lanes sv = zero, sw = zero;
        for (int j = 0; j < n; j += width) {
            Lanes q = load(&g.P[j]) + R * (load(&g.Q2[j]) + R * load(&g.S[j]));
            q = q > 0 ? q : zero;
            const Lanes inverse = inverseRoot(q);
            const LaneMask defined = q >= lim;
            const Lanes T = D * (q * inverse);
            const Lanes N = load(&g.N0[j]) + R * load(&g.N1[j]);
            const LaneMask active =
                frictionAlways ? all : (N != 0) & (magnitude(T - cohesion) >= tanFriction * magnitude(N));
            const Lanes ts = -(load(&g.A[j]) + R * load(&g.B[j])) * inverse;
            Lanes c = load(&g.k0[j]) + load(&g.k1[j]) * ts + load(&g.k2[j]) * magnitude(ts);
            c = defined ? c : load(&g.fallback[j]);
            Lanes v;
            if constexpr (mode == 1) {
                c = c > 1 ? one : (c < -1 ? -one : c);
                v = quickAcos(c) * 57.29578f;
            } else if constexpr (mode == 2) {
                v = 180 - 180 * c;
            } else if constexpr (mode == 3) {
                Lanes safeN = N == 0 ? one : magnitude(N);
                v = N == 0 ? zero : quickAtan(magnitude(T - cohesion) / safeN) * 57.29578f;
            } else if constexpr (mode == 4) {
                v = T;
            } else if constexpr (mode == 8) {
                v = N;
            } else {
                v = load(&g.V0[j]) + R * load(&g.V1[j]) - load(&g.a180[j]) * c + load(&g.tP[j]) * T;
            }
            const Lanes wj = active ? load(&g.w[j]) : zero;
            sv += wj * v;
            sw += wj;
        }
        float svSum = 0, swSum = 0;
        for (int l = 0; l < width; ++l)
            svSum += sv[l], swSum += sw[l];
        const double F = swSum == 0 ? 0 : static_cast<double>(svSum) / swSum;
        objective[r] =
            swSum == 0 ? std::numeric_limits<float>::infinity() : static_cast<float>(maximise ? -F : F);
    }
}

// The terms of R for S2 at angle (cos ct, sin st) about S1.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void frameTerms(GridData& g, float ct, float st,
                                                                            float s3, float D) {
    for (int j = 0; j < g.n; j += width) {
        const Lanes c1 = load(&g.c1[j]), c2 = ct * load(&g.bn[j]) + st * load(&g.cn[j]);
        const Lanes d2 = ct * load(&g.bs[j]) + st * load(&g.cs[j]);
        const Lanes c1s = c1 * c1, c2s = c2 * c2, ns = load(&g.ns[j]), nN = load(&g.nN[j]);
        const Lanes N0 = s3 + D * c1s, N1 = D * c2s;
        store(&g.N0[j], N0);
        store(&g.N1[j], N1);
        store(&g.V0[j], load(&g.K[j]) + nN * N0);
        store(&g.V1[j], nN * N1);
        store(&g.A[j], c1 * load(&g.d1[j]) - c1s * ns);
        store(&g.B[j], c2 * d2 - c2s * ns);
        store(&g.P[j], c1s * (1 - c1s));
        store(&g.Q2[j], -2 * c1s * c2s);
        store(&g.S[j], c2s * (1 - c2s));
    }
}

// The objective at every R of the grid for one frame; wide registers where the processor has them.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void
gridSweep(const GridData& g, int mode, bool maximise, float tanFriction, float cohesion, bool frictionAlways,
          float D, float* objective) {
    switch (mode) {
    case 1:
        return sweepMode<1>(g, maximise, tanFriction, cohesion, frictionAlways, D, objective);
    case 2:
        return sweepMode<2>(g, maximise, tanFriction, cohesion, frictionAlways, D, objective);
    case 3:
    case 6:
        return sweepMode<3>(g, maximise, tanFriction, cohesion, frictionAlways, D, objective);
    case 4:
    case 7:
        return sweepMode<4>(g, maximise, tanFriction, cohesion, frictionAlways, D, objective);
    case 8:
    case 9:
        return sweepMode<8>(g, maximise, tanFriction, cohesion, frictionAlways, D, objective);
    default:
        return sweepMode<5>(g, maximise, tanFriction, cohesion, frictionAlways, D, objective);
    }
}

} // namespace

double bestFitObjective(const FastData& data, const double S1[3], const double S2[3], double R,
                        double ratioS3S1, const double* multiplicity) {
    FastValue v = fastEvaluate(data, S1, S2, R, ratioS3S1, multiplicity);
    if (v.sumWeights == 0) return std::numeric_limits<double>::infinity();
    return maximisingMode(data.mode) ? -v.F : v.F;
}

BestFitTensor refineBestFit(const FastData& data, const BestFitTensor& start, double ratioS3S1,
                            const double* multiplicity, double firstStep) {
    double S1[3], S2[3], S3[3];
    std::copy(start.S1, start.S1 + 3, S1);
    std::copy(start.S2, start.S2 + 3, S2);
    // a typed tensor is orthogonal only to its whole degrees: S2 is made perpendicular to S1
    unitVector(S1);
    double along = S1[0] * S2[0] + S1[1] * S2[1] + S1[2] * S2[2];
    for (int i = 0; i < 3; ++i)
        S2[i] -= along * S1[i];
    unitVector(S2);
    crossProduct(S1, S2, S3);
    double R = std::clamp(start.R, 0.0, 1.0);
    double best = bestFitObjective(data, S1, S2, R, ratioS3S1, multiplicity);
    // Pattern search: small rotations about each axis and steps of R, halving the step when none helps.
    for (double step = firstStep; step > 0.01 - 1e-9; step /= 2) {
        double ratioStep = step / 10; // 0.25 with 2.5 degrees ... 0.001 at 0.01 degree
        bool improved = true;
        int rounds = 0;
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
                        if (r == R) continue;
                    }
                    double value = bestFitObjective(data, a, b, r, ratioS3S1, multiplicity);
                    if (value < best) {
                        best = value;
                        std::copy(a, a + 3, S1), std::copy(b, b + 3, S2);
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
    t.found = std::isfinite(best);
    t.F = t.found ? (maximisingMode(data.mode) ? -best : best) : 0;
    return t;
}

AutomaticState automaticOptimum(const FaultDataList& list, const PreparedData& vectors,
                                const OptimisationOptions& options, AutomaticState start) {
    SearchContext ctx;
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
    t.found = value.sumWeights > 0;
    return t;
}

BestFitTensor bestFit(const FastData& data, double ratioS3S1, const std::vector<BestFitTensor>& alsoFrom) {
    const float s3 = static_cast<float>(100 * ratioS3S1), D = 100 - s3;
    GridData g = gridData(data, D);
    const bool maximise = maximisingMode(data.mode);
    const float tanFriction = static_cast<float>(std::min(data.tanFriction, 1e30));
    const int keep = 6;
    std::vector<Cell> cells; // the best cells so far, well separated, best first
    float objective[ratioSteps + 1];
    const int n = g.n;
    for (double plunge = 0; plunge <= 90 + 1e-9; plunge += ringStep) {
        int around =
            plunge >= 90 ? 1 : static_cast<int>(std::ceil(360 * std::cos(plunge * degree) / ringStep));
        for (int k = 0; k < around; ++k) {
            double azimuth = 360.0 * k / around;
            // a horizontal S1 and its opposite are one axis: half of the ring is enough
            if (plunge == 0 && azimuth >= 180) break;
            double a[3] = {std::sin(azimuth * degree) * std::cos(plunge * degree),
                           std::cos(azimuth * degree) * std::cos(plunge * degree),
                           -std::sin(plunge * degree)};
            double b[3], c[3];
            frameAbout(a, b, c);
            for (int j = 0; j < n; ++j) {
                float x = g.nx[j], y = g.ny[j], z = g.nz[j];
                g.c1[j] = static_cast<float>(a[0] * x + a[1] * y + a[2] * z);
                g.bn[j] = static_cast<float>(b[0] * x + b[1] * y + b[2] * z);
                g.cn[j] = static_cast<float>(c[0] * x + c[1] * y + c[2] * z);
                g.d1[j] = static_cast<float>(a[0] * g.sx[j] + a[1] * g.sy[j] + a[2] * g.sz[j]);
                g.bs[j] = static_cast<float>(b[0] * g.sx[j] + b[1] * g.sy[j] + b[2] * g.sz[j]);
                g.cs[j] = static_cast<float>(c[0] * g.sx[j] + c[1] * g.sy[j] + c[2] * g.sz[j]);
            }
            for (int t = 0; t < rotationSteps; ++t) {
                double theta = pi * t / rotationSteps;
                float ct = static_cast<float>(std::cos(theta)), st = static_cast<float>(std::sin(theta));
                frameTerms(g, ct, st, s3, D);
                gridSweep(g, data.mode, maximise, tanFriction, static_cast<float>(data.cohesion),
                          data.frictionAlways, D, objective);
                for (int r = 0; r <= ratioSteps; ++r) {
                    float o = objective[r];
                    if (!std::isfinite(o)) continue;
                    if (static_cast<int>(cells.size()) == keep && o >= cells.back().objective) continue;
                    Cell cell;
                    cell.objective = o;
                    std::copy(a, a + 3, cell.S1);
                    for (int i = 0; i < 3; ++i)
                        cell.S2[i] = std::cos(theta) * b[i] + std::sin(theta) * c[i];
                    cell.R = static_cast<double>(r) / ratioSteps;
                    // a better cell replaces the worse cells near it; a worse one near a better is dropped
                    bool dominated = false;
                    for (const Cell& other : cells)
                        if (!separated(other, cell) && other.objective <= o) dominated = true;
                    if (dominated) continue;
                    std::erase_if(cells, [&](const Cell& other) { return !separated(other, cell); });
                    cells.insert(std::upper_bound(
                                     cells.begin(), cells.end(), cell,
                                     [](const Cell& x, const Cell& y) { return x.objective < y.objective; }),
                                 cell);
                    if (static_cast<int>(cells.size()) > keep) cells.pop_back();
                }
            }
        }
    }
    BestFitTensor best;
    double bestObjective = std::numeric_limits<double>::infinity();
    std::vector<BestFitTensor> starts;
    for (const Cell& cell : cells) {
        BestFitTensor start;
        std::copy(cell.S1, cell.S1 + 3, start.S1);
        std::copy(cell.S2, cell.S2 + 3, start.S2);
        start.R = cell.R;
        starts.push_back(start);
    }
    for (const BestFitTensor& t : alsoFrom)
        if (t.found) starts.push_back(t);
    for (const BestFitTensor& start : starts) {
        BestFitTensor t = refineBestFit(data, start, ratioS3S1);
        double o =
            t.found ? (maximisingMode(data.mode) ? -t.F : t.F) : std::numeric_limits<double>::infinity();
        if (o < bestObjective) bestObjective = o, best = t;
    }
    return best;
}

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
    automaticSearch(1, 4, specified, ctx);
    BestFitTensor t = bestFit(data, state.ratioS3S1, {tensorOfState(specified, data, state.ratioS3S1)});
    if (!t.found) return;
    bestFitAxes(t, state.axes);
    for (int k = 1; k <= 3; ++k)
        state.texts[k] = axisText(state.axes[k]);
    state.R = static_cast<float>(t.R);
    std::string head = "Best fit";
    head.resize(22, ' ');
    std::string line = head + "<" + state.texts[1] + " " + state.texts[2] + " " + state.texts[3] +
                       signedNumberText(roundTo(state.R, 3)) + "> " +
                       signedNumberText(roundTo(static_cast<float>(t.F), 2));
    if (state.logCount < 20) ++state.logCount;
    state.log[state.logCount] = line;
    if (hooks.logged) hooks.logged(1, line);
}
