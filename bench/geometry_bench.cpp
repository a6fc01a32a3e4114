// The inner loop of every tensor evaluation: stress on each datum's plane and the slip-deviation angle.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geometry/stress.h"
#include "geometry/vectors.h"

namespace {

struct Datum {
    DirectionCosines normal, slip;
};

std::vector<Datum> randomData(int n) {
    std::mt19937 rng(500);
    std::uniform_real_distribution<float> dip(0, 90), direction(0, 360), pitch(0, 180);
    std::vector<Datum> data;
    for (int i = 0; i < n; ++i) {
        float d = dip(rng), dd = direction(rng);
        DirectionCosines dipLine = toDirectionCosines(d, dd);
        Datum datum;
        datum.normal = verticalPerpendicular(dipLine);
        // A slip line in the plane at a random pitch.
        RotationMatrix m = rotationMatrix(datum.normal, pitch(rng));
        datum.slip = applyMatrix(m, dipLine);
        data.push_back(datum);
    }
    return data;
}

void StressAndSlipDeviation(benchmark::State& state) {
    const std::vector<Datum> data = randomData(500);
    DirectionCosines s1 = toDirectionCosines(70.0f, 20.0f), s2 = toDirectionCosines(20.0f, 200.0f);
    DirectionCosines s3 = unitCross(s1, s2);
    s2 = unitCross(s3, s1);
    for (auto _ : state) {
        float sum = 0;
        for (const Datum& d : data) {
            DirectionCosines shear;
            float shearMagnitude, normalStress;
            stressOnPlane(d.normal, s1, s2, s3, 100, 40, 0, shear, shearMagnitude, normalStress);
            sum += angleBetween(shear, d.slip) + shearMagnitude + normalStress;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
    // Shown in seconds with an SI prefix: "214n" is 214 ns per datum.
    state.counters["per_datum"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * data.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StressAndSlipDeviation);

} // namespace
