// A stress map of 50 000 events in 400 cells (20 x 20) with 1000 bootstrap resamples on every core: the
// damped inversion alone (damping chosen on the trade-off curve), and the whole command from a catalogue
// file in the meca layout to its CSV.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "inversion/stressgrid.h"
#include "optimisation/synthetic.h"
#include "shell/stressmapcli.h"

namespace {

using synthetic::Vec;

// 20 x 20 cells of 125 events make the 50 000 events; the labels below spell these totals out as
// text and must follow a change here.
constexpr int side = 20, perCell = 125, resamples = 1000;

struct Made {
    Vec normal, slip;
};

// A mechanism of the tensor on a random plane, turned about a random axis by about 10 degrees.
Made mechanism(const synthetic::Tensor& t, std::mt19937& rng) {
    std::normal_distribution<double> gauss(0, 1);
    for (;;) {
        // Three normal deviates scaled to length one give directions spread evenly over the
        // sphere.
        Vec n = synthetic::unit({gauss(rng), gauss(rng), gauss(rng)});
        // A plane has two opposite normals; the upward one is kept, so that its third component is
        // the cosine of the dip.
        if (n[2] < 0) n = synthetic::scaled(n, -1);
        // The principal values are 1, R and 0; the loops below sum value x (axis . n) x axis into
        // the traction sn on the plane.
        const double s[3] = {1, t.R, 0};
        Vec sn{0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                sn[i] += s[k] * synthetic::dot(t.axis[k], n) * t.axis[k][i];
        // The part of the traction lying in the plane, with its sign reversed: n (n . sn) - sn.
        const Vec shear = synthetic::minus(synthetic::scaled(n, synthetic::dot(n, sn)), sn);
        // With almost no shear the slip direction is ill-defined, and with n[2] above 0.99 the
        // plane dips less than about 8 degrees and its dip direction is ill-defined; both cases
        // are drawn again.
        if (std::sqrt(synthetic::dot(shear, shear)) < 0.1 || n[2] > 0.99) continue;
        Vec u = synthetic::unit(shear);
        const Vec axis = synthetic::unit({gauss(rng), gauss(rng), gauss(rng)});
        const double turn = 10 * gauss(rng);
        // Normal and slip turn by the same angle about the same axis, which keeps them
        // perpendicular.
        n = synthetic::rotated(n, axis, turn), u = synthetic::rotated(u, axis, turn);
        // Reversing both vectors describes the same mechanism; reversing the normal alone would
        // reverse the sense of slip.
        if (n[2] < 0) n = synthetic::scaled(n, -1), u = synthetic::scaled(u, -1);
        // The turn can bring a steeper plane close to horizontal, so the dip is tested again and
        // the whole draw restarts.
        if (n[2] > 0.99) continue;
        return {n, u};
    }
}

synthetic::Tensor tensorOf(int ix, int iy) {
    // The second argument runs from 20 in cell (0, 0) to 115 in cell (19, 19), so neighbouring
    // cells differ by only 2 or 3.
    return synthetic::makeTensor(0, 20 + 3 * ix + 2 * iy, 90, 0, 0.5);
}

void StressGridInversion(benchmark::State& state) {
    std::mt19937 rng(1);
    std::vector<GridEvent> events;
    for (int iy = 0; iy < side; ++iy)
        for (int ix = 0; ix < side; ++ix)
            for (int k = 0; k < perCell; ++k) {
                const Made m = mechanism(tensorOf(ix, iy), rng);
                GridEvent e;
                for (int i = 0; i < 3; ++i)
                    e.normal[i] = m.normal[i], e.slip[i] = m.slip[i];
                e.ix = ix, e.iy = iy;
                events.push_back(e);
            }
    StressGridOptions o;
    o.samples = resamples;
    double damping = 0;
    for (auto _ : state) {
        StressGrid g = invertStressGrid(events, o);
        damping = g.damping;
        benchmark::DoNotOptimize(g);
    }
    state.SetLabel("50 000 events, 400 cells, 1000 resamples, " +
                   std::to_string(std::thread::hardware_concurrency()) + " threads, damping " +
                   std::to_string(damping));
}
// The work is spread over threads, so wall-clock time is the one reported, from a single run.
BENCHMARK(StressGridInversion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void StressMapCommandFromCatalogue(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestra-stressgrid-bench";
    std::filesystem::create_directories(dir);
    const std::string catalogue = (dir / "events.meca").string();
    {
        std::mt19937 rng(2);
        std::uniform_real_distribution<double> inCell(0, 1);
        std::FILE* f = std::fopen(catalogue.c_str(), "w");
        for (int iy = 0; iy < side; ++iy)
            for (int ix = 0; ix < side; ++ix)
                for (int k = 0; k < perCell; ++k) {
                    const Made m = mechanism(tensorOf(ix, iy), rng);
                    const Vec& n = m.normal;
                    const double dd = std::atan2(n[0], n[1]) * 180 / M_PI, dip = std::acos(n[2]) * 180 / M_PI;
                    // The strike is the dip direction less 90; adding 630 (720 - 90) keeps the
                    // argument of fmod positive, since atan2 goes down to -180: dd = -180 gives
                    // 450, then 90.
                    const double strike = std::fmod(dd + 630, 360);
                    const double st = strike * M_PI / 180, d = dd * M_PI / 180, p = dip * M_PI / 180;
                    const Vec along{std::sin(st), std::cos(st), 0};
                    const Vec down{std::sin(d) * std::cos(p), std::cos(d) * std::cos(p), -std::sin(p)};
                    // The rake is measured in the plane from the strike, positive for slip up the
                    // dip: a slip opposite to down gives atan2(1, 0), 90 degrees.
                    const double rake =
                        std::atan2(-synthetic::dot(m.slip, down), synthetic::dot(m.slip, along)) * 180 / M_PI;
                    // Each event falls at a random place in its own 0.1 degree cell, the same size
                    // as dx and dy below; otherwise cells would mix events of different tensors.
                    std::fprintf(f, "%.4f %.4f 10 %.2f %.2f %.2f 3\n", 0.1 * (ix + inCell(rng)),
                                 40 + 0.1 * (iy + inCell(rng)), strike, dip, rake);
                }
        // Closing the file flushes the buffered lines before the command reads it.
        std::fclose(f);
    }
    StressMapCommand c;
    c.file = catalogue;
    c.layout = "meca";
    c.grid = true;
    c.dx = c.dy = 0.1;
    c.bootstrap = resamples;
    c.csv = (dir / "cells.csv").string();
    c.force = true;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (runStressMap(c, out, err) != 0) state.SkipWithError(err.str().c_str());
    }
    std::filesystem::remove_all(dir);
    state.SetLabel("meca file to CSV, 50 000 events, 400 cells, 1000 resamples");
}
BENCHMARK(StressMapCommandFromCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
