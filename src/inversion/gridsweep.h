#pragma once
// The best fit's grid loops: the terms of each frame (S1 and S2 fixed) and the sweep over R, in single
// precision, compiled for the widest registers the processor has.
#include <limits>
#include <vector>

constexpr int gridRatioSteps = 10; // R = 0, 0.05, ... 1

// The grid's data, in three groups by how the slip enters (sense known, sense unknown, no slip), each padded
// with data of weight 0 to whole vectors of the kernel's width. Per-datum terms are folded into constants
// once; per-frame terms are refilled for each S1 and S2.
struct GridData {
    int n = 0;
    int senseEnd = 0,
        slipEnd = 0;  // [0, senseEnd) sense known, [senseEnd, slipEnd) sense unknown, then no slip
    float lowest = 0; // below every datum's objective value (the value, negated when maximising)
    float totalWeight = 0;
    std::vector<float> nx, ny, nz, sx, sy, sz, ns, w;
    std::vector<float> K, nN, a180, tR;        // mode 5: value = K + nN N - a180 cos alpha + tR T / (S1 - S3)
    std::vector<float> c1, d1, bn, cn, bs, cs; // per S1
    std::vector<float> A, B, P, Q2, S, N0, N1, V0, V1; // per S2: terms of R
    std::vector<int> datum;                            // the FastData entry of each slot, -1 for padding
    std::vector<float> rest; // per S2: a bound of the sums from each vector on (n / width + 1; zero: none)
};

// The arrays of GridData as the loops see them.
struct GridView {
    int n = 0, senseEnd = 0, slipEnd = 0, restSize = 0;
    float lowest = 0;
    const float *nx, *ny, *nz, *sx, *sy, *sz;
    const float *ns, *w, *K, *nN, *a180, *tR, *c1, *d1, *bn, *cn, *bs, *cs;
    float *A, *B, *P, *Q2, *S, *N0, *N1, *V0, *V1, *rest;
};
GridView gridView(GridData& g);

struct SweepParams {
    bool frictionAlways = false;
    float sign = 1; // -1 when maximising
    float tanFriction = 0, cohesion = 0, D = 100;
    float activeRatio = 0; // (tanFriction / D)^2
    float minShear = 0;    // the guard on shear / D: below it a datum scores as not fitting
    float inverseD = 0.01f, inverseD2 = 1e-4f; // 1 / D, 1 / D^2 (0 where D is 0)
    // a partial sum of weighted (value - lowest) above it rules the cell out (infinity: no cell is)
    float limit = std::numeric_limits<float>::infinity();
};

struct GridKernel {
    int width = 4; // data per vector
    // the terms of R for S2 at angle (cos ct, sin st) about S1, from the per-S1 terms
    void (*frameTerms)(const GridView& g, float ct, float st, float s3, float D) = nullptr;
    // the objective at every R of the grid (gridRatioSteps + 1 values): F, -F when maximising, +infinity
    // where no datum counts or the cell is ruled out by the limit
    void (*sweep)(const GridView& g, int mode, const SweepParams& p, float* objective) = nullptr;
    // the bounds of g.rest for the frame, once its terms are in (zero where the mode has none)
    void (*bounds)(const GridView& g, int mode, const SweepParams& p) = nullptr;
    // the sums of weighted values and of weights (w per slot) under the tensor M (xx, yy, zz, xy, xz, yz),
    // every datum activated
    void (*point)(const GridView& g, int mode, const float* M, const SweepParams& p, const float* w,
                  float sums[2]) = nullptr;
};

struct FastData;

// The grid's data for a kernel of the given width, sigma3 and D = sigma1 - sigma3 (sigma1 100).
GridData gridData(const FastData& d, float s3, float D, int width);

// The sweep's parameters for the data's options (no limit yet).
SweepParams gridParams(const FastData& d, float D);

// The per-S1 terms of the frame (S1 a, and b, c completing it).
void gridFrameOfS1(GridData& g, const double a[3], const double b[3], const double c[3]);

// The kernel for this processor: 16 lanes of AVX-512, 8 of AVX2, or the baseline's 4.
GridKernel gridKernel();

// Every kernel this processor can run, the baseline first (for checking that they agree).
std::vector<GridKernel> gridKernels();
