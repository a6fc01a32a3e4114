// Console costs: a full-screen redraw with its refresh, and a computing loop that prints running numbers into
// one field while polling for Esc (the refreshes must stay at a few dozen a second, not one per print).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/headless.h"

namespace {
// Counts what a device would be asked to show, and copies the buffer as a terminal backend would.
struct CountingBackend : HeadlessBackend {
    ScreenBuffer shown;
    void present(const ScreenBuffer& s) override {
        shown = s;
        ++presents;
    }
};

void BM_FullScreenRedraw(benchmark::State& state) {
    CountingBackend backend;
    setConsoleBackend(&backend);
    std::string line(80, 'x');
    for (auto _ : state) {
        setColor(15, 1);
        for (int r = 1; r <= 25; ++r) {
            locate(r, 1);
            print(line);
        }
        refreshScreen();
    }
    setConsoleBackend(nullptr);
}
BENCHMARK(BM_FullScreenRedraw);

void BM_RunningNumbers100k(benchmark::State& state) {
    CountingBackend backend;
    backend.emptyPollLimit = 1L << 62;
    setConsoleBackend(&backend);
    long totalPresents = 0;
    double totalSeconds = 0;
    for (auto _ : state) {
        backend.presents = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100000; ++i) {
            locate(12, 40);
            print(numberText(static_cast<float>(i)));
            benchmark::DoNotOptimize(readKey()); // the Esc poll of a computing loop
        }
        totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        totalPresents += backend.presents;
    }
    state.counters["refreshes_per_s"] = totalSeconds > 0 ? totalPresents / totalSeconds : 0;
    state.counters["refreshes_per_100k"] = static_cast<double>(totalPresents) / state.iterations();
    setConsoleBackend(nullptr);
}
BENCHMARK(BM_RunningNumbers100k)->Unit(benchmark::kMillisecond);
} // namespace
