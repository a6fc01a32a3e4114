// The fast evaluation against the searches' evaluation, the best fit and the bootstrap, on synthetic noisy
// faults of 38 and 500 data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "optimisation/bestfit.h"
#include "optimisation/bootstrap.h"

namespace {

// Faults on pseudo-random planes, slip lines at pseudo-random pitches: a rough set the searches must work on.
FaultDataList roughData(int n) {
    FaultDataList list;
    uint32_t state = 2024;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / float(1 << 24);
    };
    for (int i = 1; i <= n; ++i) {
        FaultDatum d;
        d.lineNumber = i;
        d.dataType = 1;
        d.planeDip = 10 + 75 * next();
        d.planeDipDirection = 360 * next();
        float pitch = 180 * next();
        // the slip line from the pitch on the plane: plunge asin(sin dip sin pitch)
        float p = std::asin(std::sin(d.planeDip * 0.0174533f) * std::sin(pitch * 0.0174533f)) / 0.0174533f;
        d.linePlunge = p;
        d.lineAzimuth = std::fmod(
            d.planeDipDirection + 90 - (pitch > 90 ? 180 : 0) + 360 + (pitch > 90 ? 1 : -1) * 0, 360);
        d.typeCode = i % 2 ? 10 : -11;
        d.senseWeight = 1;
        d.weight = 1;
        list.add(d);
    }
    return list;
}

struct Fixture {
    FaultDataList list;
    PreparedData vectors;
    OptimisationOptions options;
    FastData data;
    explicit Fixture(int n, int mode = 5) : list(roughData(n)), vectors(prepareData(list)) {
        options.optimisationMode = mode;
        data = fastData(list, vectors, options);
    }
};

void SearchEvaluationPerDatum(benchmark::State& state) {
    Fixture f(500);
    DirectionCosines axes[4] = {{},
                                toDirectionCosines(60.0f, 20.0f),
                                toDirectionCosines(30.0f, 200.0f),
                                toDirectionCosines(0.0f, 110.0f)};
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluateTensor(axes, 0.4f, 0, f.list, f.vectors, f.options, 1));
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(SearchEvaluationPerDatum);

void FastEvaluationPerDatum(benchmark::State& state) {
    Fixture f(500, static_cast<int>(state.range(0)));
    DirectionCosines axes[4] = {{},
                                toDirectionCosines(60.0f, 20.0f),
                                toDirectionCosines(30.0f, 200.0f),
                                toDirectionCosines(0.0f, 110.0f)};
    for (auto _ : state)
        benchmark::DoNotOptimize(fastEvaluate(f.data, axes, 0.4, 0));
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(FastEvaluationPerDatum)->Arg(1)->Arg(2)->Arg(3)->Arg(5);

void BestFitSearch(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bestFit(f.data, 0));
}
BENCHMARK(BestFitSearch)
    ->Args({38, 5})
    ->Args({500, 5})
    ->Args({38, 1})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond);

void BootstrapOf1000(benchmark::State& state) {
    Fixture f(500);
    BestFitTensor b = bestFit(f.data, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(bootstrapConfidence(f.data, b, 0, 1000, 1));
}
BENCHMARK(BootstrapOf1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
