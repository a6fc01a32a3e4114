/*
 * Lays the fault data out as padded single-precision arrays for vector loops and picks the widest
 * kernel the processor can run. A caller needs the kernel first, because gridData pads to its
 * width; gridView then lends the arrays to the loops as raw pointers. For each new S1,
 * gridFrameOfS1 has to refill its projections before the kernel's frame terms are computed from
 * them.
 */
#include "inversion/gridsweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inversion/gridkernel.h"

// The same loops compiled for AVX2 and for AVX-512, in files of their own (built with those instruction
// sets), and here for the baseline.
#if defined(__x86_64__)
GridKernel gridKernelAvx2();
GridKernel gridKernelAvx512();
#endif
namespace {
KESTRA_GRID_KERNEL(Baseline, 4)
} // namespace

// Each group ends on a vector boundary, so no vector mixes two kinds of slip: at width 4, groups
// of 5, 2 and 0 data take 8, 4 and 0 slots, giving senseEnd 8, slipEnd 12 and n 12.
GridData gridData(const FastData& d, float s3, float D, int width) {
    GridData g;
    const double toPercent = D == 0 ? 0 : 100 / D;
    std::vector<int> order; // datum of each slot, -1 for padding
    for (int kind : {1, 2, 0}) {
        for (int j = 0; j < d.count(); ++j)
            if (static_cast<int>(d.slip[j]) == kind) order.push_back(j);
        while (order.size() % width)
            order.push_back(-1);
        if (kind == 1) g.senseEnd = static_cast<int>(order.size());
        if (kind == 2) g.slipEnd = static_cast<int>(order.size());
    }
    g.n = static_cast<int>(order.size());
    g.rest.assign(g.n / width + 1, 0);
    g.datum.assign(g.n, -1);
    for (auto* v :
         {&g.nx, &g.ny, &g.nz, &g.sx, &g.sy, &g.sz, &g.ns, &g.w,  &g.K, &g.nN, &g.a180, &g.tR, &g.c1, &g.d1,
          &g.bn, &g.cn, &g.bs, &g.cs, &g.A,  &g.B,  &g.P,  &g.Q2, &g.S, &g.N0, &g.N1,   &g.V0, &g.V1})
        v->assign(g.n, 0);
    // the bounds of each term: N between S3 and S1, T at most half their difference, cos alpha within +-1
    const double nLow = std::min<double>(s3, 100), nHigh = std::max<double>(s3, 100),
                 tHigh = std::fabs(D) / 2;
    const int mode = d.mode;
    // low and high start inverted, so the first datum sets both.
    double low = std::numeric_limits<double>::infinity(), high = -low, total = 0;
    for (int slot = 0; slot < g.n; ++slot) {
        const int j = order[slot];
        g.datum[slot] = j;
        // Padding keeps the zeros assigned above, weight included, and must not widen the range
        // low to high.
        if (j < 0) continue;
        g.nx[slot] = static_cast<float>(d.nx[j]), g.ny[slot] = static_cast<float>(d.ny[j]);
        g.nz[slot] = static_cast<float>(d.nz[j]), g.sx[slot] = static_cast<float>(d.sx[j]);
        g.sy[slot] = static_cast<float>(d.sy[j]), g.sz[slot] = static_cast<float>(d.sz[j]);
        g.w[slot] = static_cast<float>(d.weight[j]);
        total += g.w[slot];
        g.ns[slot] = g.nx[slot] * g.sx[slot] + g.ny[slot] * g.sy[slot] + g.nz[slot] * g.sz[slot];
        // N is rescaled so that S3 becomes 0 and S1 becomes 100, with the constant part folded
        // into K. For s3 = 20 and D = 80, toPercent is 1.25 and the constant is -25: N = 20 gives
        // 0 and N = 100 gives 100.
        const double K =
            180 * d.alphaTerm[j] + d.nTerm[j] * (D == 0 ? 0 : 100 - 100 * toPercent) + d.constant[j];
        const double nN = d.nTerm[j] * toPercent, a180 = 180 * d.alphaTerm[j], tP = d.tTerm[j] * toPercent;
        g.K[slot] = static_cast<float>(K), g.nN[slot] = static_cast<float>(nN);
        g.a180[slot] = static_cast<float>(a180), g.tR[slot] = static_cast<float>(tP * D);
        double lo = 0, hi = 0;
        switch (mode) {
        case 1:
            hi = 180;
            break;
        case 2:
            hi = 360;
            break;
        case 3:
        case 6:
            hi = 90;
            break;
        case 4:
        case 7:
            hi = tHigh;
            break;
        case 8:
        case 9:
            lo = nLow, hi = nHigh;
            break;
        default:
            // Each term takes its own extreme, whatever the sign of its coefficient: nN = -0.5
            // with N in 20 to 100 adds -50 to lo and -10 to hi. The true range can be narrower,
            // never wider.
            lo = K + std::min(nN * nLow, nN * nHigh) - std::fabs(a180) + std::min(0.0, tP * tHigh);
            hi = K + std::max(nN * nLow, nN * nHigh) + std::fabs(a180) + std::max(0.0, tP * tHigh);
        }
        low = std::min(low, lo), high = std::max(high, hi);
    }
    g.totalWeight = static_cast<float>(total);
    // Without weight, lowest stays 0; with no data at all, low and high would still be infinite
    // here.
    if (total > 0) {
        // a margin far above the grid's rounding and its approximate roots, so no partial sum ever falls
        const double bound = d.maximising ? -high : low;
        g.lowest = static_cast<float>(bound - 0.05 - 1e-4 * (high - low));
    }
    return g;
}

// The pointers stay valid while g lives and its vectors are not resized; refilling them in place
// shows through the view.
GridView gridView(GridData& g) {
    GridView v;
    v.n = g.n, v.senseEnd = g.senseEnd, v.slipEnd = g.slipEnd, v.lowest = g.lowest;
    v.restSize = static_cast<int>(g.rest.size());
    v.nx = g.nx.data(), v.ny = g.ny.data(), v.nz = g.nz.data();
    v.sx = g.sx.data(), v.sy = g.sy.data(), v.sz = g.sz.data();
    v.ns = g.ns.data(), v.w = g.w.data(), v.K = g.K.data(), v.nN = g.nN.data(), v.a180 = g.a180.data();
    v.tR = g.tR.data(), v.c1 = g.c1.data(), v.d1 = g.d1.data(), v.bn = g.bn.data(), v.cn = g.cn.data();
    v.bs = g.bs.data(), v.cs = g.cs.data(), v.A = g.A.data(), v.B = g.B.data(), v.P = g.P.data();
    v.Q2 = g.Q2.data(), v.S = g.S.data(), v.N0 = g.N0.data(), v.N1 = g.N1.data(), v.V0 = g.V0.data();
    v.V1 = g.V1.data(), v.rest = g.rest.data();
    return v;
}

SweepParams gridParams(const FastData& d, float D) {
    SweepParams p;
    p.sign = d.maximising ? -1 : 1;
    p.frictionAlways = d.frictionAlways;
    // The cap keeps a huge or infinite tangent finite in single precision.
    p.tanFriction = static_cast<float>(std::min(d.tanFriction, 1e30));
    p.cohesion = static_cast<float>(d.cohesion);
    p.D = D;
    p.minShear = static_cast<float>(d.minShear);
    // Zero for D = 0 makes products with the inverse vanish instead of turning infinite or NaN.
    p.inverseD = D == 0 ? 0 : 1 / D;
    p.inverseD2 = p.inverseD * p.inverseD;
    p.activeRatio =
        D == 0 ? std::numeric_limits<float>::infinity() : (p.tanFriction / D) * (p.tanFriction / D);
    return p;
}

void gridFrameOfS1(GridData& g, const double a[3], const double b[3], const double c[3]) {
    for (int j = 0; j < g.n; ++j) {
        // The double axes make the sums run in double, rounded once on storing; padding projects
        // to 0.
        float x = g.nx[j], y = g.ny[j], z = g.nz[j];
        g.c1[j] = static_cast<float>(a[0] * x + a[1] * y + a[2] * z);
        g.bn[j] = static_cast<float>(b[0] * x + b[1] * y + b[2] * z);
        g.cn[j] = static_cast<float>(c[0] * x + c[1] * y + c[2] * z);
        g.d1[j] = static_cast<float>(a[0] * g.sx[j] + a[1] * g.sy[j] + a[2] * g.sz[j]);
        g.bs[j] = static_cast<float>(b[0] * g.sx[j] + b[1] * g.sy[j] + b[2] * g.sz[j]);
        g.cs[j] = static_cast<float>(c[0] * g.sx[j] + c[1] * g.sy[j] + c[2] * g.sz[j]);
    }
}

#if defined(__x86_64__)
namespace {
// The instruction sets the two files are built for (clang knows the features by name only; every processor
// with these has the rest of each level).
bool hasAvx2() {
    __builtin_cpu_init(); // harmless when done, needed if called before the runtime's own constructor
#if defined(__clang__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2");
#else
    return __builtin_cpu_supports("x86-64-v3");
#endif
}
bool hasAvx512() {
    __builtin_cpu_init();
#if defined(__clang__)
    // The AVX2 test is repeated because this level also includes FMA and BMI2.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") && hasAvx2();
#else
    return __builtin_cpu_supports("x86-64-v4");
#endif
}
} // namespace
#endif

GridKernel gridKernel() {
#if defined(__x86_64__)
    // Widest first: a processor with AVX-512 passes the AVX2 test too, so the reverse order would
    // never reach 16 lanes.
    if (hasAvx512()) return gridKernelAvx512();
    if (hasAvx2()) return gridKernelAvx2();
#endif
    return gridKernelBaseline();
}

std::vector<GridKernel> gridKernels() {
    // Widths differ between entries, so each kernel needs a GridData built for its own width.
    std::vector<GridKernel> all = {gridKernelBaseline()};
#if defined(__x86_64__)
    if (hasAvx2()) all.push_back(gridKernelAvx2());
    if (hasAvx512()) all.push_back(gridKernelAvx512());
#endif
    return all;
}
