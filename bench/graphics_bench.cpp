// Graphics costs: a stereogram of the 500-line sample drawn as great circles with slip-line symbols into the
// framebuffer, the Kamb density grid of its poles, and one picture encoded for the terminal (sixel and block
// symbols with their text).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "data/datafile.h"
#include "data/datasets.h"
#include "graphics/kamb.h"
#include "graphics/stereoplot.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/settings.h"

namespace {
FaultDataList regionList() {
    DataFile f;
    readDataFile(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/REGION.DAT", f);
    std::array<bool, 10> used;
    used.fill(true);
    FaultDataList list;
    buildDataList(f, loadedLineCount(f), used, list);
    return list;
}

void drawRegion(const FaultDataList& list) {
    enterGraphics();
    // The centre 410, 252 and radius 160 given here must match those given to plotDatum below, or
    // the symbols would fall off the net.
    drawNet(410, 252, 160, 0);
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& d = list[i];
        plotDatum(d.planeDip, d.planeDipDirection, d.linePlunge, d.lineAzimuth, d.typeCode, 410, 252, 160, 14,
                  3);
    }
    locate(2, 27);
    print("REGION.DAT stereogram of 500 data");
}

// Each iteration enters graphics and redraws the whole picture, while the list is read once
// beforehand and graphics mode is left once after the loop, so file reading stays out of the time.
void BM_Stereogram500GreatCircles(benchmark::State& state) {
    useHeadless();
    const FaultDataList list = regionList();
    for (auto _ : state) {
        drawRegion(list);
        benchmark::DoNotOptimize(framebuffer().pixels.data());
    }
    leaveGraphics();
}
BENCHMARK(BM_Stereogram500GreatCircles)->Unit(benchmark::kMillisecond);

void BM_KambGrid500Poles(benchmark::State& state) {
    const FaultDataList list = regionList();
    std::vector<Axis3> axes;
    // The list counts from 1. A plane's pole plunges 90 minus the dip, opposite the dip direction:
    // a plane 30/100 gives the pole 60/280.
    for (int i = 1; i <= list.count(); ++i)
        axes.push_back(axisOfLine(90 - list[i].planeDip, list[i].planeDipDirection + 180));
    for (auto _ : state)
        benchmark::DoNotOptimize(kambGrid(axes, 410, 252, 160, NetView{}, 4).sigma.data());
}
BENCHMARK(BM_KambGrid500Poles)->Unit(benchmark::kMillisecond);

// The picture is drawn once and copied before graphics mode is left, so the loop times the
// encoding alone, for a fixed size of 120 by 39.
void encode(benchmark::State& state, const std::string& protocol) {
    useHeadless();
    drawRegion(regionList());
    const Framebuffer fb = framebuffer();
    leaveGraphics();
    // Holds the size from the last iteration; each one encodes the same picture, so it stands for
    // them all.
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = renderFramebufferForTerminal(fb, 120, 39, protocol);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
void BM_EncodeSixels(benchmark::State& state) {
    encode(state, "sixels");
}
void BM_EncodeSymbols(benchmark::State& state) {
    encode(state, "symbols");
}
BENCHMARK(BM_EncodeSixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeSymbols)->Unit(benchmark::kMillisecond);
} // namespace
