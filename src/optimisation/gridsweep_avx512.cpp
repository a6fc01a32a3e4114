// The grid loops for processors with AVX-512 (built with -march=x86-64-v4 on x86-64): 16 lanes, and 8 with
// the same instruction set for small data sets.
#include "optimisation/gridkernel.h"

#if defined(__x86_64__)
#if !defined(__AVX512VL__)
#error "this file is built with -march=x86-64-v4"
#endif
void gridFrameTermsAvx512(GridData& g, float ct, float st, float s3, float D) {
    kernel::frameTerms<16>(g, ct, st, s3, D);
}
void gridSweepAvx512(const GridData& g, int mode, const SweepParams& p, float* objective) {
    kernel::sweep<16>(g, mode, p, objective);
}
void gridBoundsAvx512(GridData& g, int mode, const SweepParams& p) {
    kernel::frameBounds<16>(g, mode, p);
}
void gridFrameTermsAvx512Narrow(GridData& g, float ct, float st, float s3, float D) {
    kernel::frameTerms<8>(g, ct, st, s3, D);
}
void gridSweepAvx512Narrow(const GridData& g, int mode, const SweepParams& p, float* objective) {
    kernel::sweep<8>(g, mode, p, objective);
}
void gridBoundsAvx512Narrow(GridData& g, int mode, const SweepParams& p) {
    kernel::frameBounds<8>(g, mode, p);
}
#endif
