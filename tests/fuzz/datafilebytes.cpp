// libFuzzer program: the data file read from and written to bytes, without disk or screen.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::dataFileBytesTarget(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
