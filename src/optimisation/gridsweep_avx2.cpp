// The grid loops for processors with AVX2 and FMA (built with -march=x86-64-v3 on x86-64).
#include "optimisation/gridkernel.h"

#if defined(__x86_64__)
#if !defined(__AVX2__)
#error "this file is built with -march=x86-64-v3 or above"
#endif
void gridFrameTermsAvx2(GridData& g, float ct, float st, float s3, float D) {
    kernel::frameTerms<8>(g, ct, st, s3, D);
}
void gridSweepAvx2(const GridData& g, int mode, const SweepParams& p, float* objective) {
    kernel::sweep<8>(g, mode, p, objective);
}
void gridBoundsAvx2(GridData& g, int mode, const SweepParams& p) {
    kernel::frameBounds<8>(g, mode, p);
}
#endif
