// The separation of the stress states of REGION.DAT (500 data made from three tensors) with the number of
// states chosen automatically, on every core.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "data/datafile.h"
#include "data/datasets.h"
#include "inversion/separation.h"
#include "optimisation/bestfitstep.h"

namespace {

void SeparationOfRegion(benchmark::State& state) {
    DataFile file;
    readDataFile(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/REGION.DAT", file);
    std::array<bool, 10> sets;
    sets.fill(true);
    FaultDataList list;
    buildDataList(file, loadedLineCount(file), sets, list);
    OptimisationOptions options;
    options.optimisationMode = 1;
    FastData data = fastData(list, prepareData(list), options);
    SeparationOptions o;
    int states = 0;
    for (auto _ : state) {
        Separation s = separateStates(data, 0, o);
        states = static_cast<int>(s.states.size());
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel("REGION.DAT, 500 data, K automatic: " + std::to_string(states) + " states");
}
BENCHMARK(SeparationOfRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
