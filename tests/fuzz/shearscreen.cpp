// libFuzzer program: a damaged tensor list read by the rotational optimisation, its processing and searches.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::shearScreenTarget(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
