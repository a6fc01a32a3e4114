// The damped inversion of a grid of cells, against each cell's own linear inversion, a dense solve written
// here and mechanisms made from known tensors.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "inversion/linearinversion.h"
#include "inversion/stressgrid.h"
#include "optimisation/synthetic.h"

namespace {

using synthetic::Vec;

// The hanging wall's slip on the plane of upward normal n under a tensor (compression positive, magnitudes
// 1, R, 0): the shear of -sigma n on the plane. False where the shear is too small to give a slip direction.
bool slipOn(const synthetic::Tensor& t, const Vec& n, Vec& slip) {
    const double s[3] = {1, t.R, 0};
    Vec sn{0, 0, 0};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            sn[i] += s[k] * synthetic::dot(t.axis[k], n) * t.axis[k][i];
    Vec shear = synthetic::minus(synthetic::scaled(n, synthetic::dot(n, sn)), sn);
    if (std::sqrt(synthetic::dot(shear, shear)) < 0.1) return false;
    slip = synthetic::unit(shear);
    return true;
}

// count events in cell (ix, iy) on random planes slipping along the tensor's shear, each mechanism (plane and
// slip together) turned about a random axis by a normal deviate of noise degrees.
void addEvents(std::vector<GridEvent>& events, const synthetic::Tensor& t, int count, int ix, int iy,
               double noise, std::mt19937& rng) {
    std::normal_distribution<double> gauss(0, 1);
    for (int made = 0; made < count;) {
        Vec n = synthetic::unit({gauss(rng), gauss(rng), gauss(rng)});
        if (n[2] < 0) n = synthetic::scaled(n, -1);
        if (n[2] > 0.999) continue;
        Vec slip;
        if (!slipOn(t, n, slip)) continue;
        if (noise > 0) {
            Vec axis = synthetic::unit({gauss(rng), gauss(rng), gauss(rng)});
            double turn = noise * gauss(rng);
            n = synthetic::rotated(n, axis, turn);
            slip = synthetic::rotated(slip, axis, turn);
            if (n[2] < 0) n = synthetic::scaled(n, -1), slip = synthetic::scaled(slip, -1);
        }
        GridEvent e;
        for (int i = 0; i < 3; ++i)
            e.normal[i] = n[i], e.slip[i] = slip[i];
        e.ix = ix, e.iy = iy;
        events.push_back(e);
        ++made;
    }
}

double axisAngle(const double a[3], const Vec& b) {
    return synthetic::axisAngle({a[0], a[1], a[2]}, b);
}

const GridCell* cellAt(const StressGrid& g, int ix, int iy) {
    for (const GridCell& c : g.cells)
        if (c.ix == ix && c.iy == iy) return &c;
    return nullptr;
}

} // namespace

TEST(StressGrid, ZeroDampingIsEachCellsOwnLinearInversion) {
    std::mt19937 rng(7);
    std::vector<GridEvent> events;
    // neighbours with different tensors, an isolated cell, and one cell below the minimum
    const int cells[5][3] = {{0, 0, 25}, {1, 0, 40}, {0, 1, 31}, {-3, 7, 22}, {1, 1, 19}};
    for (int k = 0; k < 5; ++k) {
        synthetic::Tensor t =
            synthetic::makeTensor(10 + 15 * k, 40 * k, 70 - 10 * k, 40 * k + 120, 0.2 + 0.15 * k);
        addEvents(events, t, cells[k][2], cells[k][0], cells[k][1], 12, rng);
    }
    std::shuffle(events.begin(), events.end(), rng);
    StressGridOptions o;
    o.damping = 0;
    StressGrid g = invertStressGrid(events, o);
    ASSERT_EQ(g.error, "");
    EXPECT_EQ(g.belowMinimum, 1);
    ASSERT_EQ(g.cells.size(), 4u);
    EXPECT_EQ(cellAt(g, 1, 1), nullptr);
    for (int k = 0; k < 4; ++k) {
        const GridCell* c = cellAt(g, cells[k][0], cells[k][1]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->n, cells[k][2]);
        // the undamped inversion of this cell's events alone, by the linear inversion's own steps
        std::array<std::array<double, 6>, 5> normal{};
        for (const GridEvent& e : events)
            if (e.ix == cells[k][0] && e.iy == cells[k][1]) {
                LinearRows rows;
                planeRows(e.normal, e.slip, rows);
                addToNormalEquations(rows, 1, normal);
            }
        std::array<double, 5> x{};
        ASSERT_TRUE(solveLinear5(normal, x));
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(c->m[j], x[j], 1e-9) << "cell " << k << " component " << j;
        LinearInversion l = linearTensor(x);
        const LinearAxis* axes[3] = {&l.s1, &l.s2, &l.s3};
        const double* found[3] = {c->tensor.S1, c->tensor.S2, c->tensor.S3};
        for (int a = 0; a < 3; ++a)
            EXPECT_LT(axisAngle(found[a], synthetic::fromOrientation(axes[a]->plunge, axes[a]->azimuth)),
                      1e-6);
        EXPECT_NEAR(c->tensor.R, l.R, 1e-9);
    }
}

TEST(StressGrid, BandedSolveEqualsADenseSolve) {
    // an L of five cells, a cell touching it only at a corner (its own group) and an isolated pair
    const std::vector<std::array<int, 2>> cells = {{0, 0}, {1, 0}, {2, 0}, {0, 1},
                                                   {0, 2}, {1, 1}, {9, 9}, {10, 9}};
    std::mt19937 rng(3);
    std::vector<CellNormal> normal(cells.size());
    for (size_t c = 0; c < cells.size(); ++c) {
        std::vector<GridEvent> events;
        synthetic::Tensor t = synthetic::makeTensor(20 * c, 30 * c, 60, 30 * c + 90, 0.5);
        addEvents(events, t, 8, 0, 0, 20, rng);
        for (const GridEvent& e : events) {
            LinearRows rows;
            planeRows(e.normal, e.slip, rows);
            addToNormalEquations(rows, 1, normal[c]);
        }
    }
    for (double e : {0.3, 2.0, 15.0}) {
        std::vector<std::array<double, 5>> m;
        ASSERT_TRUE(solveDampedGrid(cells, normal, e, m));
        // the whole system written out densely and solved by elimination with pivoting
        const int n = 5 * static_cast<int>(cells.size());
        std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
        for (size_t c = 0; c < cells.size(); ++c)
            for (int r = 0; r < 5; ++r) {
                for (int k = 0; k < 5; ++k)
                    a[5 * c + r][5 * c + k] = normal[c][r][k];
                a[5 * c + r][n] = normal[c][r][5];
            }
        for (size_t p = 0; p < cells.size(); ++p)
            for (size_t q = 0; q < cells.size(); ++q) {
                const int dx = std::abs(cells[p][0] - cells[q][0]), dy = std::abs(cells[p][1] - cells[q][1]);
                if (dx + dy != 1) continue;
                for (int r = 0; r < 5; ++r) {
                    a[5 * p + r][5 * p + r] += e * e;
                    a[5 * p + r][5 * q + r] -= e * e;
                }
            }
        for (int col = 0; col < n; ++col) {
            int piv = col;
            for (int r = col + 1; r < n; ++r)
                if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
            std::swap(a[piv], a[col]);
            for (int r = 0; r < n; ++r) {
                if (r == col) continue;
                const double f = a[r][col] / a[col][col];
                for (int k = col; k <= n; ++k)
                    a[r][k] -= f * a[col][k];
            }
        }
        for (size_t c = 0; c < cells.size(); ++c)
            for (int r = 0; r < 5; ++r)
                EXPECT_NEAR(m[c][r], a[5 * c + r][n] / a[5 * c + r][5 * c + r], 1e-9)
                    << "damping " << e << " cell " << c << " component " << r;
    }
    // A lone cell of one mechanism fixes no tensor.
    std::vector<CellNormal> one(1);
    LinearRows rows;
    const double up[3] = {0, 0.6, 0.8}, along[3] = {1, 0, 0};
    planeRows(up, along, rows);
    addToNormalEquations(rows, 1, one[0]);
    std::vector<std::array<double, 5>> m;
    EXPECT_FALSE(solveDampedGrid({{0, 0}}, one, 1.0, m));
}

TEST(StressGrid, DampingSmoothsTheNoiseOfATurningTensor) {
    // 10 x 10 cells, strike-slip with S1 turning 3 degrees per cell along x and 1 along y, 50 events per cell
    // with 10 degrees of noise
    std::mt19937 rng(2027);
    std::vector<GridEvent> events;
    std::vector<synthetic::Tensor> truth;
    for (int iy = 0; iy < 10; ++iy)
        for (int ix = 0; ix < 10; ++ix) {
            const double azimuth = 20 + 3 * ix + 1 * iy;
            truth.push_back(synthetic::makeTensor(0, azimuth, 90, 0, 0.5));
            addEvents(events, truth.back(), 50, ix, iy, 10, rng);
        }
    StressGridOptions o;
    StressGrid damped = invertStressGrid(events, o);
    ASSERT_EQ(damped.error, "");
    ASSERT_EQ(damped.cells.size(), 100u);
    EXPECT_EQ(damped.pairs, 180);
    EXPECT_TRUE(damped.dampingChosen);
    EXPECT_GT(damped.damping, 0);
    o.damping = 0;
    StressGrid undamped = invertStressGrid(events, o);
    double worst = 0, sumDamped = 0, sumUndamped = 0;
    for (int iy = 0; iy < 10; ++iy)
        for (int ix = 0; ix < 10; ++ix) {
            const Vec& s1 = truth[iy * 10 + ix].axis[0];
            const double d = axisAngle(cellAt(damped, ix, iy)->tensor.S1, s1);
            const double u = axisAngle(cellAt(undamped, ix, iy)->tensor.S1, s1);
            worst = std::max(worst, d);
            sumDamped += d, sumUndamped += u;
        }
    std::printf("damping %.3f: S1 worst %.2f, mean %.2f damped, mean %.2f undamped\n", damped.damping, worst,
                sumDamped / 100, sumUndamped / 100);
    EXPECT_LT(worst, 5);
    EXPECT_LT(sumDamped, 0.8 * sumUndamped);

    // Along the curve the misfit rises and the roughness falls with the damping.
    ASSERT_EQ(damped.tradeoff.size(), 41u);
    for (size_t k = 1; k < damped.tradeoff.size(); ++k) {
        const TradeoffPoint &a = damped.tradeoff[k - 1], &b = damped.tradeoff[k];
        EXPECT_GT(b.damping, a.damping);
        EXPECT_GE(b.misfit, a.misfit * (1 - 1e-12));
        EXPECT_LE(b.roughness, a.roughness * (1 + 1e-12));
    }
    EXPECT_GT(damped.tradeoff.back().misfit, damped.tradeoff.front().misfit);
    EXPECT_LT(damped.tradeoff.back().roughness, 0.1 * damped.tradeoff.front().roughness);
}

TEST(StressGrid, TheKneeIsWhereTheCurveTurnsMost) {
    // an L: scaled, (0, 1) (0.056, 0.6) (0.111, 0.2) (0.556, 0.04) (1, 0); curvature by hand 0.3, 4.1, 0.25
    std::vector<TradeoffPoint> curve = {{0.1, 1, 50}, {0.3, 1.5, 30}, {1, 2, 10}, {3, 6, 2}, {10, 10, 0}};
    EXPECT_EQ(tradeoffCorner(curve), 2u);
    // the hyperbola misfit * roughness = 1 sampled evenly in log damping turns most at its symmetry point,
    // wherever that lies on the curve
    for (int middle : {6, 9}) {
        curve.clear();
        for (int k = 0; k <= 2 * middle; ++k) {
            const double t = (k - middle) * 0.5;
            curve.push_back({std::exp(t), std::exp(t), std::exp(-t)});
        }
        EXPECT_EQ(tradeoffCorner(curve), static_cast<size_t>(middle));
    }
    EXPECT_EQ(tradeoffCorner({{1, 1, 1}, {2, 2, 0}}), 0u);
}

TEST(StressGrid, ASingleCellWithItsConfidence) {
    std::mt19937 rng(11);
    std::vector<GridEvent> events;
    synthetic::Tensor t = synthetic::makeTensor(60, 110, 20, 320, 0.4);
    addEvents(events, t, 40, 4, -2, 10, rng);
    StressGridOptions o;
    o.samples = 300;
    o.seed = 5;
    o.threads = 1;
    StressGrid g = invertStressGrid(events, o);
    ASSERT_EQ(g.error, "");
    ASSERT_EQ(g.cells.size(), 1u);
    EXPECT_EQ(g.pairs, 0);
    EXPECT_TRUE(g.tradeoff.empty());
    EXPECT_EQ(g.damping, 0);
    const GridCell& c = g.cells[0];
    EXPECT_EQ(c.ix, 4);
    EXPECT_EQ(c.iy, -2);
    EXPECT_LT(axisAngle(c.tensor.S1, t.axis[0]), 10);
    const Confidence& k = c.confidence;
    EXPECT_TRUE(k.cone[0].resolved);
    EXPECT_GT(k.cone[0].radius, 1);
    EXPECT_LT(k.cone[0].radius, 30);
    EXPECT_TRUE(k.RResolved);
    EXPECT_LE(k.RLow, c.tensor.R);
    EXPECT_GE(k.RHigh, c.tensor.R);
    EXPECT_TRUE(c.shmaxBounded);
    // the same resamples on four threads
    o.threads = 4;
    StressGrid again = invertStressGrid(events, o);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(again.cells[0].confidence.cone[a].radius, k.cone[a].radius);
    EXPECT_EQ(again.cells[0].confidence.RLow, k.RLow);
    EXPECT_EQ(again.cells[0].shmaxLow, c.shmaxLow);
}

TEST(StressGrid, CellsThatFixNoTensorAreLeftOut) {
    std::mt19937 rng(5);
    std::vector<GridEvent> events;
    addEvents(events, synthetic::makeTensor(80, 0, 5, 90, 0.5), 30, 0, 0, 10, rng);
    // 25 copies of one mechanism, far from the other cell
    std::vector<GridEvent> same;
    addEvents(same, synthetic::makeTensor(80, 0, 5, 90, 0.5), 1, 5, 5, 0, rng);
    for (int k = 0; k < 25; ++k)
        events.push_back(same[0]);
    StressGrid g = invertStressGrid(events, StressGridOptions{});
    ASSERT_EQ(g.error, "");
    EXPECT_EQ(g.unresolved, 1);
    ASSERT_EQ(g.cells.size(), 1u);
    EXPECT_EQ(g.cells[0].ix, 0);
    // and nothing at all to invert
    StressGridOptions strict;
    strict.minEvents = 100;
    EXPECT_EQ(invertStressGrid(events, strict).error, "no cell holds 100 events or more");
}
