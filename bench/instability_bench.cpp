// The fault plane by instability with the friction search (mu 0.2-1.0 by 0.05), one core: catalogues of 167
// events (the size of the West Bohemia set; required at most 0.2 s) and of 5000 events (at most 5 s), made
// from a known tensor with 10 degrees of noise, with equal shear and with the shear scaled; and the bootstrap
// of the 167 events, 100 resamples with the search redone on each, one core.
#include <benchmark/benchmark.h>

#include <string>

#include "inversion/focalsynthetic.h"
#include "inversion/instability.h"

namespace {

void InstabilityWithFrictionSearch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const focal::Catalogue cat = focal::make(focal::makeTensor(10, 30, 75, 180, 0.5), 0.6, n, 10, 1);
    InstabilityResult r;
    for (auto _ : state) {
        r = instabilityInversion(cat.events);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(n) + " events, mu " + std::to_string(r.mu).substr(0, 4) + ", " +
                   std::to_string(r.passes) + " plane choices");
}
BENCHMARK(InstabilityWithFrictionSearch)->Arg(167)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every inversion iterated with the shear magnitudes of its tensor (--shear scaled).
void InstabilityShearScaled(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const focal::Catalogue cat = focal::make(focal::makeTensor(10, 30, 75, 180, 0.5), 0.6, n, 10, 1);
    InstabilityOptions o;
    o.shearScaling = true;
    for (auto _ : state) {
        InstabilityResult r = instabilityInversion(cat.events, o);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(n) + " events, shear scaled");
}
BENCHMARK(InstabilityShearScaled)->Arg(167)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void InstabilityBootstrap(benchmark::State& state) {
    const focal::Catalogue cat = focal::make(focal::makeTensor(10, 30, 75, 180, 0.5), 0.6, 167, 10, 1);
    const InstabilityResult r = instabilityInversion(cat.events);
    for (auto _ : state) {
        InstabilityConfidence c = instabilityBootstrap(cat.events, r, {}, 100, 1, true, 1);
        benchmark::DoNotOptimize(c);
    }
    state.SetLabel("167 events, 100 resamples, one core");
}
BENCHMARK(InstabilityBootstrap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
