#pragma once
// The grid loops as templates of the vector width, for the files that compile them for one instruction set
// each (so each copy stays local to its file). They reach the data through raw pointers and call no inline
// function of the standard library: a link keeps one copy of such a function for the whole program, and it
// must not be one built for wider registers than the processor has.
#if defined(__SSE__)
#include <immintrin.h>
#endif

#include "inversion/fasteval.h"
#include "inversion/gridsweep.h"

namespace {
namespace kernel {

// Element-wise arithmetic only; sums kept per lane and added pairwise in a fixed order.
template <int W> struct Vec {
    typedef float type __attribute__((vector_size(W * 4)));
    typedef int mask __attribute__((vector_size(W * 4)));
};

#define KERNEL_INLINE inline __attribute__((always_inline))

template <int W> KERNEL_INLINE typename Vec<W>::type splat(float x) {
    return typename Vec<W>::type{} + x;
}
template <int W> KERNEL_INLINE typename Vec<W>::type load(const float* p) {
    typename Vec<W>::type v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
template <int W> KERNEL_INLINE void store(float* p, typename Vec<W>::type v) {
    __builtin_memcpy(p, &v, sizeof v);
}
template <int W> KERNEL_INLINE typename Vec<W>::type magnitude(typename Vec<W>::type x) {
    typename Vec<W>::mask i;
    __builtin_memcpy(&i, &x, sizeof i);
    i &= 0x7fffffff;
    __builtin_memcpy(&x, &i, sizeof x);
    return x;
}
template <int W> KERNEL_INLINE float laneSum(typename Vec<W>::type x) {
    if constexpr (W == 4) {
        return (x[0] + x[2]) + (x[1] + x[3]);
    } else {
        // halves added as vectors: the processor's own extracts, no trip through memory
        typename Vec<W / 2>::type low, high;
        __builtin_memcpy(&low, &x, sizeof low);
        __builtin_memcpy(&high, reinterpret_cast<const char*>(&x) + sizeof low, sizeof high);
        return laneSum<W / 2>(low + high);
    }
}

// 1/sqrt(q) for q > 0: the processor's estimate where it has one, the bit-level one elsewhere, then Newton
// steps to a relative error of about 1e-7 (5e-6 from the bit-level estimate). Without them (refine false)
// the AVX-512 estimate alone is good to 6e-5: enough to rank grid cells wherever the slip deviation is not
// taken from an arc cosine near 0.
template <int W, bool refine = true>
KERNEL_INLINE typename Vec<W>::type inverseRoot(typename Vec<W>::type q) {
    typedef typename Vec<W>::type V;
    V y;
#if defined(__AVX512F__)
    if constexpr (W == 16) {
        y = _mm512_maskz_rsqrt14_ps(static_cast<__mmask16>(0xffff), q);
        return refine ? y * (1.5f - 0.5f * q * y * y) : y;
    }
#endif
#if defined(__AVX512VL__)
    if constexpr (W == 8) {
        y = _mm256_maskz_rsqrt14_ps(static_cast<__mmask8>(0xff), q);
        return refine ? y * (1.5f - 0.5f * q * y * y) : y;
    }
#elif defined(__AVX__)
    if constexpr (W == 8) {
        y = _mm256_rsqrt_ps(q);
        return y * (1.5f - 0.5f * q * y * y);
    }
#endif
#if defined(__SSE__)
    if constexpr (W == 4) {
        y = _mm_rsqrt_ps(q);
        return y * (1.5f - 0.5f * q * y * y);
    }
#endif
    typename Vec<W>::mask i;
    __builtin_memcpy(&i, &q, sizeof i);
    i = 0x5f3759df - (i >> 1);
    __builtin_memcpy(&y, &i, sizeof y);
    for (int k = 0; k < 2; ++k)
        y = y * (1.5f - 0.5f * q * y * y);
    return y;
}

// Arc cosine (error below 1e-4 rad) and arc tangent of x >= 0 (below 1e-5) for the grid; the refinement
// uses the exact ones.
template <int W> KERNEL_INLINE typename Vec<W>::type quickAcos(typename Vec<W>::type x) {
    typedef typename Vec<W>::type V;
    V ax = magnitude<W>(x), onem = 1.0f - ax;
    V root = onem * inverseRoot<W>(onem);
    root = onem > 0 ? root : splat<W>(0);
    V r = root * (1.5707288f + ax * (-0.2121144f + ax * (0.0742610f - 0.0187293f * ax)));
    return x < 0 ? 3.14159265f - r : r;
}
template <int W> KERNEL_INLINE typename Vec<W>::type quickAtan(typename Vec<W>::type x) {
    typedef typename Vec<W>::type V;
    typename Vec<W>::mask inv = x > 1;
    V t = inv ? 1.0f / x : x;
    V t2 = t * t;
    V r = t * (0.99997726f +
               t2 * (-0.33262347f +
                     t2 * (0.19354346f + t2 * (-0.11643287f + t2 * (0.05265332f - 0.01172120f * t2)))));
    return inv ? 1.5707963f - r : r;
}

// The modes whose value takes the slip deviation (1, 2 and 5): only there does the kind of slip matter.
constexpr bool slipMode(int mode) {
    return mode == 1 || mode == 2 || mode == 5;
}

// cos alpha under the guard, for the shear over D (root) and cos alpha as the shear gives it (ts): below the
// guard not fitting at all, -1 with a sense and 0 folded. Never above ts (or |ts|): the frame bounds hold.
template <int W, int kind>
KERNEL_INLINE typename Vec<W>::type guarded(typename Vec<W>::type ts, typename Vec<W>::type root,
                                            const SweepParams& p) {
    const auto defined = root >= p.minShear;
    if constexpr (kind == 1)
        return defined ? ts : splat<W>(-1);
    else
        return defined ? magnitude<W>(ts) : splat<W>(0);
}

// The value of slot j in the mode, from cos alpha (c), the normal stress N and the shear over D (root); the
// composite takes its stress terms from the caller (the grid has them per frame, a single tensor from N).
template <int W, int mode>
KERNEL_INLINE typename Vec<W>::type modeValue(const GridView& g, int j, typename Vec<W>::type c,
                                              typename Vec<W>::type N, typename Vec<W>::type root,
                                              const SweepParams& p, typename Vec<W>::type stressTerms) {
    typedef typename Vec<W>::type V;
    const V zero = splat<W>(0), one = splat<W>(1);
    if constexpr (mode == 1) {
        c = c > 1 ? one : (c < -1 ? -one : c);
        return quickAcos<W>(c) * 57.29578f;
    } else if constexpr (mode == 2) {
        return 180 - 180 * c;
    } else if constexpr (mode == 3) {
        V safeN = N == 0 ? one : magnitude<W>(N);
        return N == 0 ? zero : quickAtan<W>(magnitude<W>(p.D * root - p.cohesion) / safeN) * 57.29578f;
    } else if constexpr (mode == 4) {
        return p.D * root;
    } else if constexpr (mode == 8) {
        return N;
    } else {
        return stressTerms - load<W>(&g.a180[j]) * c + load<W>(&g.tR[j]) * root;
    }
}

// One vector of data at ratio R: the weighted value above the lowest, and the weight, added to the sums.
// Kind 1: slip with its sense, 2: sense unknown (alpha folded into 0-90), 0: no slip (alpha 0).
template <int W, int mode, int kind, bool always, bool cohesive>
KERNEL_INLINE void datumStep(const GridView& g, int j, float R, const SweepParams& p,
                             typename Vec<W>::type& su, typename Vec<W>::type& sw) {
    typedef typename Vec<W>::type V;
    const V zero = splat<W>(0), one = splat<W>(1);
    constexpr bool needsSlip = slipMode(mode);
    constexpr bool needsShear = needsSlip || mode == 3 || mode == 4 || cohesive;
    V q = load<W>(&g.P[j]) + R * (load<W>(&g.Q2[j]) + R * load<W>(&g.S[j]));
    // not below a tiny positive value: the root stays finite, and so small a shear is undefined anyway
    q = q > 1e-30f ? q : splat<W>(1e-30f);
    const V N = load<W>(&g.N0[j]) + R * load<W>(&g.N1[j]);
    V inverse = zero, root = zero; // 1/sqrt(q), sqrt(q) = T / D
    if constexpr (needsShear) {
        inverse = inverseRoot<W, mode == 1>(q);
        root = q * inverse;
    }
    typename Vec<W>::mask active = typename Vec<W>::mask{} - 1;
    if constexpr (!always) {
        if constexpr (cohesive) {
            active = (N != 0) & (magnitude<W>(p.D * root - p.cohesion) >= p.tanFriction * magnitude<W>(N));
        } else {
            // T >= tan |N|, squared and over D^2, without the root. N is 0 only on padding (weight 0) or
            // at a pole exactly on S3 with sigma3 0, where the shear is undefined too.
            active = q >= p.activeRatio * (N * N);
        }
    }
    V c = one;
    if constexpr (needsSlip && kind != 0) {
        const V ts = (load<W>(&g.A[j]) + R * load<W>(&g.B[j])) * inverse;
        c = guarded<W, kind>(ts, root, p);
    }
    V v;
    if constexpr (mode == 5)
        v = modeValue<W, mode>(g, j, c, N, root, p, load<W>(&g.V0[j]) + R * load<W>(&g.V1[j]));
    else
        v = modeValue<W, mode>(g, j, c, N, root, p, zero);
    const V u = p.sign * v - g.lowest;
    const V wj = active ? load<W>(&g.w[j]) : zero;
    su += wj * u;
    sw += wj;
}

// The sums over one group of data; false as soon as a partial sum passes the limit. Checks come after 8, 16,
// 32 and 64 data, then every 64: early enough to rule out most cells, rare enough to cost little.
template <int W, int mode, int kind, bool always, bool cohesive>
KERNEL_INLINE bool groupSums(const GridView& g, int begin, int end, float R, const SweepParams& p, bool prune,
                             typename Vec<W>::type& su, typename Vec<W>::type& sw, int& done,
                             int& nextCheck) {
    for (int j = begin; j < end; j += W) {
        datumStep<W, mode, kind, always, cohesive>(g, j, R, p, su, sw);
        done += W;
        if (prune && done >= nextCheck) {
            if (laneSum<W>(su) + g.rest[done / W] > p.limit) return false;
            nextCheck = nextCheck < 64 ? 2 * nextCheck : nextCheck + (W > 8 ? 128 : 64);
        }
    }
    return true;
}

// A cell is ruled out when the data summed so far already put it above the limit: the rest can only add to
// the sum.
template <int W, int mode, bool always, bool cohesive>
KERNEL_INLINE void sweepMode(const GridView& g, const SweepParams& p, float* objective) {
    typedef typename Vec<W>::type V;
    const bool prune = __builtin_isfinite(p.limit);
    if (prune && g.rest[0] > p.limit) {
        // no R of the frame can come below the limit
        for (int r = 0; r <= gridRatioSteps; ++r)
            objective[r] = __builtin_inff();
        return;
    }
    for (int r = 0; r <= gridRatioSteps; ++r) {
        const float R = static_cast<float>(r) / gridRatioSteps;
        V su = splat<W>(0), sw = splat<W>(0);
        int done = 0, nextCheck = 8;
        bool complete;
        if constexpr (slipMode(mode))
            complete = groupSums<W, mode, 1, always, cohesive>(g, 0, g.senseEnd, R, p, prune, su, sw, done,
                                                               nextCheck) &&
                       groupSums<W, mode, 2, always, cohesive>(g, g.senseEnd, g.slipEnd, R, p, prune, su, sw,
                                                               done, nextCheck) &&
                       groupSums<W, mode, 0, always, cohesive>(g, g.slipEnd, g.n, R, p, prune, su, sw, done,
                                                               nextCheck);
        else
            complete =
                groupSums<W, mode, 0, always, cohesive>(g, 0, g.n, R, p, prune, su, sw, done, nextCheck);
        const float weights = laneSum<W>(sw);
        objective[r] = !complete || weights == 0 ? __builtin_inff() : g.lowest + laneSum<W>(su) / weights;
    }
}

template <int W, int mode>
KERNEL_INLINE void sweepFriction(const GridView& g, const SweepParams& p, float* objective) {
    if (p.frictionAlways)
        sweepMode<W, mode, true, false>(g, p, objective);
    else if (p.cohesion != 0)
        sweepMode<W, mode, false, true>(g, p, objective);
    else
        sweepMode<W, mode, false, false>(g, p, objective);
}

template <int W>
KERNEL_INLINE void sweep(const GridView& g, int mode, const SweepParams& p, float* objective) {
    switch (mode) {
    case 1:
        return sweepFriction<W, 1>(g, p, objective);
    case 2:
        return sweepFriction<W, 2>(g, p, objective);
    case 3:
    case 6:
        return sweepFriction<W, 3>(g, p, objective);
    case 4:
    case 7:
        return sweepFriction<W, 4>(g, p, objective);
    case 8:
    case 9:
        return sweepFriction<W, 8>(g, p, objective);
    default:
        return sweepFriction<W, 5>(g, p, objective);
    }
}

template <int W> KERNEL_INLINE void frameTerms(const GridView& g, float ct, float st, float s3, float D) {
    typedef typename Vec<W>::type V;
    for (int j = 0; j < g.n; j += W) {
        const V c1 = load<W>(&g.c1[j]), c2 = ct * load<W>(&g.bn[j]) + st * load<W>(&g.cn[j]);
        const V d2 = ct * load<W>(&g.bs[j]) + st * load<W>(&g.cs[j]);
        const V c1s = c1 * c1, c2s = c2 * c2, ns = load<W>(&g.ns[j]), nN = load<W>(&g.nN[j]);
        const V N0 = s3 + D * c1s, N1 = D * c2s;
        store<W>(&g.N0[j], N0);
        store<W>(&g.N1[j], N1);
        store<W>(&g.V0[j], load<W>(&g.K[j]) + nN * N0);
        store<W>(&g.V1[j], nN * N1);
        // the shear along the slip, sigma_n n - M n, over D
        store<W>(&g.A[j], c1s * ns - c1 * load<W>(&g.d1[j]));
        store<W>(&g.B[j], c2s * ns - c2 * d2);
        store<W>(&g.P[j], c1s * (1 - c1s));
        store<W>(&g.Q2[j], -2 * c1s * c2s);
        store<W>(&g.S[j], c2s * (1 - c2s));
    }
}

template <int W>
KERNEL_INLINE typename Vec<W>::type cosineAt(typename Vec<W>::type P, typename Vec<W>::type Q2,
                                             typename Vec<W>::type S, typename Vec<W>::type A,
                                             typename Vec<W>::type B, typename Vec<W>::type R) {
    typename Vec<W>::type q = P + R * (Q2 + R * S);
    q = q > 1e-30f ? q : splat<W>(1e-30f);
    return (A + R * B) * inverseRoot<W>(q);
}

// The largest cos alpha over R in [0, 1] for the frame's terms, and the smallest: cos alpha is (A + R B) /
// sqrt(q(R)) with q quadratic, whose derivative vanishes at one R only, so the extremes are at the ends or
// there.
template <int W>
KERNEL_INLINE void slipRange(const GridView& g, int j, typename Vec<W>::type& high,
                             typename Vec<W>::type& low) {
    typedef typename Vec<W>::type V;
    const V P = load<W>(&g.P[j]), Q2 = load<W>(&g.Q2[j]), S = load<W>(&g.S[j]);
    const V A = load<W>(&g.A[j]), B = load<W>(&g.B[j]);
    const V numerator = 0.5f * A * Q2 - B * P, denominator = 0.5f * B * Q2 - A * S;
    const V safe = denominator == 0 ? splat<W>(1) : denominator;
    V stationary = numerator / safe;
    stationary = denominator != 0 && stationary > 0 && stationary < 1 ? stationary : splat<W>(0);
    const V c0 = cosineAt<W>(P, Q2, S, A, B, splat<W>(0)), c1 = cosineAt<W>(P, Q2, S, A, B, splat<W>(1));
    const V cs = cosineAt<W>(P, Q2, S, A, B, stationary);
    high = c0 > c1 ? c0 : c1;
    high = cs > high ? cs : high;
    low = c0 < c1 ? c0 : c1;
    low = cs < low ? cs : low;
}

// Per frame, a lower bound over every R of the grid of each datum's weighted value above the lowest (zero
// where the datum may be inactive at some R), summed from each vector to the end into g.rest: a cell whose
// partial sum and the rest's bound pass the limit is ruled out, a frame whose whole bound does is skipped.
// Modes 1, 2 and 5, without cohesion; elsewhere the bound stays 0. Margins cover the grid's rounding.
template <int W, int mode, int kind, bool always>
KERNEL_INLINE typename Vec<W>::type datumBound(const GridView& g, int j, const SweepParams& p) {
    typedef typename Vec<W>::type V;
    const V zero = splat<W>(0), one = splat<W>(1);
    V c = one; // the largest cos alpha the datum can have
    if constexpr (kind != 0) {
        V high, low;
        slipRange<W>(g, j, high, low);
        if constexpr (kind == 2) high = high > -low ? high : -low;
        c = high + 1e-3f;
        c = c < 1 ? c : one;
    }
    V bound;
    if constexpr (mode == 1) {
        bound = quickAcos<W>(c) * 57.29578f - 0.05f;
    } else if constexpr (mode == 2) {
        bound = 180 - 180 * c - 0.05f;
    } else {
        const V P = load<W>(&g.P[j]), ends = P + load<W>(&g.Q2[j]) + load<W>(&g.S[j]);
        V q = P > ends ? P : ends; // q is convex in R: largest at an end
        q = q > 1e-30f ? q : splat<W>(1e-30f);
        const V tR = load<W>(&g.tR[j]), V1 = load<W>(&g.V1[j]);
        bound = load<W>(&g.V0[j]) + (V1 < 0 ? V1 : zero) - load<W>(&g.a180[j]) * c +
                (tR < 0 ? tR * (q * inverseRoot<W>(q)) * 1.001f : zero) - 0.05f;
    }
    bound -= g.lowest;
    bound = bound > 0 ? bound : zero;
    if constexpr (!always) {
        // active at every R: q - k N^2, quadratic in R, stays clear of 0 over [0, 1]
        const V N0 = load<W>(&g.N0[j]), N1 = load<W>(&g.N1[j]), k = splat<W>(p.activeRatio);
        const V a0 = load<W>(&g.P[j]) - k * N0 * N0, a1 = load<W>(&g.Q2[j]) - 2 * k * N0 * N1,
                a2 = load<W>(&g.S[j]) - k * N1 * N1;
        V least = a0 < a0 + a1 + a2 ? a0 : a0 + a1 + a2;
        const V safe = a2 > 0 ? a2 : one;
        const V vertex = -a1 / (2 * safe);
        const V atVertex = a0 + vertex * (a1 + vertex * a2);
        least = a2 > 0 && vertex > 0 && vertex < 1 && atVertex < least ? atVertex : least;
        const V scale = magnitude<W>(a0) + magnitude<W>(a1) + magnitude<W>(a2);
        bound = least > 1e-4f * scale + 1e-6f ? bound : zero;
    }
    return bound * load<W>(&g.w[j]);
}

template <int W, int mode, bool always>
KERNEL_INLINE void boundsMode(const GridView& g, const SweepParams& p) {
    typedef typename Vec<W>::type V;
    const int vectors = g.n / W;
    float sum = 0;
    g.rest[vectors] = 0;
    // from the end, so each entry holds the bound of its vector and all after it
    for (int v = vectors - 1; v >= 0; --v) {
        const int j = v * W;
        V b;
        if (j < g.senseEnd)
            b = datumBound<W, mode, 1, always>(g, j, p);
        else if (j < g.slipEnd)
            b = datumBound<W, mode, 2, always>(g, j, p);
        else
            b = datumBound<W, mode, 0, always>(g, j, p);
        sum += laneSum<W>(b);
        g.rest[v] = sum * (1 - 1e-5f);
    }
}

template <int W, bool always>
KERNEL_INLINE void boundsFriction(const GridView& g, int mode, const SweepParams& p) {
    if (mode == 1)
        boundsMode<W, 1, always>(g, p);
    else if (mode == 2)
        boundsMode<W, 2, always>(g, p);
    else
        boundsMode<W, 5, always>(g, p);
}

template <int W> KERNEL_INLINE void frameBounds(const GridView& g, int mode, const SweepParams& p) {
    const bool bounded = slipMode(mode) && (p.frictionAlways || p.cohesion == 0);
    if (!bounded) {
        for (int v = 0; v < g.restSize; ++v)
            g.rest[v] = 0;
        return;
    }
    if (p.frictionAlways)
        boundsFriction<W, true>(g, mode, p);
    else
        boundsFriction<W, false>(g, mode, p);
}

// One vector of data under the full tensor M (xx, yy, zz, xy, xz, yz, principal values sigma3 ... sigma3 +
// D): the weighted value and the weight added to the sums. Every datum is activated (the best fit's rules);
// the refinement's coarse steps and the bootstrap use it, the fine steps the double evaluation.
template <int W, int mode, int kind>
KERNEL_INLINE void pointStep(const GridView& g, int j, const float* M, const SweepParams& p, const float* w,
                             typename Vec<W>::type& sv, typename Vec<W>::type& sw) {
    typedef typename Vec<W>::type V;
    const V zero = splat<W>(0), one = splat<W>(1);
    const V x = load<W>(&g.nx[j]), y = load<W>(&g.ny[j]), z = load<W>(&g.nz[j]);
    const V px = M[0] * x + M[3] * y + M[4] * z;
    const V py = M[3] * x + M[1] * y + M[5] * z;
    const V pz = M[4] * x + M[5] * y + M[2] * z;
    const V N = x * px + y * py + z * pz;
    // the program's shear direction is sigma_n n - M n; over D it is the grid's (A + R B) direction
    const V tx = N * x - px, ty = N * y - py, tz = N * z - pz;
    V q = (tx * tx + ty * ty + tz * tz) * p.inverseD2;
    q = q > 1e-30f ? q : splat<W>(1e-30f);
    const V inverse = inverseRoot<W>(q), root = q * inverse;
    V c = one;
    if constexpr (slipMode(mode) && kind != 0) {
        const V ts =
            (tx * load<W>(&g.sx[j]) + ty * load<W>(&g.sy[j]) + tz * load<W>(&g.sz[j])) * p.inverseD * inverse;
        c = guarded<W, kind>(ts, root, p);
    }
    V v;
    if constexpr (mode == 5)
        v = modeValue<W, mode>(g, j, c, N, root, p, load<W>(&g.K[j]) + load<W>(&g.nN[j]) * N);
    else
        v = modeValue<W, mode>(g, j, c, N, root, p, zero);
    const V wj = load<W>(&w[j]);
    sv += wj * v;
    sw += wj;
}

template <int W, int mode>
KERNEL_INLINE void pointMode(const GridView& g, const float* M, const SweepParams& p, const float* w,
                             float sums[2]) {
    typedef typename Vec<W>::type V;
    V sv = splat<W>(0), sw = splat<W>(0);
    if constexpr (slipMode(mode)) {
        for (int j = 0; j < g.senseEnd; j += W)
            pointStep<W, mode, 1>(g, j, M, p, w, sv, sw);
        for (int j = g.senseEnd; j < g.slipEnd; j += W)
            pointStep<W, mode, 2>(g, j, M, p, w, sv, sw);
        for (int j = g.slipEnd; j < g.n; j += W)
            pointStep<W, mode, 0>(g, j, M, p, w, sv, sw);
    } else {
        for (int j = 0; j < g.n; j += W)
            pointStep<W, mode, 0>(g, j, M, p, w, sv, sw);
    }
    sums[0] = laneSum<W>(sv);
    sums[1] = laneSum<W>(sw);
}

template <int W>
KERNEL_INLINE void point(const GridView& g, int mode, const float* M, const SweepParams& p, const float* w,
                         float sums[2]) {
    switch (mode) {
    case 1:
        return pointMode<W, 1>(g, M, p, w, sums);
    case 2:
        return pointMode<W, 2>(g, M, p, w, sums);
    case 3:
    case 6:
        return pointMode<W, 3>(g, M, p, w, sums);
    case 4:
    case 7:
        return pointMode<W, 4>(g, M, p, w, sums);
    case 8:
    case 9:
        return pointMode<W, 8>(g, M, p, w, sums);
    default:
        return pointMode<W, 5>(g, M, p, w, sums);
    }
}

#undef KERNEL_INLINE

} // namespace kernel
} // namespace

// Defines gridKernel<name>(): the loops of width W as the file including this builds them.
#define KESTRA_GRID_KERNEL(name, W)                                                                          \
    GridKernel gridKernel##name() {                                                                          \
        GridKernel k;                                                                                        \
        k.width = W;                                                                                         \
        k.frameTerms = [](const GridView& g, float ct, float st, float s3, float D) {                        \
            kernel::frameTerms<W>(g, ct, st, s3, D);                                                         \
        };                                                                                                   \
        k.sweep = [](const GridView& g, int mode, const SweepParams& p, float* objective) {                  \
            kernel::sweep<W>(g, mode, p, objective);                                                         \
        };                                                                                                   \
        k.bounds = [](const GridView& g, int mode, const SweepParams& p) {                                   \
            kernel::frameBounds<W>(g, mode, p);                                                              \
        };                                                                                                   \
        k.point = [](const GridView& g, int mode, const float* M, const SweepParams& p, const float* w,      \
                     float sums[2]) { kernel::point<W>(g, mode, M, p, w, sums); };                           \
        return k;                                                                                            \
    }
