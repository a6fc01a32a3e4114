// Speed of the rotational optimisation on a realistic outcrop of 500 faults: one tensor evaluation of the
// searches, the full scoring of a processing, and a whole automatic optimisation (runs 1-4).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/notations.h"
#include "optimisation/misfit.h"
#include "optimisation/search.h"

namespace {

// 500 faults slipping along the shear of a normal-fault tensor (S1 75/120), senses from that shear.
struct Outcrop {
    FaultDataList list;
    PreparedData vectors;
    DirectionCosines axes[4];
    Outcrop() {
        // Entry 0 stays empty because the axes are numbered 1 to 3, here as in the copy loop
        // below.
        std::array<std::string, 4> texts = {"", "75/120", "09/013", "13/280"};
        AutomaticState s = automaticStart(texts, 0.3f, 0);
        for (int k = 1; k <= 3; ++k)
            axes[k] = s.axes[k];
        // The fixed seed gives the same 500 faults on each run, which keeps timings comparable.
        uint32_t state = 2024;
        auto next = [&]() {
            state = state * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly; divided by 2^24 they
            // lie from 0 up to but not including 1.
            return (state >> 8) / float(1 << 24);
        };
        // Runs on the list's size rather than a draw counter, since rejected planes add nothing.
        while (list.count() < 500) {
            FaultDatum d;
            d.dataType = 1;
            d.weight = 1;
            d.senseWeight = 1;
            d.planeDip = 15 + 70 * next();
            d.planeDipDirection = 360 * next();
            DirectionCosines pole =
                verticalPerpendicular(toDirectionCosines(d.planeDip, d.planeDipDirection));
            DirectionCosines shear;
            float tau, sigmaN;
            stressOnPlane(pole, axes[1], axes[2], axes[3], 100, 30, 0, shear, tau, sigmaN);
            // A plane with hardly any shear has no dependable slip direction, and a shear with z
            // of 0 could not choose between the two type codes below.
            if (tau < 5 || shear.z == 0) continue;
            d.typeCode = shear.z > 0 ? 10 : -10;
            toOrientation(shear, d.linePlunge, d.lineAzimuth);
            // Numbered from the list's size, so the accepted faults run 1 to 500 without gaps.
            d.lineNumber = list.count() + 1;
            list.add(d);
        }
        // Prepared only once the list is complete, so that the vectors cover every fault.
        vectors = prepareData(list);
    }
};

const Outcrop& outcrop() {
    // Built on the first call and then shared by the benchmarks, which fetch it before their timed
    // loops.
    static Outcrop o;
    return o;
}

void BM_EvaluateTensor500(benchmark::State& state) {
    const Outcrop& o = outcrop();
    OptimisationOptions options;
    options.optimisationMode = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluateTensor(o.axes, 0.3f, 0, o.list, o.vectors, options, 1));
    // The inverted rate is time divided by iterations times data, in seconds; an SI prefix of n
    // makes it nanoseconds.
    state.counters["ns_per_datum"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * o.list.count(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateTensor500)->Arg(1)->Arg(5);

void BM_ScoreData500(benchmark::State& state) {
    const Outcrop& o = outcrop();
    OptimisationOptions options;
    StressMagnitudes m;
    // R must be set before deriveMagnitudes works from it; both happen once, outside the timing.
    m.R = 0.3f;
    deriveMagnitudes(m);
    for (auto _ : state) {
        std::vector<DatumScore> scores = scoreData(o.list, o.vectors, o.axes, m, options);
        benchmark::DoNotOptimize(categoriseData(o.list, scores, options));
    }
    state.counters["ns_per_datum"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * o.list.count(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScoreData500);

void BM_AutomaticOptimisation500(benchmark::State& state) {
    const Outcrop& o = outcrop();
    int evaluations = 0;
    for (auto _ : state) {
        // The context and the starting state are made anew in each iteration, so every search
        // starts from the same tensor and not from the previous result. The context only points to
        // the shared list and vectors.
        SearchContext ctx;
        ctx.list = &o.list;
        ctx.vectors = &o.vectors;
        ctx.options.optimisationMode = static_cast<int>(state.range(0));
        // 25 degrees away from the generating tensor
        AutomaticState s = automaticStart({"", "55/105", "15/000", "30/265"}, 0.5f, 0);
        automaticSearch(1, 4, s, ctx);
        evaluations = ctx.evaluations;
        benchmark::DoNotOptimize(s.R);
    }
    state.counters["tensors_evaluated"] = evaluations;
}
BENCHMARK(BM_AutomaticOptimisation500)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
