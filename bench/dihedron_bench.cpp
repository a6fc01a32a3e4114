// Speed of one right-dihedron execution on the 500 data of the REGION sample: the counting and checking
// passes over the 384 directions of the shipped grid, then the axes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "data/datafile.h"
#include "data/datasets.h"
#include "dihedron/dieder.h"
#include "platform/files.h"

namespace {

struct Inputs {
    FaultDataList list;
    CountingGrid grid;
    Inputs() {
        std::string share = std::string(KESTRA_SOURCE_DIR) + "/share/kestra/";
        std::string bytes;
        if (readFileBytes(share + "griddata.def", bytes) != 0 || parseCountingGrid(bytes, grid) != 0)
            std::fprintf(stderr, "no counting grid\n");
        DataFile file;
        if (readDataFile(share + "samples/REGION.DAT", file) != 0) std::fprintf(stderr, "no sample\n");
        std::array<bool, 10> all;
        all.fill(true);
        buildDataList(file, loadedLineCount(file), all, list);
    }
};

const Inputs& inputs() {
    static Inputs in;
    return in;
}

void BM_DiederExecution(benchmark::State& state) {
    const Inputs& in = inputs();
    DiederOptions options;
    options.countingDeviation = state.range(0) ? "Y" : "N";
    for (auto _ : state) {
        DiederResult r;
        runPasses(in.list, options, in.grid, r);
        extractAxes(in.grid, r);
        benchmark::DoNotOptimize(r.counting.data());
    }
    state.counters["data"] = in.list.count();
    state.counters["used"] = usedDataCount(in.list);
}
BENCHMARK(BM_DiederExecution)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
