// The two evaluations a refinement and the bootstrap run per tensor: the fast double one and the single-
// precision one on the grid kernel's vectors, per datum, on 500 faults of a known tensor with noise.
#include <benchmark/benchmark.h>

#include <random>

#include "inversion/fasteval.h"
#include "inversion/gridsweep.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/synthetic.h"

namespace {

FastData noisy(int mode) {
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.7);
    std::mt19937 rng(99);
    FaultDataList list = synthetic::withSlipNoise(synthetic::generate(t, 500, 77).list, 10, rng);
    OptimisationOptions options;
    options.optimisationMode = mode;
    return fastData(list, prepareData(list), options);
}

// A tensor of principal values 0 ... 100 off the generating one.
const double M[6] = {40, 55, 30, 12, -20, 8};

void DoublePerDatum(benchmark::State& state) {
    FastData d = noisy(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fastEvaluateMatrix(d, M, 100));
    state.SetItemsProcessed(state.iterations() * d.count());
}
BENCHMARK(DoublePerDatum)->Arg(1)->Arg(2)->Arg(5);

void SinglePerDatum(benchmark::State& state) {
    FastData d = noisy(static_cast<int>(state.range(0)));
    const GridKernel kernel = gridKernel();
    GridData g = gridData(d, 0, 100, kernel.width);
    GridView view = gridView(g);
    SweepParams p = gridParams(d, 100);
    float Mf[6], sums[2];
    for (int k = 0; k < 6; ++k)
        Mf[k] = static_cast<float>(M[k]);
    for (auto _ : state) {
        kernel.point(view, d.mode, Mf, p, g.w.data(), sums);
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * d.count());
    state.SetLabel("width " + std::to_string(kernel.width));
}
BENCHMARK(SinglePerDatum)->Arg(1)->Arg(2)->Arg(5);

} // namespace
