/*
 * Scores one trial stress tensor against all the data as a weighted mean. A trial given by axes
 * and ratios is first turned into a matrix by stressMatrix; fastEvaluateMatrix then picks the loop
 * compiled for the data's mode, and that loop resolves normal and shear stress on each plane,
 * derives the datum's value and adds it to two running sums. Nothing is kept between calls.
 */
#include "inversion/fasteval.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846;

// Arc cosine and arc tangent as polynomials (error below 2e-8 rad, a millionth of a degree): no library call
// in the loop, so it vectorises.
inline double polyAcos(double x) {
    const double a = std::fabs(x);
    const double p =
        1.5707963050 +
        a * (-0.2145988016 +
             a * (0.0889789874 +
                  a * (-0.0501743046 +
                       a * (0.0308918810 + a * (-0.0170881256 + a * (0.0066700901 - 0.0012624911 * a))))));
    // The square root carries the steep slope near 1 that a polynomial cannot follow. It needs |x|
    // <= 1, so callers clamp first.
    const double r = std::sqrt(1 - a) * p;
    return x < 0 ? pi - r : r;
}
inline double polyAtan(double x) { // x >= 0
    // Above 1 the identity atan x = pi/2 - atan(1/x) keeps the polynomial's argument within 0 to
    // 1: x = 2 is evaluated at 0.5.
    const bool inverse = x > 1;
    const double t = inverse ? 1 / x : x, t2 = t * t;
    const double r =
        t *
        (1 +
         t2 * (-0.3333314528 +
               t2 * (0.1999355085 +
                     t2 * (-0.1420889944 +
                           t2 * (0.1065626393 +
                                 t2 * (-0.0752896400 +
                                       t2 * (0.0429096138 + t2 * (-0.0161657367 + 0.0028662257 * t2))))))));
    return inverse ? pi / 2 - r : r;
}

// The per-datum loop for one mode: the compiler sees a fixed formula and no branch it cannot turn into a
// select, so the loop vectorises.
template <int Mode>
FastValue evaluateMode(const FastData& d, const double M[6], double D, const double* mult) {
    // The loop reads raw pointers without bounds checks, so every array, and mult when given, must
    // hold count() entries.
    const int n = d.count();
    const double* nx = d.nx.data();
    const double* ny = d.ny.data();
    const double* nz = d.nz.data();
    const double* sx = d.sx.data();
    const double* sy = d.sy.data();
    const double* sz = d.sz.data();
    const double* w = d.weight.data();
    const double* kind = d.slip.data();
    const double* aT = d.alphaTerm.data();
    const double* nT = d.nTerm.data();
    const double* tT = d.tTerm.data();
    const double* cT = d.constant.data();
    const double tanF = d.tanFriction, coh = d.cohesion;
    const bool always = d.frictionAlways;
    // With sigma1 equal to sigma3 the scale factors become 0 instead of infinite.
    const double guard = d.minShear, toUnit = D == 0 ? 0 : 1 / D;
    const double toPercent = D == 0 ? 0 : 100 / D;
    double sv = 0, sw = 0;
#pragma omp simd reduction(+ : sv, sw)
    for (int j = 0; j < n; ++j) {
        const double x = nx[j], y = ny[j], z = nz[j];
        const double px = M[0] * x + M[3] * y + M[4] * z;
        const double py = M[3] * x + M[1] * y + M[5] * z;
        const double pz = M[4] * x + M[5] * y + M[2] * z;
        // The normals must have unit length; only then is this the normal stress and the vector
        // below free of any component along the normal.
        const double N = x * px + y * py + z * pz;
        // the program's shear direction is sigma_n n - M n
        const double tx = N * x - px, ty = N * y - py, tz = N * z - pz;
        const double t2 = tx * tx + ty * ty + tz * tz;
        const double T = std::sqrt(t2);
        const double excess = std::fabs(T - coh);
        // Bitwise operators evaluate both sides, which avoids the branches of short-circuit logic.
        const bool active = always | ((N != 0) & (excess >= tanF * std::fabs(N)));
        // below the guard the shear says nothing of the slip and the datum scores as not fitting at all: cos
        // alpha -1 with its sense, 0 without (the worst a folded angle can be), so no datum gains by it
        const bool defined = (T * toUnit >= guard) & (T > 0);
        // Dividing by 1 where the shear is undefined avoids 0/0; the next selection discards that
        // quotient.
        const double ts = (tx * sx[j] + ty * sy[j] + tz * sz[j]) / (defined ? T : 1.0);
        const double k = kind[j];
        const double c = k == 0 ? 1.0 : (k == 1 ? (defined ? ts : -1.0) : (defined ? std::fabs(ts) : 0.0));
        double v;
        if constexpr (Mode == 1) {
            // Rounding can carry the cosine just past 1, where the root in polyAcos would give
            // NaN.
            v = polyAcos(c < -1 ? -1 : (c > 1 ? 1 : c)) * (180 / pi);
        } else if constexpr (Mode == 2) {
            // Equals 360 sin^2(alpha/2): 180 at 90 degrees, 360 at 180 degrees.
            v = 180 * (1 - c);
        } else if constexpr (Mode == 3 || Mode == 6) {
            const double phi = N == 0 ? 0 : polyAtan(std::fabs((T - coh) / (N == 0 ? 1 : N))) * (180 / pi);
            // Rounds to tenths of a degree: 36.87 becomes 36.9.
            v = std::floor(phi * 10 + 0.5) / 10;
        } else if constexpr (Mode == 4 || Mode == 7) {
            v = T;
        } else if constexpr (Mode == 8 || Mode == 9) {
            v = N;
        } else {
            // Rescales so that sigma3 is 0 and sigma1 is 100: with sigma3 40 and D 60, N = 70
            // gives 50.
            const double nP = D == 0 ? 0 : 100 - (100 - N) * toPercent;
            const double tP = T * toPercent;
            v = aT[j] * 180 * (1 - c) + nT[j] * nP + tT[j] * tP + cT[j];
        }
        // An inactive datum is still computed and only weighted 0. Since 0 times NaN is NaN, the
        // value must be finite even then.
        const double wj = w[j] * (mult ? mult[j] : 1.0) * (active ? 1.0 : 0.0);
        sv += wj * v;
        sw += wj;
    }
    FastValue r;
    r.sumWeights = sw;
    // F is 0 both for a perfect fit and when nothing counted; sumWeights tells the two apart.
    r.F = sw == 0 ? 0 : sv / sw;
    return r;
}

} // namespace

// S1 and S2 must be perpendicular unit vectors; the third axis is implied by the s3 term on the
// diagonal. Ratio 0.4 and R 0.5 give sigma3 40, D 60 and sigma2 = 40 + 0.5 * 60 = 70.
void stressMatrix(const double S1[3], const double S2[3], double R, double ratioS3S1, double M[6],
                  double& D) {
    const double s3 = 100 * ratioS3S1;
    D = 100 - s3;
    M[0] = s3 + D * (S1[0] * S1[0] + R * S2[0] * S2[0]);
    M[1] = s3 + D * (S1[1] * S1[1] + R * S2[1] * S2[1]);
    M[2] = s3 + D * (S1[2] * S1[2] + R * S2[2] * S2[2]);
    M[3] = D * (S1[0] * S1[1] + R * S2[0] * S2[1]);
    M[4] = D * (S1[0] * S1[2] + R * S2[0] * S2[2]);
    M[5] = D * (S1[1] * S1[2] + R * S2[1] * S2[2]);
}

FastValue fastEvaluate(const FastData& data, const double S1[3], const double S2[3], double R,
                       double ratioS3S1, const double* multiplicity) {
    double M[6], D;
    stressMatrix(S1, S2, R, ratioS3S1, M, D);
    return fastEvaluateMatrix(data, M, D, multiplicity);
}

// D must belong to M, as it is not recomputed from it. The maximising flag is not consulted, so F
// comes back with its sign unchanged.
FastValue fastEvaluateMatrix(const FastData& data, const double M[6], double D, const double* multiplicity) {
    switch (data.mode) {
    case 1:
        return evaluateMode<1>(data, M, D, multiplicity);
    case 2:
        return evaluateMode<2>(data, M, D, multiplicity);
    case 3:
        return evaluateMode<3>(data, M, D, multiplicity);
    case 4:
        return evaluateMode<4>(data, M, D, multiplicity);
    case 6:
        return evaluateMode<6>(data, M, D, multiplicity);
    case 7:
        return evaluateMode<7>(data, M, D, multiplicity);
    case 8:
        return evaluateMode<8>(data, M, D, multiplicity);
    case 9:
        return evaluateMode<9>(data, M, D, multiplicity);
    // Mode 5, and also any value not listed above.
    default:
        return evaluateMode<5>(data, M, D, multiplicity);
    }
}

// Entries 1 and 2 hold the sigma1 and sigma2 axes; the others are not read.
FastValue fastEvaluate(const FastData& data, const DirectionCosines axes[4], double R, double ratioS3S1) {
    double a[3] = {axes[1].x, axes[1].y, axes[1].z}, b[3] = {axes[2].x, axes[2].y, axes[2].z};
    return fastEvaluate(data, a, b, R, ratioS3S1);
}
