#include "optimisation/gridsweep.h"

#include "optimisation/gridkernel.h"

#if defined(__x86_64__)
// The same loops compiled for AVX2 and for AVX-512, in files of their own (built with those instruction
// sets).
void gridFrameTermsAvx2(GridData& g, float ct, float st, float s3, float D);
void gridSweepAvx2(const GridData& g, int mode, const SweepParams& p, float* objective);
void gridFrameTermsAvx512(GridData& g, float ct, float st, float s3, float D);
void gridSweepAvx512(const GridData& g, int mode, const SweepParams& p, float* objective);
void gridFrameTermsAvx512Narrow(GridData& g, float ct, float st, float s3, float D);
void gridSweepAvx512Narrow(const GridData& g, int mode, const SweepParams& p, float* objective);
#endif

namespace {

void baselineFrameTerms(GridData& g, float ct, float st, float s3, float D) {
    kernel::frameTerms<4>(g, ct, st, s3, D);
}
void baselineSweep(const GridData& g, int mode, const SweepParams& p, float* objective) {
    kernel::sweep<4>(g, mode, p, objective);
}

} // namespace

GridKernel gridKernel(int n) {
    GridKernel k;
#if defined(__x86_64__)
    // below about 200 data the narrow vectors win: a cell is often ruled out after its first vector
    if (__builtin_cpu_supports("x86-64-v4")) {
        if (n > 192)
            k.width = 16, k.frameTerms = gridFrameTermsAvx512, k.sweep = gridSweepAvx512;
        else
            k.width = 8, k.frameTerms = gridFrameTermsAvx512Narrow, k.sweep = gridSweepAvx512Narrow;
        return k;
    }
    if (__builtin_cpu_supports("x86-64-v3")) {
        k.width = 8, k.frameTerms = gridFrameTermsAvx2, k.sweep = gridSweepAvx2;
        return k;
    }
#endif
    (void)n;
    k.width = 4, k.frameTerms = baselineFrameTerms, k.sweep = baselineSweep;
    return k;
}
