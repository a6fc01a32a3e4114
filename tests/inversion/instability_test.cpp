// The fault plane by instability: values worked out by hand on the Mohr circle, catalogues made from known
// tensors and friction, the pairing of nodal planes in a data list, and the bootstrap over events.
#include "inversion/instability.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/datafile.h"
#include "data/datasets.h"
#include "data/tableimport.h"
#include "inversion/focalsynthetic.h"

namespace {

focal::Vec vec(const double v[3]) {
    return {v[0], v[1], v[2]};
}

double axisError(const InstabilityResult& r, const focal::Tensor& t) {
    const double* found[3] = {r.tensor.S1, r.tensor.S2, r.tensor.S3};
    double worst = 0;
    for (int k = 0; k < 3; ++k)
        worst = std::max(worst, focal::axisAngle(vec(found[k]), t.axis[k]));
    return worst;
}

BestFitTensor tensorOf(const focal::Tensor& t) {
    BestFitTensor b;
    double* axes[3] = {b.S1, b.S2, b.S3};
    for (int k = 0; k < 3; ++k)
        std::copy(t.axis[k].begin(), t.axis[k].end(), axes[k]);
    b.R = t.R;
    return b;
}

} // namespace

TEST(Instability, HandWorkedPlanes) {
    // sigma1 = -1, sigma3 = +1, sigma2 = 1 - 2R (compression negative); the plane's normal given by its
    // direction cosines c1, c2, c3 to S1, S2, S3, so sigma = sum ci^2 si and tau^2 = sum ci^2 si^2 - sigma^2.
    // The Coulomb stress tau + mu sigma from the plane normal to S1 (sigma -1, tau 0) over its largest value
    // on the circle: at mu 0.6, sqrt(1.36) + 0.6 = 1.7661904. A less pressed plane is the more unstable.
    const double d = std::sqrt(1.36) + 0.6;
    const double h = std::sqrt(0.5);
    // the most unstable plane at mu 0.6 lies 45 - phi/2 = 29.518 degrees from S1 (phi = atan 0.6): its
    // normal 60.482 degrees from S1 in the S1-S3 plane
    const double a = (90 - 0.5 * std::atan(1 / 0.6) * 180 / M_PI) * M_PI / 180;
    struct {
        const char* name;
        double c[3];
        double R, mu, expected;
    } cases[] = {
        {"normal along S1: sigma -1, tau 0", {1, 0, 0}, 0.5, 0.6, 0},
        {"45 degrees between S1 and S3: sigma 0, tau 1", {h, 0, h}, 0.5, 0.6, 1.6 / d},
        {"normal along S3: sigma 1, tau 0", {0, 0, 1}, 0.5, 0.6, 1.2 / d},
        {"normal along S2 at R 0.25: sigma 0.5", {0, 1, 0}, 0.25, 0.6, 0.9 / d},
        {"the most unstable plane", {std::cos(a), 0, std::sin(a)}, 0.3, 0.6, 1},
        {"its mirror about S1 as unstable", {std::cos(a), 0, -std::sin(a)}, 0.3, 0.6, 1},
        {"the normal 29.5 degrees from S1: far from failure",
         {std::sin(a), 0, std::cos(a)},
         0.3,
         0.6,
         (std::sin(2 * a) + 0.6 * (1 + std::cos(2 * a))) / d},
        // 45 degrees between S1 and S2 at R 0.25 (sigma2 0.5): sigma -0.25, tau 0.75; mu 0.8, denominator
        // sqrt(1.64) + 0.8
        {"45 degrees between S1 and S2", {h, h, 0}, 0.25, 0.8, (0.75 + 0.8 * 0.75) / (std::sqrt(1.64) + 0.8)},
    };
    // an oblique frame, so that the test does not pass on the axes of the coordinates alone
    const focal::Tensor frame = focal::makeTensor(30, 70, 40, 290, 0.5);
    for (const auto& c : cases) {
        focal::Tensor t = frame;
        t.R = c.R;
        double n[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                n[i] += c.c[k] * t.axis[k][i];
        EXPECT_NEAR(planeInstability(tensorOf(t), n, c.mu), c.expected, 1e-9) << c.name;
    }
    EXPECT_NEAR(instabilityValue(0, 1, 0.6), 1.6 / d, 1e-12);
    EXPECT_NEAR(instabilityValue(0.6 / std::sqrt(1.36), 1 / std::sqrt(1.36), 0.6), 1, 1e-12);
}

TEST(Instability, KnownTensorAndFrictionFromSyntheticCatalogues) {
    struct {
        const char* name;
        focal::Tensor t;
        int n;
        double noise;
    } cases[] = {
        {"strike-slip, 5 degrees", focal::makeTensor(10, 30, 75, 180, 0.5), 300, 5},
        {"normal, 10 degrees", focal::makeTensor(80, 120, 5, 300, 0.4), 300, 10},
        {"oblique thrust, 10 degrees", focal::makeTensor(20, 200, 30, 100, 0.7), 400, 10},
    };
    for (const auto& c : cases) {
        focal::Catalogue cat = focal::make(c.t, 0.6, c.n, c.noise, 7);
        InstabilityResult r = instabilityInversion(cat.events);
        ASSERT_TRUE(r.solved) << c.name;
        focal::Score s = focal::score(cat, r, c.t, 0.6);
        EXPECT_LE(s.axisError, 3) << c.name;
        EXPECT_LE(s.RError, 0.15) << c.name;
        EXPECT_NEAR(r.mu, 0.6, 0.1 + 1e-9) << c.name;
        EXPECT_GE(s.rightShare, 0.8) << c.name;
        EXPECT_GT(s.decided, c.n / 2) << c.name;
        // the friction curve has its top at the mu reported
        ASSERT_EQ(r.curve.size(), 17u);
        for (const FrictionPoint& p : r.curve)
            EXPECT_LE(p.meanInstability, r.meanInstability + 1e-12) << c.name << " mu " << p.mu;
        // each event reports the plane of higher instability and the margin between the two
        for (const EventChoice& e : r.events) {
            EXPECT_GE(e.instability[e.chosen], e.instability[1 - e.chosen]);
            EXPECT_NEAR(e.margin, std::fabs(e.instability[0] - e.instability[1]), 1e-12);
        }
    }
}

TEST(Instability, TheOrderOfTheTwoPlanesDoesNotMatter) {
    const focal::Tensor t = focal::makeTensor(10, 30, 75, 180, 0.5);
    focal::Catalogue cat = focal::make(t, 0.6, 200, 10, 3);
    std::vector<FocalEvent> swapped = cat.events;
    for (FocalEvent& e : swapped) {
        std::swap(e.normal[0], e.normal[1]);
        std::swap(e.slip[0], e.slip[1]);
    }
    InstabilityResult a = instabilityInversion(cat.events), b = instabilityInversion(swapped);
    ASSERT_TRUE(a.solved && b.solved);
    EXPECT_DOUBLE_EQ(a.mu, b.mu);
    EXPECT_NEAR(a.tensor.R, b.tensor.R, 1e-9);
    EXPECT_LT(focal::axisAngle(vec(a.tensor.S1), vec(b.tensor.S1)), 1e-6);
    for (size_t e = 0; e < a.events.size(); ++e)
        EXPECT_EQ(a.events[e].chosen, 1 - b.events[e].chosen) << e;
}

TEST(Instability, ShearScalingIsExactOnNoiselessFaults) {
    // the equal-shear inversion is biased where shear magnitudes differ; its iteration with the shear
    // magnitudes is not
    const focal::Tensor t = focal::makeTensor(20, 200, 30, 100, 0.7);
    focal::Catalogue made = focal::make(t, 0.6, 300, 0, 11);
    // only mechanisms whose fault is the more unstable plane: on the others the choice rightly takes the
    // auxiliary plane, and no inversion of it is exact
    focal::Catalogue cat;
    for (size_t e = 0; e < made.events.size(); ++e) {
        const FocalEvent& ev = made.events[e];
        const int f = made.fault[e];
        if (focal::instability(t, vec(ev.normal[f]), 0.6) >
            focal::instability(t, vec(ev.normal[1 - f]), 0.6)) {
            cat.events.push_back(ev);
            cat.fault.push_back(f);
        }
    }
    ASSERT_GT(cat.events.size(), 280u);
    InstabilityOptions o;
    o.muLow = o.muHigh = 0.6;
    InstabilityResult equal = instabilityInversion(cat.events, o);
    o.shearScaling = true;
    InstabilityResult scaled = instabilityInversion(cat.events, o);
    ASSERT_TRUE(equal.solved && scaled.solved);
    EXPECT_LT(axisError(scaled, t), 1e-4);
    EXPECT_NEAR(scaled.tensor.R, t.R, 1e-6);
    EXPECT_GT(axisError(equal, t) + std::fabs(equal.tensor.R - t.R), 0.05);
    // mu fixed: one point on the curve, at that mu
    ASSERT_EQ(scaled.curve.size(), 1u);
    EXPECT_DOUBLE_EQ(scaled.mu, 0.6);
}

TEST(Instability, FrictionValuesAndTooFewEvents) {
    InstabilityOptions o;
    std::vector<double> mu = frictionValues(o);
    ASSERT_EQ(mu.size(), 17u);
    EXPECT_DOUBLE_EQ(mu.front(), 0.2);
    EXPECT_NEAR(mu.back(), 1.0, 1e-12);
    o.muLow = 0.3, o.muHigh = 0.5, o.muStep = 0.1;
    EXPECT_EQ(frictionValues(o).size(), 3u);
    focal::Catalogue cat = focal::make(focal::makeTensor(10, 30, 75, 180, 0.5), 0.6, 3, 0, 1);
    EXPECT_FALSE(instabilityInversion(cat.events).solved);
    EXPECT_FALSE(instabilityInversion({}).solved);
}

TEST(Instability, PairsOfNodalPlanesInADataList) {
    // two mechanisms through the program's own import (strike, dip, rake: both planes, the first on an odd
    // line), then lines that make no mechanism
    ImportOptions options;
    options.fileName = "Q.DAT";
    options.kind = ImportKind::mechanisms;
    ImportResult imported = importTable("strike,dip,rake\n30,60,-90\n120,80,170\n", options);
    ASSERT_TRUE(imported.error.empty()) << imported.error;
    DataFile file;
    ASSERT_EQ(dataFileFromBytes(imported.bytes, file), 0);
    std::array<bool, 10> used;
    used.fill(true);
    FaultDataList list;
    buildDataList(file, file.dataLineCount(), used, list);
    ASSERT_EQ(list.count(), 4);
    FaultDatum lone = list[1];
    lone.lineNumber = 5; // an odd line without a partner
    list.add(lone);
    FaultDatum a = list[1], b = list[1]; // lines 7 and 8: the same plane twice, no double couple
    a.lineNumber = 7, b.lineNumber = 8;
    list.add(a), list.add(b);
    FaultDatum c = list[1], e = list[2]; // lines 9 and 10: a mechanism, but one plane weighs nothing
    c.lineNumber = 9, e.lineNumber = 10, e.weight = 0;
    list.add(c), list.add(e);
    std::vector<std::array<int, 2>> members;
    int notDoubleCouple = -1;
    std::vector<FocalEvent> events = focalEvents(list, &members, &notDoubleCouple);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(notDoubleCouple, 1);
    EXPECT_EQ(members[0], (std::array<int, 2>{1, 2}));
    EXPECT_EQ(members[1], (std::array<int, 2>{3, 4}));
    EXPECT_EQ(events[1].line[0], 3);
    EXPECT_EQ(events[1].line[1], 4);
    // the second plane of each is the first's auxiliary plane: the normal of one is the slip of the other
    // (within the whole degrees of the file), both describing the same motion
    for (const FocalEvent& ev : events) {
        EXPECT_GT(focal::dot(vec(ev.slip[0]), vec(ev.normal[1])) *
                      focal::dot(vec(ev.normal[0]), vec(ev.slip[1])),
                  0);
        EXPECT_LT(focal::axisAngle(vec(ev.slip[0]), vec(ev.normal[1])), 1.5);
        EXPECT_LT(focal::axisAngle(vec(ev.normal[0]), vec(ev.slip[1])), 1.5);
    }
    // the normal fault striking 30 and dipping 60 to the south-east: hanging wall down the dip
    EXPECT_LT(events[0].slip[0][2], -0.8);
}

TEST(Instability, BootstrapOverEvents) {
    const focal::Tensor t = focal::makeTensor(80, 120, 5, 300, 0.4);
    focal::Catalogue cat = focal::make(t, 0.6, 150, 10, 5);
    InstabilityResult r = instabilityInversion(cat.events);
    ASSERT_TRUE(r.solved);
    InstabilityConfidence one = instabilityBootstrap(cat.events, r, {}, 100, 9, true, 1);
    InstabilityConfidence four = instabilityBootstrap(cat.events, r, {}, 100, 9, true, 4);
    const Confidence& c = one.confidence;
    ASSERT_EQ(c.fits.size(), 100u);
    // the same resamples whatever the number of threads
    for (size_t i = 0; i < c.fits.size(); ++i)
        EXPECT_EQ(c.fits[i].R, four.confidence.fits[i].R) << i;
    EXPECT_EQ(one.muLow, four.muLow);
    // the cones and intervals hold the truth and the result
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(c.cone[k].resolved) << k;
        EXPECT_LE(focal::axisAngle(vec(c.cone[k].axis), t.axis[k]), c.cone[k].radius) << k;
        EXPECT_LT(c.cone[k].radius, 15) << k;
    }
    EXPECT_LE(c.RLow, r.tensor.R);
    EXPECT_GE(c.RHigh, r.tensor.R);
    EXPECT_LE(one.muLow, r.mu);
    EXPECT_GE(one.muHigh, r.mu);
    EXPECT_LT(one.muLow, one.muHigh) << "the friction search runs on every resample";
    // friction fixed at the result's: every resample keeps its mu
    InstabilityConfidence fixed = instabilityBootstrap(cat.events, r, {}, 50, 9, false, 2);
    EXPECT_DOUBLE_EQ(fixed.muLow, r.mu);
    EXPECT_DOUBLE_EQ(fixed.muHigh, r.mu);
    // five distinct events, copied: too few for a check in any resample
    std::vector<FocalEvent> few;
    for (int k = 0; k < 40; ++k)
        few.push_back(cat.events[k % 5]);
    InstabilityResult rf = instabilityInversion(few);
    ASSERT_TRUE(rf.solved);
    InstabilityConfidence cf = instabilityBootstrap(few, rf, {}, 40, 1, true, 2);
    EXPECT_EQ(cf.confidence.distinctData, 5);
    EXPECT_TRUE(cf.confidence.fewDistinct);
    EXPECT_FALSE(cf.confidence.cone[0].resolved);
}
