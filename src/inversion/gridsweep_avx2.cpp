// The grid loops for processors with AVX2 and FMA (built with -march=x86-64-v3 on x86-64).
#include "inversion/gridkernel.h"

#if defined(__x86_64__)
#if !defined(__AVX2__)
#error "this file is built with -march=x86-64-v3 or above"
#endif
KESTRA_GRID_KERNEL(Avx2, 8)
#endif
