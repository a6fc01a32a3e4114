// The grid loops for processors with AVX-512 (built with -march=x86-64-v4 on x86-64), 16 lanes.
#include "inversion/gridkernel.h"

#if defined(__x86_64__)
#if !defined(__AVX512VL__)
#error "this file is built with -march=x86-64-v4"
#endif
KESTRA_GRID_KERNEL(Avx512, 16)
#endif
