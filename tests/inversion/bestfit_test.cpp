// The fast evaluation against the searches' own evaluation and the best fit against tensors the data were
// made from.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/codes.h"
#include "inversion/bestfit.h"
#include "inversion/gridsweep.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/search.h"
#include "optimisation/synthetic.h"

namespace {

using synthetic::Vec;

// A random unit vector and a random orthonormal frame (double precision).
Vec randomUnit(std::mt19937& rng) {
    std::normal_distribution<double> g;
    return synthetic::unit({g(rng), g(rng), g(rng)});
}

void toAxes(const synthetic::Tensor& t, DirectionCosines axes[4]) {
    for (int k = 0; k < 3; ++k)
        axes[k + 1] = {static_cast<float>(t.axis[k][0]), static_cast<float>(t.axis[k][1]),
                       static_cast<float>(t.axis[k][2])};
}

// Data of every kind the evaluation treats apart: faults of each sense, sense unknown, joints, stylolites,
// shear joints, a datum of weight 0 and one excluded code.
FaultDataList mixedData(std::mt19937& rng, int n) {
    static const int codes[] = {10, -10, 11, -12, 0, 23, -23, -24, 35, 15, 20};
    std::uniform_real_distribution<float> u(0, 1);
    FaultDataList list;
    for (int i = 1; i <= n; ++i) {
        FaultDatum d;
        d.lineNumber = i;
        d.dataType = 1;
        d.planeDip = 5 + 80 * u(rng);
        d.planeDipDirection = 360 * u(rng);
        // a line in the plane: pitch from the strike
        Vec dipLine = synthetic::fromOrientation(d.planeDip, d.planeDipDirection);
        Vec strike = synthetic::fromOrientation(0, std::fmod(d.planeDipDirection + 90, 360));
        double pitch = synthetic::pi * u(rng);
        Vec line = synthetic::unit(synthetic::minus(synthetic::scaled(strike, std::cos(pitch)),
                                                    synthetic::scaled(dipLine, -std::sin(pitch))));
        double plunge, azimuth;
        synthetic::toOrientation(line, plunge, azimuth);
        d.linePlunge = static_cast<float>(plunge);
        d.lineAzimuth = static_cast<float>(azimuth);
        d.typeCode = codes[i % 11];
        d.senseWeight = 1;
        d.weight = i % 13 == 0 ? 0 : 1 + static_cast<float>(i % 3);
        list.add(d);
    }
    return list;
}

TEST(FastEvaluation, AgreesWithTheSearchEvaluationInEveryMode) {
    std::mt19937 rng(7);
    FaultDataList list = mixedData(rng, 60);
    PreparedData vectors = prepareData(list);
    std::uniform_real_distribution<double> u(0, 1);
    for (int mode = 1; mode <= 9; ++mode) {
        for (int trial = 0; trial < 20; ++trial) {
            OptimisationOptions options;
            options.optimisationMode = mode;
            options.frictionAngle = trial % 4 == 0 ? 0 : 16.7f;
            options.cohesion = trial % 5 == 0 ? 3 : 0;
            Vec s1 = randomUnit(rng);
            Vec s2 = synthetic::unit(synthetic::cross(s1, randomUnit(rng)));
            synthetic::Tensor t{{s1, s2, synthetic::unit(synthetic::cross(s1, s2))}, u(rng)};
            DirectionCosines axes[4];
            toAxes(t, axes);
            float ratio = trial % 3 == 0 ? 0.2f : 0;
            float expected = evaluateTensor(axes, static_cast<float>(t.R), ratio, list, vectors, options, 1);
            FastData data = fastData(list, vectors, options, true);
            FastValue got = fastEvaluate(data, axes, t.R, ratio);
            // a rounded friction angle landing on the other side of the limit moves one datum: rare, and seen
            // as a jump far larger than the tolerance
            EXPECT_NEAR(got.F, expected, 0.01) << "mode " << mode << " trial " << trial;
        }
    }
}

TEST(FastEvaluation, AShearlessPoleScoresAsNotFitting) {
    // One normal fault whose pole is put on S2, then turned off it by less and by more than the guard: below
    // 0.02 of S1 - S3 its shear says nothing of its slip and it scores as not fitting at all, alpha 180 with
    // a sense and 90 without (the fault slips exactly along that small shear, so unguarded it would fit).
    FaultDataList list;
    FaultDatum d;
    d.dataType = 1, d.planeDip = 60, d.planeDipDirection = 90, d.linePlunge = 60, d.lineAzimuth = 90;
    d.typeCode = 10, d.senseWeight = 1, d.weight = 1;
    list.add(d);
    PreparedData vectors = prepareData(list);
    OptimisationOptions options;
    options.optimisationMode = 1;
    DirectionCosines n = vectors.normals[1];
    const Vec pole{n.x, n.y, n.z};
    const Vec slip{vectors.slipVectors[1].x, vectors.slipVectors[1].y, vectors.slipVectors[1].z};
    for (int code : {10, -10, 0}) {
        d.typeCode = code;
        list[1] = d;
        FastData data = fastData(list, prepareData(list), options);
        for (double turn : {0.0, 0.5, 1.0, 2.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " turn " << turn);
            // S2 on the pole turned towards the slip: the shear (R 0.5, sigma1 - sigma3 1) is
            // 0.5 sin(turn) cos(turn) ... of the reduced tensor, along +-slip
            const double t = turn * synthetic::pi / 180;
            Vec s2 = synthetic::unit({pole[0] * std::cos(t) + slip[0] * std::sin(t),
                                      pole[1] * std::cos(t) + slip[1] * std::sin(t),
                                      pole[2] * std::cos(t) + slip[2] * std::sin(t)});
            Vec s1 = synthetic::unit(synthetic::cross(pole, slip));
            synthetic::Tensor tensor{{s1, s2, synthetic::unit(synthetic::cross(s1, s2))}, 0.5};
            DirectionCosines axes[4];
            toAxes(tensor, axes);
            Vec shear;
            double tau, sigmaN;
            synthetic::shearOn(tensor, pole, shear, tau, sigmaN);
            const double F = fastEvaluate(data, axes, 0.5, 0).F;
            const double worst = code == 0 ? 90 : 180;
            const double c = std::fabs(synthetic::dot(synthetic::unit(shear), slip));
            if (tau > 0.1) {
                EXPECT_NEAR(c, 1, 1e-4); // along the slip line: its own alpha is 0 or 180
            }
            // its own slip deviation, from the shear recomputed here and the program's slip vector
            const DirectionCosines sv = prepareData(list).slipVectors[1];
            double own = tau > 0.1 && synthetic::dot(shear, {sv.x, sv.y, sv.z}) < 0 ? 180 : 0;
            if (code == 0) own = std::min(own, 180 - own);
            if (tau < 100 * bestFitMinShear * 0.99) {
                EXPECT_NEAR(F, worst, 1e-5);
            } else if (tau > 100 * bestFitMinShear * 1.01) {
                EXPECT_NEAR(F, own, 0.1);
            }
        }
    }
}

struct KnownTensor {
    const char* name;
    double p1, a1, p2, a2, R;
};
const KnownTensor knownTensors[] = {
    {"normal", 85, 20, 3, 130, 0.4},
    {"thrust", 4, 60, 6, 151, 0.6},
    {"strike-slip", 2, 135, 87, 300, 0.3},
    {"oblique", 40, 200, 35, 320, 0.7},
};

// Angle between two axes in degrees.
double axisError(const double v[3], const Vec& truth) {
    return synthetic::axisAngle({v[0], v[1], v[2]}, truth);
}

// Noise-free faults of a known tensor: the best fit finds it, at ratios near 0 and 1 too, where two axes come
// close in magnitude (a search in axes and R stalls there: turning S2 about S1 at R = 0 changes nothing).
TEST(BestFit, FindsTheTensorOfNoiseFreeData) {
    for (const KnownTensor& k : knownTensors) {
        for (double R : {0.02, 0.5, 0.98}) {
            for (int n : {30, 500}) {
                synthetic::Tensor t = synthetic::makeTensor(k.p1, k.a1, k.p2, k.a2, R);
                synthetic::Generated g = synthetic::generate(t, n, 99 + n, 15, 85);
                PreparedData vectors = prepareData(g.list);
                for (int mode : n == 30 ? std::vector<int>{1, 2} : std::vector<int>{1}) {
                    SCOPED_TRACE(testing::Message()
                                 << k.name << " R " << R << " n " << n << " mode " << mode);
                    OptimisationOptions options;
                    options.optimisationMode = mode;
                    FastData data = fastData(g.list, vectors, options);
                    BestFitTensor b = bestFit(data, 0);
                    ASSERT_TRUE(b.found);
                    const double* v[3] = {b.S1, b.S2, b.S3};
                    for (int a = 0; a < 3; ++a)
                        EXPECT_LT(axisError(v[a], t.axis[a]), 0.1) << "axis " << a + 1;
                    EXPECT_NEAR(b.R, R, 0.01);
                    EXPECT_LT(b.F, 0.05);
                }
            }
        }
    }
}

// The search refines only the grid's minima within a margin of the best: refining every minimum of the grid
// instead finds nothing better, on noisy data and on data no tensor fits.
TEST(BestFit, NoMinimumOfTheGridDoesBetter) {
    std::mt19937 rng(31);
    for (int set = 0; set < 3; ++set) {
        FaultDataList list;
        if (set < 2) {
            const KnownTensor& k = knownTensors[set * 3];
            synthetic::Tensor t = synthetic::makeTensor(k.p1, k.a1, k.p2, k.a2, k.R);
            list = synthetic::withSlipNoise(synthetic::generate(t, 38, 3 + set).list, 15, rng);
        } else {
            list = mixedData(rng, 38);
        }
        PreparedData vectors = prepareData(list);
        for (int mode : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << "set " << set << " mode " << mode);
            OptimisationOptions options;
            options.optimisationMode = mode;
            FastData data = fastData(list, vectors, options);
            BestFitTensor b = bestFit(data, 0);
            std::vector<BestFitTensor> every = bestFitCells(data, 0, false, nullptr, true);
            ASSERT_GT(every.size(), bestFitCells(data, 0).size());
            double least = std::numeric_limits<double>::infinity();
            for (const BestFitTensor& start : every)
                least = std::min(least, refineBestFit(data, start, 0, nullptr, 2.56, 0.32).F);
            EXPECT_LE(b.F, least + 1e-6);
        }
    }
}

// A fifth of the faults on vertical planes, striking and slipping along the shear of the tensor: the best fit
// with them is the tensor without them (a vertical plane's sense is read as that of the same plane at a dip
// of 89.99, whose code is chosen here by its fit).
TEST(BestFit, VerticalStrikeSlipFaultsFitLikeTheOthers) {
    const KnownTensor k = knownTensors[2]; // strike-slip: vertical faults slip along their strike
    synthetic::Tensor t = synthetic::makeTensor(k.p1, k.a1, k.p2, k.a2, k.R);
    synthetic::Generated g = synthetic::generate(t, 40, 17);
    FaultDataList list = g.list;
    const int codes[] = {codeNormalDextral, codeNormalSinistral, codeInverseDextral, codeInverseSinistral};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 360);
    int added = 0;
    while (added < 10) {
        const float dipDirection = static_cast<float>(std::floor(u(rng)));
        Vec shear;
        double tau, sigmaN;
        synthetic::shearOn(t, synthetic::downwardPole(90, dipDirection), shear, tau, sigmaN);
        if (tau < 20) continue;
        double plunge, azimuth;
        synthetic::toOrientation(synthetic::unit(shear), plunge, azimuth);
        FaultDatum d = list[1];
        d.planeDip = 89.99f, d.planeDipDirection = dipDirection;
        d.linePlunge = static_cast<float>(plunge), d.lineAzimuth = static_cast<float>(azimuth);
        int bestCode = 0;
        float bestAlpha = 1000;
        for (int code : codes) {
            FaultDataList one;
            d.typeCode = code;
            one.add(d);
            DirectionCosines axes[4];
            toAxes(t, axes);
            StressMagnitudes m;
            m.sigma1 = 100, m.R = static_cast<float>(t.R), m.ratioS3S1 = 0;
            deriveMagnitudes(m);
            OptimisationOptions o;
            o.optimisationMode = 1;
            float alpha = scoreData(one, prepareData(one), axes, m, o)[1].alpha;
            if (alpha < bestAlpha) bestAlpha = alpha, bestCode = code;
        }
        ASSERT_LT(bestAlpha, 0.5);
        d.planeDip = 90, d.typeCode = bestCode;
        list.add(d);
        ++added;
    }
    OptimisationOptions options;
    options.optimisationMode = 1;
    FastData data = fastData(list, prepareData(list), options);
    EXPECT_EQ(data.count(), 50); // the vertical faults count: their slip is defined
    BestFitTensor with = bestFit(data, 0);
    const double* v[3] = {with.S1, with.S2, with.S3};
    for (int a = 0; a < 3; ++a)
        EXPECT_LT(axisError(v[a], t.axis[a]), 0.1) << a;
    EXPECT_LT(with.F, 0.05);
}

// The grid rules cells out on partial sums: it must keep exactly the cells the full sums keep, and its F
// must be the fast evaluation's at each of them, in every mode, with data of every kind.
TEST(BestFit, GridPruningKeepsTheSameCells) {
    std::mt19937 rng(13);
    FaultDataList list = mixedData(rng, 60);
    PreparedData vectors = prepareData(list);
    for (int mode = 1; mode <= 9; ++mode) {
        for (int variant = 0; variant < 3; ++variant) {
            OptimisationOptions options;
            options.optimisationMode = mode;
            options.frictionAngle = variant == 0 ? 0 : 16.7f;
            options.cohesion = variant == 2 ? 3 : 0;
            const double ratio = variant == 2 ? 0.2 : 0;
            // the friction variants under the searches' rules, so the kernels' friction loops are held too
            FastData data = fastData(list, vectors, options, variant != 0);
            std::vector<BestFitTensor> pruned = bestFitCells(data, ratio, true);
            std::vector<BestFitTensor> full = bestFitCells(data, ratio, false);
            ASSERT_EQ(pruned.size(), full.size()) << "mode " << mode << " variant " << variant;
            ASSERT_GE(full.size(), 1u);
            for (size_t i = 0; i < full.size(); ++i) {
                EXPECT_EQ(pruned[i].F, full[i].F) << "mode " << mode << " variant " << variant;
                EXPECT_EQ(pruned[i].R, full[i].R);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(pruned[i].S1[k], full[i].S1[k]);
                    EXPECT_EQ(pruned[i].S2[k], full[i].S2[k]);
                }
                // the grid's single precision and approximate roots; mode 3 and 6 round phi to 0.1 in F
                FastValue exact = fastEvaluate(data, full[i].S1, full[i].S2, full[i].R, ratio);
                EXPECT_NEAR(full[i].F, exact.F, mode == 3 || mode == 6 ? 0.06 : 0.02)
                    << "mode " << mode << " variant " << variant << " cell " << i;
                const double sign = maximisingMode(mode) ? -1 : 1;
                if (i > 0) {
                    EXPECT_LE(sign * full[i - 1].F, sign * full[i].F);
                }
            }
        }
    }
}

// The baseline, AVX2 and AVX-512 loops (those this processor runs) find the same best cells, to the grid's
// rounding: the same tensor, F within 0.02.
TEST(BestFit, EveryKernelFindsTheSameCells) {
    std::mt19937 rng(19);
    FaultDataList list = mixedData(rng, 60);
    PreparedData vectors = prepareData(list);
    std::vector<GridKernel> kernels = gridKernels();
    ASSERT_GE(kernels.size(), 1u);
    for (int mode : {1, 2, 3, 5, 8}) {
        OptimisationOptions options;
        options.optimisationMode = mode;
        FastData data = fastData(list, vectors, options);
        std::vector<BestFitTensor> baseline = bestFitCells(data, 0, true, &kernels[0]);
        ASSERT_FALSE(baseline.empty());
        for (size_t k = 1; k < kernels.size(); ++k) {
            std::vector<BestFitTensor> cells = bestFitCells(data, 0, true, &kernels[k]);
            ASSERT_FALSE(cells.empty());
            EXPECT_NEAR(cells[0].F, baseline[0].F, 0.02) << "mode " << mode << " kernel " << k;
            EXPECT_LT(synthetic::axisAngle({cells[0].S1[0], cells[0].S1[1], cells[0].S1[2]},
                                           {baseline[0].S1[0], baseline[0].S1[1], baseline[0].S1[2]}),
                      0.01)
                << "mode " << mode << " kernel " << k;
        }
    }
}

// With no datum that counts (none at all, or every weight 0) the grid keeps no cell and the best fit finds
// nothing, in every kernel.
TEST(BestFit, NoDataThatCountsFindsNothing) {
    std::mt19937 rng(23);
    FaultDataList list = mixedData(rng, 12);
    for (int i = 1; i <= list.count(); ++i)
        list[i].weight = 0;
    PreparedData vectors = prepareData(list);
    OptimisationOptions options;
    FastData none = fastData(list, vectors, options);
    FastData empty;
    for (const FastData* data : {&none, &empty}) {
        for (const GridKernel& kernel : gridKernels())
            EXPECT_TRUE(bestFitCells(*data, 0, true, &kernel).empty()) << kernel.width;
        EXPECT_FALSE(bestFit(*data, 0).found);
    }
}

// Datum j of the data alone.
FastData single(const FastData& d, int j) {
    FastData one = d;
    for (auto* v : {&one.nx, &one.ny, &one.nz, &one.sx, &one.sy, &one.sz, &one.weight, &one.slip,
                    &one.alphaTerm, &one.nTerm, &one.tTerm, &one.constant})
        *v = {(*v)[j]};
    one.index = {d.index[j]};
    return one;
}

// The bound a frame puts on each datum's share of the sums over every R lies below that share at every R of
// the grid, recomputed in double precision by the fast evaluation; and it is not zero everywhere.
TEST(BestFit, FrameBoundsStayBelowEveryRatio) {
    std::mt19937 rng(17);
    FaultDataList list = mixedData(rng, 60);
    PreparedData vectors = prepareData(list);
    for (int mode : {1, 2, 5}) {
        for (int variant = 0; variant < 3; ++variant) {
            OptimisationOptions options;
            options.optimisationMode = mode;
            options.frictionAngle = variant == 0 ? 0 : 16.7f;
            const double ratio = variant == 2 ? 0.2 : 0;
            const float s3 = static_cast<float>(100 * ratio), D = 100 - s3;
            FastData data = fastData(list, vectors, options, variant != 0);
            for (const GridKernel& kernel : gridKernels()) {
                GridData g = gridData(data, s3, D, kernel.width);
                SweepParams p = gridParams(data, D);
                int bounded = 0;
                for (int trial = 0; trial < 30; ++trial) {
                    Vec a = randomUnit(rng), b = synthetic::unit(synthetic::cross(a, randomUnit(rng)));
                    Vec c = synthetic::cross(a, b);
                    gridFrameOfS1(g, a.data(), b.data(), c.data());
                    kernel.frameTerms(gridView(g), 1, 0, s3, D); // S2 along b
                    kernel.bounds(gridView(g), mode, p);
                    double suffix = 0;
                    for (int v = g.n / kernel.width - 1; v >= 0; --v) {
                        for (int slot = v * kernel.width; slot < (v + 1) * kernel.width; ++slot) {
                            if (g.datum[slot] < 0) continue;
                            FastData one = single(data, g.datum[slot]);
                            double least = std::numeric_limits<double>::infinity();
                            for (int r = 0; r <= gridRatioSteps; ++r) {
                                FastValue value =
                                    fastEvaluate(one, a.data(), b.data(), double(r) / gridRatioSteps, ratio);
                                least = std::min(least, value.sumWeights * (value.F - g.lowest));
                            }
                            suffix += least;
                        }
                        EXPECT_LE(g.rest[v], suffix)
                            << "mode " << mode << " variant " << variant << " vector " << v;
                    }
                    bounded += g.rest[0] > 0.5 * suffix ? 1 : 0;
                }
                EXPECT_GT(bounded, 0)
                    << "mode " << mode << " variant " << variant << " width " << kernel.width;
            }
        }
    }
}

TEST(BestFit, NeverWorseThanTheAutomaticSearch) {
    std::mt19937 rng(3);
    for (const KnownTensor& k : knownTensors) {
        synthetic::Tensor t = synthetic::makeTensor(k.p1, k.a1, k.p2, k.a2, k.R);
        synthetic::Generated g = synthetic::generate(t, 40, 5);
        FaultDataList list = synthetic::withSlipNoise(g.list, 15, rng);
        PreparedData vectors = prepareData(list);
        for (int mode : {1, 2, 3, 5, 9}) {
            OptimisationOptions options;
            options.optimisationMode = mode;
            AutomaticState state = automaticOptimum(
                list, vectors, options, automaticStart({"", "80/020", "05/130", "08/220"}, 0.5f, 0));
            FastData data = fastData(list, vectors, options);
            FastValue specified = fastEvaluate(data, state.axes, state.R, 0);
            BestFitTensor b = bestFit(data, 0);
            ASSERT_TRUE(b.found);
            if (maximisingMode(mode))
                EXPECT_GE(b.F, specified.F - 1e-9) << k.name << " mode " << mode;
            else
                EXPECT_LE(b.F, specified.F + 1e-9) << k.name << " mode " << mode;
        }
    }
}

TEST(BestFit, TenDegreesOfNoiseStayWithinThreeDegrees) {
    std::mt19937 rng(11);
    for (const KnownTensor& k : knownTensors) {
        synthetic::Tensor t = synthetic::makeTensor(k.p1, k.a1, k.p2, k.a2, k.R);
        synthetic::Generated g = synthetic::generate(t, 500, 21);
        FaultDataList list = synthetic::withSlipNoise(g.list, 10, rng);
        OptimisationOptions options;
        options.optimisationMode = 1;
        options.frictionAngle = 0;
        FastData data = fastData(list, prepareData(list), options);
        BestFitTensor b = bestFit(data, 0);
        const double* v[3] = {b.S1, b.S2, b.S3};
        for (int a = 0; a < 3; ++a)
            EXPECT_LT(axisError(v[a], t.axis[a]), 3) << k.name;
    }
}

} // namespace
