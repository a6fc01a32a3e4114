// A stereogram figure of 500 data in three sets with the three cones, drawn to SVG and PDF in memory, without
// and with the Kamb contours of the poles and the horizontal stress arrows.
#include <benchmark/benchmark.h>

#include <cmath>

#include "figures/canvas.h"
#include "figures/stereofigure.h"

namespace {

// Uses no random numbers, so every run draws the same figure: the remainders keep dips within 20
// to 89 degrees and dip directions within 0 to 359.
StereogramFigure figureOf500() {
    StereogramFigure f;
    for (int s = 0; s < 3; ++s) {
        FigureDataSet set{s + 1, {}};
        // The third set is one datum short, so the sets hold 167, 167 and 166 data, 500 together.
        for (int i = 0; i < 167 - (s == 2 ? 1 : 0); ++i) {
            FigureDatum d;
            d.dip = static_cast<float>(20 + (i * 37 + s * 11) % 70);
            d.dipDirection = static_cast<float>((i * 53 + s * 120) % 360);
            d.line = true;
            d.plunge = d.dip * 0.7f;
            d.azimuth = d.dipDirection + 20;
            // The index picks a single letter, so the senses N, I, D and S take turns along a set.
            d.sense = "NIDS"[i % 4];
            set.data.push_back(d);
        }
        f.sets.push_back(set);
    }
    f.tensor = true;
    // The first two numbers of each axis also stand in the caption, 70/110 for S1, so the two must
    // be changed together.
    f.axes[0] = {70, 110, 12};
    f.axes[1] = {15, 290, 18};
    f.axes[2] = {5, 20, 14};
    f.caption = {"file: REGION.DAT   data sets: 1, 2, 3   n = 500",
                 "S1 70/110   S2 15/290   S3 5/20   R = 0.4"};
    return f;
}

void figure(benchmark::State& state, FigureFormat format, bool contours = false) {
    StereogramFigure f = figureOf500();
    if (contours) {
        // Contours and arrows go in before the layout is taken, because the layout is computed
        // from the figure; 0.4 is the R of the caption.
        f.contours = true;
        horizontalStresses(f, 0.4);
    }
    const StereogramLayout l = stereogramLayout(f);
    std::string bytes, error;
    for (auto _ : state) {
        // Only drawing and encoding are timed: the figure and its layout are made once, before the
        // loop.
        renderFigure(
            format, l.width, l.height, 300, [&](cairo_t* cr) { drawStereogram(cr, f); }, bytes, error);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_StereogramFigureSvg(benchmark::State& state) {
    figure(state, FigureFormat::svg);
}
void BM_StereogramFigurePdf(benchmark::State& state) {
    figure(state, FigureFormat::pdf);
}
void BM_StereogramContoursSvg(benchmark::State& state) {
    figure(state, FigureFormat::svg, true);
}
void BM_StereogramContoursPdf(benchmark::State& state) {
    figure(state, FigureFormat::pdf, true);
}
BENCHMARK(BM_StereogramFigureSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StereogramFigurePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StereogramContoursSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StereogramContoursPdf)->Unit(benchmark::kMillisecond);

} // namespace
