// The fast evaluation against the searches' evaluation, the best fit and the bootstrap, on synthetic noisy
// faults of 38 and 500 data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/datafile.h"
#include "data/datasets.h"
#include "inversion/bestfit.h"
#include "inversion/bootstrap.h"
#include "inversion/gridsweep.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/synthetic.h"
#include "validationset.h"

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

// The active data of a bundled sample, in the default options (mode 5 unless asked).
FastData sampleData(const char* name, std::array<bool, 10> sets, int mode = 5) {
    DataFile file;
    readDataFile(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/" + name, file);
    FaultDataList list;
    buildDataList(file, loadedLineCount(file), sets, list);
    OptimisationOptions options;
    options.optimisationMode = mode;
    return fastData(list, prepareData(list), options);
}

// Faults from a known oblique tensor, slip lines turned in their planes by 10 degrees (normal deviates).
FastData noisyData(int n, int mode = 5) {
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.7);
    std::mt19937 rng(99);
    FaultDataList list = synthetic::withSlipNoise(synthetic::generate(t, n, 77).list, 10, rng);
    OptimisationOptions options;
    options.optimisationMode = mode;
    return fastData(list, prepareData(list), options);
}

// Why the last set asked for could not be read ("data not found in ..."), empty when it was read.
std::string missingData;

// Where the validation data may be: KESTRA_VALIDATION_DATA from the environment, the folder the build was
// configured with, then ../shared/validation-data from the current folder and from the executable's folder
// and each folder above it, so that a clone elsewhere, built anywhere, finds the data beside its source tree.
std::vector<std::filesystem::path> validationFolders() {
    namespace fs = std::filesystem;
    std::vector<fs::path> folders;
    auto add = [&](const fs::path& p) {
        fs::path normal = p.lexically_normal();
        if (std::find(folders.begin(), folders.end(), normal) == folders.end()) folders.push_back(normal);
    };
    if (const char* folder = std::getenv("KESTRA_VALIDATION_DATA")) add(folder);
    add(KESTRA_VALIDATION_DATA);
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    if (!ec) add(here / ".." / "shared" / "validation-data");
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (fs::path up = exe.parent_path(); !up.empty(); up = up.parent_path()) {
            add(up / ".." / "shared" / "validation-data");
            if (up == up.root_path()) break;
        }
    return folders;
}

// A public set of the validation data, from the first folder that holds it; empty (and missingData said)
// when none does.
FastData publicSet(const char* name, int mode = 5) {
    missingData.clear();
    std::string tried;
    for (const auto& folder : validationFolders()) {
        FaultDataList list;
        if (readCsv((folder / name / (std::string(name) + ".csv")).string(), list, false)) {
            OptimisationOptions options;
            options.optimisationMode = mode;
            return fastData(list, prepareData(list), options);
        }
        if (!tried.empty()) tried += ", ";
        tried += folder.string();
    }
    missingData = "data not found in " + tried;
    return {};
}

// The message for a set that could not be read.
std::string notFoundText() {
    return missingData.empty() ? "data not found" : missingData;
}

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

// The best fit on the data the speed is asked for: the 500-line sample (its three sets together, as a rough
// set, and its first set), a sample of 51, the public set of 38 faults and one of 299 mechanisms, and noisy
// synthetic faults.
void BestFitOnSamples(benchmark::State& state) {
    static const std::array<bool, 10> all = {true, true, true, true, true, true, true, true, true, true};
    static const std::array<bool, 10> first = {false, true};
    struct Case {
        const char* label;
        std::function<FastData()> data;
    };
    static const Case cases[] = {
        {"REGION.DAT all sets, mode 5", [] { return sampleData("REGION.DAT", all); }},
        {"REGION.DAT all sets, mode 1", [] { return sampleData("REGION.DAT", all, 1); }},
        {"REGION.DAT set 1, mode 5", [] { return sampleData("REGION.DAT", first); }},
        {"DIGNE.DAT set 1, mode 5", [] { return sampleData("DIGNE.DAT", first); }},
        {"public angelier1990_tym, mode 5", [] { return publicSet("angelier1990_tym"); }},
        {"public angelier1990_tym, mode 1", [] { return publicSet("angelier1990_tym", 1); }},
        {"public socal_ilsi, mode 5", [] { return publicSet("socal_ilsi"); }},
        {"500 noisy 10 deg, mode 5", [] { return noisyData(500); }},
        {"38 noisy 10 deg, mode 5", [] { return noisyData(38); }},
    };
    const Case& c = cases[state.range(0)];
    missingData.clear();
    FastData data = c.data();
    if (data.count() == 0) {
        state.SkipWithError(notFoundText().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bestFit(data, 0));
    char label[96];
    std::snprintf(label, sizeof label, "%s, n %d", c.label, data.count());
    state.SetLabel(label);
}
BENCHMARK(BestFitOnSamples)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The grid alone with each set of loops this processor runs (baseline, AVX2, AVX-512): what
// a processor without the wider registers would take.
void GridByKernel(benchmark::State& state) {
    static const std::array<bool, 10> all = {true, true, true, true, true, true, true, true, true, true};
    std::vector<GridKernel> kernels = gridKernels();
    if (state.range(1) >= static_cast<int>(kernels.size())) {
        state.SkipWithError("this processor has no such kernel");
        return;
    }
    const GridKernel& kernel = kernels[state.range(1)];
    missingData.clear();
    FastData data = state.range(0) == 0 ? sampleData("REGION.DAT", all) : publicSet("angelier1990_tym");
    if (data.count() == 0) {
        state.SkipWithError(notFoundText().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bestFitCells(data, 0, true, &kernel));
    char label[96];
    std::snprintf(label, sizeof label, "%s, width %d", state.range(0) == 0 ? "REGION.DAT" : "tym",
                  kernel.width);
    state.SetLabel(label);
}
BENCHMARK(GridByKernel)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BootstrapOf1000(benchmark::State& state) {
    Fixture f(500);
    BestFitTensor b = bestFit(f.data, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(bootstrapConfidence(f.data, b, 0, 1000, 1));
}
BENCHMARK(BootstrapOf1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
