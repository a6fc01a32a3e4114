#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dihedron/dieder.h"
#include "optimisation/synthetic.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {

using synthetic::Vec;

// The sign of the code gives the sense: positive for normal faults and tension joints, negative
// for inverse faults, compression joints and stylolites. The line number is left to listOf.
FaultDatum datum(float dip, float dipDirection, float plunge, float azimuth, int code, float weight = 1) {
    FaultDatum d;
    d.planeDip = dip, d.planeDipDirection = dipDirection;
    d.linePlunge = plunge, d.lineAzimuth = azimuth;
    d.typeCode = code, d.weight = weight, d.dataType = 1;
    return d;
}

// Numbers the data from 1 in the order given; these numbers are the indices into the deviations.
FaultDataList listOf(std::initializer_list<FaultDatum> data) {
    FaultDataList list;
    int n = 0;
    for (FaultDatum d : data) {
        d.lineNumber = ++n;
        list.add(d);
    }
    return list;
}

// A grid of the given directions (degrees), the last one repeated up to 384.
CountingGrid gridOf(const std::vector<std::pair<float, float>>& plungeAzimuth) {
    // The list must hold at least one direction. With three directions, grid places 1 to 3 take
    // them in order and places 4 to 384 repeat the third, so a test can look at the first places
    // and ignore the rest.
    CountingGrid g;
    for (int i = 1; i <= gridDirectionCount; ++i) {
        auto [p, a] = plungeAzimuth[std::min<size_t>(i - 1, plungeAzimuth.size() - 1)];
        g.plunge[i] = p * diederDegree;
        g.azimuth[i] = a * diederDegree;
    }
    return g;
}

CountingGrid shippedGrid() {
    std::string bytes;
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function with a
    // result does not allow.
    EXPECT_EQ(readFileBytes(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/griddata.def", bytes), 0);
    CountingGrid grid;
    EXPECT_EQ(parseCountingGrid(bytes, grid), 0);
    return grid;
}

// Turns the stored radians back into degrees for the double-precision reference geometry.
Vec gridVector(const CountingGrid& g, int i) {
    return synthetic::fromOrientation(g.plunge[i] / diederDegree, g.azimuth[i] / diederDegree);
}

// The defaults are weighted counting, deviations on and a cone of 15 degrees.
DiederOptions plainOptions(const char* weighting = "Y", const char* deviation = "Y", float cone = 15) {
    DiederOptions o;
    o.weighting = weighting, o.countingDeviation = deviation, o.coneAngle = cone;
    return o;
}

} // namespace

// --- the grid shipped with the program

TEST(CountingGridTest, ShippedGridCoversTheHemisphereEvenly) {
    CountingGrid grid = shippedGrid();
    // One place more than there are directions, so that index i is the same here and in the grid.
    std::vector<Vec> dirs(gridDirectionCount + 1);
    for (int i = 1; i <= gridDirectionCount; ++i) {
        EXPECT_GE(grid.plunge[i], 0);
        EXPECT_LE(grid.plunge[i], 90 * diederDegree);
        dirs[i] = gridVector(grid, i);
    }
    // No two directions closer than 5 degrees (as axes: the rim joins opposite azimuths).
    double closest = 180;
    for (int i = 1; i <= gridDirectionCount; ++i)
        for (int j = i + 1; j <= gridDirectionCount; ++j)
            closest = std::min(closest, synthetic::axisAngle(dirs[i], dirs[j]));
    EXPECT_GT(closest, 5.0);
    // Share of the hemisphere nearest to each direction, from a uniform spiral of sample points: every share
    // within 20 % of 1/384 (ring cells and nearest-direction cells differ in shape, not in size).
    const int samples = 384 * 400;
    std::vector<int> share(gridDirectionCount + 1, 0);
    // The golden angle, about 137.5 degrees: turning by it from point to point keeps the spiral
    // from lining up in spokes.
    const double golden = synthetic::pi * (3 - std::sqrt(5.0));
    for (int s = 0; s < samples; ++s) {
        double z = -(s + 0.5) / samples; // uniform in height is uniform in area
        double r = std::sqrt(1 - z * z), t = golden * s;
        Vec u{r * std::cos(t), r * std::sin(t), z};
        int best = 1;
        // Below any possible value, so the first direction is taken as the best so far.
        double bestDot = -2;
        for (int i = 1; i <= gridDirectionCount; ++i) {
            // The absolute value treats directions as axes: a sample on the rim may be nearest to
            // the opposite end of a direction on the far side.
            double d = std::fabs(synthetic::dot(u, dirs[i]));
            if (d > bestDot) bestDot = d, best = i;
        }
        ++share[best];
    }
    // 400 samples for each direction, so the limit of 20 % allows shares between 320 and 480.
    double expected = double(samples) / gridDirectionCount;
    double worst = 0;
    for (int i = 1; i <= gridDirectionCount; ++i)
        worst = std::max(worst, std::fabs(share[i] / expected - 1));
    EXPECT_LT(worst, 0.20) << "largest departure from 1/384: " << worst;
}

TEST(CountingGridTest, DamagedFilesAreRefused) {
    // The file starts with five lines that are skipped; the number pairs follow.
    std::string five = "a\r\nb\r\nc\r\nd\r\ne\r\n";
    std::string pairs;
    // Each record is an azimuth and then a plunge, in radians, separated in turn by a comma and a
    // blank; both must be accepted. The bad records below are put in front of a complete set, so
    // the count suffices and the refusal can come only from their content. A plunge of 1.6 lies
    // just past the vertical at 1.571. The short file loses its last plunge but keeps that
    // record's azimuth.
    for (int i = 1; i <= gridDirectionCount; ++i)
        pairs += std::to_string(i * 0.01) + (i % 2 ? "," : " ") + "0.5\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"complete", five + pairs, 0},
        {"one record short", five + pairs.substr(0, pairs.rfind("0.5")), errGridTooShort},
        {"letters", five + "north 0.5\r\n" + pairs, errGridNotNumbers},
        {"not a number", five + "nan 0.5\r\n" + pairs, errGridNotNumbers},
        {"plunge above the horizon", five + "0.5 -0.1\r\n" + pairs, errGridNotNumbers},
        {"plunge past the vertical", five + "0.5 1.6\r\n" + pairs, errGridNotNumbers},
        {"azimuth of many turns", five + "300 0.5\r\n" + pairs, errGridNotNumbers},
        {"header only", five, errGridTooShort},
        {"empty", "", errGridTooShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingGrid grid;
        // A marker value that a refused file must not overwrite.
        grid.azimuth[1] = 7;
        EXPECT_EQ(parseCountingGrid(c.bytes, grid), c.code);
        if (c.code == 0) {
            EXPECT_FLOAT_EQ(grid.azimuth[1], 0.01f);
            EXPECT_FLOAT_EQ(grid.plunge[384], 0.5f);
        } else {
            EXPECT_FLOAT_EQ(grid.azimuth[1], 7) << "a refused file leaves the grid as it was";
        }
    }
}

class CountingGridFileTest : public InTempDir {};

TEST_F(CountingGridFileTest, MissingFileIsError104) {
    CountingGrid grid;
    // Read before the file is written, so the failure is the missing file; the test relies on
    // starting in an empty temporary directory.
    EXPECT_EQ(readCountingGrid(grid), errGridMissing);
    writeBytes("GRIDDATA.DEF", fileBytes(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/griddata.def"));
    EXPECT_EQ(readCountingGrid(grid), 0) << "found ignoring letter case";
}

// --- the values of single data

TEST(DihedronValueTest, NormalFaultGivesTheTextbookPattern) {
    // Fault 60/090, slip line down the dip 60/090. Truth in double precision: a direction is compressional
    // when it lies on the same side of the fault plane and the auxiliary plane as the P axis, which bisects
    // pole and slip line at 75/270.
    Vec pole = synthetic::downwardPole(60, 90), slip = synthetic::fromOrientation(60, 90);
    // Measured from east downwards in the vertical east-west plane, the slip line lies at 60
    // degrees and the pole, 30 below west, at 150. The middle is 105, which is 75 below west.
    Vec P = synthetic::fromOrientation(75, 270);
    auto sign = [](double x) { return x > 0 ? 1 : -1; };
    std::vector<std::pair<float, float>> dirs;
    std::vector<int> expected;
    for (int p = 0; p <= 88; p += 8)
        for (int a = 0; a < 360; a += 15) {
            Vec u = synthetic::fromOrientation(p, a);
            // Directions within about 3 degrees of either plane are left out: there the value
            // jumps between 0 and 100, and float rounding could decide it. This also keeps zero
            // away from the sign function.
            if (std::fabs(synthetic::dot(u, pole)) < 0.05 || std::fabs(synthetic::dot(u, slip)) < 0.05)
                continue;
            // The two planes cut space into four quadrants, and the product of the two signs is
            // equal in opposite ones. A direction is therefore compressional when its product
            // equals that of the P axis.
            bool compressional = sign(synthetic::dot(u, pole)) * sign(synthetic::dot(u, slip)) ==
                                 sign(synthetic::dot(P, pole)) * sign(synthetic::dot(P, slip));
            dirs.push_back({float(p), float(a)});
            expected.push_back(compressional ? 0 : 100);
        }
    // The named directions: steep east and west compressional, horizontal east and west extensional.
    for (auto [p, a, v] : {std::tuple{80, 90, 0}, {80, 270, 0}, {0, 90, 100}, {0, 270, 100}}) {
        dirs.push_back({float(p), float(a)});
        expected.push_back(v);
    }
    // The grid takes 12 plunges x 24 azimuths = 288 directions at most, and the four named ones.
    // Beyond 384 gridOf would drop directions and the loop below would read past the counting.
    ASSERT_LE(dirs.size(), size_t(gridDirectionCount));
    CountingGrid grid = gridOf(dirs);
    FaultDataList normal = listOf({datum(60, 90, 60, 90, 10)});
    FaultDataList inverse = listOf({datum(60, 90, 60, 90, -10)});
    // With a single datum of weight 1 the counting is that datum's own value at each direction.
    std::vector<float> c = countingPass(normal, plainOptions(), grid);
    std::vector<float> ci = countingPass(inverse, plainOptions(), grid);
    for (size_t k = 0; k < dirs.size(); ++k) {
        SCOPED_TRACE(testing::Message() << dirs[k].first << "/" << dirs[k].second);
        EXPECT_EQ(c[k + 1], expected[k]);
        EXPECT_EQ(ci[k + 1], 100 - expected[k]) << "the inverse fault is the complement";
    }
}

TEST(DihedronValueTest, VerticalPlaneAndHorizontalSlipLine) {
    // Fault 90/090 (the north-south vertical plane) with the horizontal slip line 00/000, family +1. Upward
    // normals by hand: the fault plane's points east, the auxiliary plane's (dip 90 toward 180) south. A
    // direction east and south of both, or west and north of both, is on the same side of each: 0; the
    // other two quadrants 100. The steep and shallow directions of a quadrant agree.
    struct Case {
        float plunge, azimuth, value;
    } cases[] = {{0, 135, 0},  {0, 315, 0},   {60, 135, 0},  {85, 300, 0},
                 {0, 45, 100}, {0, 225, 100}, {60, 45, 100}, {30, 200, 100}};
    std::vector<std::pair<float, float>> dirs;
    for (const Case& c : cases)
        dirs.push_back({c.plunge, c.azimuth});
    CountingGrid grid = gridOf(dirs);
    std::vector<float> c = countingPass(listOf({datum(90, 90, 0, 0, 11)}), plainOptions(), grid);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(c[k + 1], cases[k].value) << cases[k].plunge << "/" << cases[k].azimuth;
}

TEST(DihedronValueTest, SteepPlanesAndFlatLinesMatchTheirNeighbours) {
    // Dip 90 and plunge 0 give the pattern of dip 89.9 and plunge 0.1 on the shipped grid, except on the
    // directions within a degree of either plane, where the tenth of a degree may move a direction across.
    struct Case {
        const char* name;
        FaultDatum exact, near;
    } cases[] = {
        {"vertical plane, horizontal line", datum(90, 90, 0, 0, 11), datum(89.9f, 90, 0.1f, 0, 11)},
        {"vertical plane, oblique line", datum(90, 30, 40, 300, -10), datum(89.9f, 30, 40, 300, -10)},
        {"dipping plane, line along strike", datum(60, 250, 0, 160, 12), datum(60, 250, 0.1f, 160, 12)},
        {"vertical plane, line across it", datum(90, 200, 0, 290, -12), datum(89.9f, 200, 0.1f, 290, -12)},
    };
    CountingGrid grid = shippedGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> exact = countingPass(listOf({c.exact}), plainOptions(), grid);
        std::vector<float> near = countingPass(listOf({c.near}), plainOptions(), grid);
        Vec pole = synthetic::downwardPole(c.exact.planeDip, c.exact.planeDipDirection);
        Vec slip = synthetic::fromOrientation(c.exact.linePlunge, c.exact.lineAzimuth);
        const double withinADegree = std::sin(synthetic::pi / 180);
        int differ = 0, differAway = 0, compressional = 0;
        for (int i = 1; i <= gridDirectionCount; ++i) {
            Vec u = gridVector(grid, i);
            bool nearAPlane = std::fabs(synthetic::dot(u, pole)) < withinADegree ||
                              std::fabs(synthetic::dot(u, slip)) < withinADegree;
            compressional += exact[i] == 0;
            if (exact[i] == near[i]) continue;
            ++differ;
            if (!nearAPlane) ++differAway;
        }
        EXPECT_EQ(differAway, 0) << differ << " directions differ in all";
        EXPECT_LE(differ, 12);
        // a right dihedron pair covers half the sphere: neither all nor none compressional
        EXPECT_GT(compressional, 150);
        EXPECT_LT(compressional, 234);
    }
}

// The pole is vertical, so a direction lies 90 minus its plunge from the pole and its plunge from
// the plane. Plunge 74 is 16 degrees from the pole: outside a cone of 15, which gives 50, but
// inside 16.7 or 20, which gives 100. The stylolite is judged by its vertical line and not by its
// plane 30/120, and as a compression datum it has 0 around that axis.
TEST(DihedronValueTest, JointsAndStylolitesUseTheirCone) {
    // Horizontal joint plane: pole vertical. Cone 15: within 15 of the pole, within 15 of the plane, between.
    CountingGrid grid = gridOf({{80, 30}, {3, 200}, {45, 100}, {76, 0}, {14, 0}, {74, 0}});
    struct Case {
        const char* name;
        FaultDatum d;
        float cone;
        // Expected values at the first six directions of the grid.
        float values[6];
    } cases[] = {
        {"tension joint", datum(0, 0, 0, 0, 23), 15, {100, 0, 50, 100, 0, 50}},
        {"compression joint", datum(0, 0, 0, 0, -23), 15, {0, 100, 50, 0, 100, 50}},
        {"stylolite peak vertical", datum(30, 120, 90, 0, -24), 15, {0, 100, 50, 0, 100, 50}},
        {"cone 0 counts as 16.7", datum(0, 0, 0, 0, 23), 0, {100, 0, 50, 100, 0, 100}},
        {"wider cone", datum(0, 0, 0, 0, 23), 20, {100, 0, 50, 100, 0, 100}},
        {"narrow cone", datum(0, 0, 0, 0, 23), 5, {50, 0, 50, 50, 50, 50}},
        {"joint without code", datum(0, 0, 0, 0, 20), 15, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(dihedronValue(c.d, c.cone, grid, i), c.values[i - 1]) << "direction " << i;
    }
}

// --- counting and checking

TEST(CountingPassTest, WeightsAndCodesDecideWhatCounts) {
    CountingGrid grid = gridOf({{80, 270}, {0, 90}});
    // A normal fault of weight 3 and its inverse twin of weight 1: 0/100 and 100/0 at the two directions.
    FaultDatum normal = datum(60, 90, 60, 90, 10, 3), inverse = datum(60, 90, 60, 90, -11, 1);
    // Weighted, the first direction gets (3 x 0 + 1 x 100) / 4 = 25 and the second (3 x 100 + 1 x
    // 0) / 4 = 75; unweighted, both get 50. Weight 0 leaves a datum out even when weighting is
    // off. When nothing was counted the values are 0 and there is no division by zero.
    struct Case {
        const char* name;
        FaultDataList list;
        const char* weighting;
        float at1, at2;
        // The number of data reported as used, which can exceed the number that shape the values.
        int used;
    } cases[] = {
        {"weighted", listOf({normal, inverse}), "Y", 25, 75, 2},
        {"unweighted", listOf({normal, inverse}), "N", 50, 50, 2},
        {"weight 0 never counts", listOf({normal, datum(60, 90, 60, 90, -10, 0)}), "N", 0, 100, 1},
        {"codes 20 and 21 only raise the count",
         listOf({normal, datum(60, 90, 60, 90, 20), datum(60, 90, 60, 90, 21)}), "Y", 0, 100, 3},
        {"code 0 and 30 neither", listOf({normal, datum(60, 90, 60, 90, 0), datum(60, 90, 60, 90, 30)}), "Y",
         0, 100, 1},
        {"nothing counted", listOf({datum(60, 90, 60, 90, 20)}), "Y", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> v = countingPass(c.list, plainOptions(c.weighting), grid);
        EXPECT_FLOAT_EQ(v[1], c.at1);
        EXPECT_FLOAT_EQ(v[2], c.at2);
        // Codes 20 and 21 count as used although they give no value, while codes 0 and 30 and
        // weight 0 do not.
        EXPECT_EQ(usedDataCount(c.list), c.used);
    }
}

TEST(CheckingPassTest, DeviationOfEachDatum) {
    CountingGrid grid = shippedGrid();
    // Two opposite faults make 50 everywhere: each datum deviates by 50 at every direction.
    FaultDataList list =
        listOf({datum(60, 90, 60, 90, 10), datum(60, 90, 60, 90, -10), datum(60, 90, 60, 90, 0),
                datum(60, 90, 60, 90, 21), datum(60, 90, 60, 90, 10, 0)});
    DiederResult r;
    // Unweighted, so that the two opposite faults cancel to 50.
    runPasses(list, plainOptions("N"), grid, r);
    // Place 0 is unused. Code 0 gets the marker for not applicable, while code 21 and the datum of
    // weight 0 get a plain 0 and still enter the mean.
    std::vector<float> expected = {0, 50, 50, deviationNotApplicable, 0, 0};
    for (int j = 1; j <= 5; ++j)
        EXPECT_FLOAT_EQ(r.deviation[j], expected[j]) << j;
    // Unweighted mean over data 1, 2, 4, 5 (the datum of weight 0 enters with 0): 25 +/- 25.
    EXPECT_FLOAT_EQ(r.meanDeviation, 25);
    // The squares are divided by the number of data: four departures of 25 give exactly 25, where
    // dividing by one less would give 28.9.
    EXPECT_FLOAT_EQ(r.deviationSpread, 25);
    std::vector<float> counting = countingPass(list, plainOptions("N"), grid);
    // Calling the two passes one after the other must give what runPasses gives.
    EXPECT_EQ(checkingPass(list, plainOptions("N"), grid, counting), r.deviation);
    // The same data again give the same deviations.
    DiederResult again;
    runPasses(list, plainOptions("N"), grid, again);
    EXPECT_EQ(again.deviation, r.deviation);
    // A uniform grid extracts no axes: the earlier ones stay.
    r.mean[1] = {12, 34};
    // With the lowest value equal to the highest there are no two groups of directions to average,
    // so the call reports failure and must not touch the result.
    EXPECT_FALSE(extractAxes(grid, r));
    EXPECT_FLOAT_EQ(r.mean[1].plunge, 12);
    for (int i = 1; i <= gridDirectionCount; ++i)
        ASSERT_FLOAT_EQ(r.counting[i], 50);
}

// With the checking switched off the mean, the spread and the single deviations stay 0, although
// these data would deviate.
TEST(CheckingPassTest, OffLeavesNoDeviations) {
    FaultDataList list = listOf({datum(60, 90, 60, 90, 10), datum(50, 200, 40, 230, 11)});
    DiederResult r;
    runPasses(list, plainOptions("Y", "N"), shippedGrid(), r);
    EXPECT_FLOAT_EQ(r.meanDeviation, 0);
    EXPECT_FLOAT_EQ(r.deviationSpread, 0);
    for (float d : r.deviation)
        EXPECT_EQ(d, 0);
}

// --- axes and ratio

TEST(ExtractAxesTest, AtMost192DirectionsTheLastInPlace192) {
    // A horizontal tension joint: 200 near-horizontal directions get 0 (lowest), the steep ones 50.
    std::vector<std::pair<float, float>> dirs;
    // Places 1 to 191 hold 02/010, 192 to 199 hold 02/080, place 200 holds 02/040, and the
    // remaining 184 are 60/300. All 200 flat directions share the lowest value but the group holds
    // 192, so each further one replaces the last place and 02/040 ends up there.
    for (int i = 0; i < 191; ++i)
        dirs.push_back({2, 10});
    for (int i = 0; i < 8; ++i)
        dirs.push_back({2, 80});
    dirs.push_back({2, 40});
    dirs.push_back({60, 300});
    CountingGrid grid = gridOf(dirs);
    DiederResult r;
    runPasses(listOf({datum(0, 0, 0, 0, 23)}), plainOptions(), grid, r);
    ASSERT_TRUE(extractAxes(grid, r));
    EXPECT_EQ(r.lowCount, 192);
    EXPECT_EQ(r.highCount, 184);
    EXPECT_FLOAT_EQ(r.lowValue, 0);
    // Plunge 60 is 30 degrees from the vertical pole and 60 from the plane, outside both cones of
    // 15, hence 50.
    EXPECT_FLOAT_EQ(r.highValue, 50);
    // 191 at 02/010 and the 200th at 02/040 (not the 192nd at 02/080), in double precision.
    Vec sum = synthetic::scaled(synthetic::fromOrientation(2, 10), 191);
    // The expected mean is the direction of the sum of 191 equal vectors and this one.
    Vec last = synthetic::fromOrientation(2, 40);
    double p, a;
    synthetic::toOrientation({sum[0] + last[0], sum[1] + last[1], sum[2] + last[2]}, p, a);
    EXPECT_NEAR(r.mean[1].azimuth, a, 0.01);
    EXPECT_NEAR(r.mean[1].plunge, p, 0.01);
    // The highest group is one direction repeated, so its mean must be that direction.
    EXPECT_NEAR(r.mean[3].plunge, 60, 0.01);
}

// Plunge and azimuth differences are combined as in a flat plane, without wrapping the azimuth at
// 360. The ratio is the highest value minus the value at S2, divided by the spread: (100 - 70) /
// 100 = 0.3.
TEST(EstimateRatioTest, ValueAtS2ByPlainDistance) {
    // S2 at 10/359: the direction 10/001 is 358 degrees away by the plain rule, 30/350 only 21.9.
    CountingGrid grid = gridOf({{10, 1}, {30, 350}, {80, 180}});
    DiederResult r;
    // The other directions get 40, which differs from both values under test, so a wrong choice
    // shows.
    r.counting.assign(gridDirectionCount + 1, 40);
    r.counting[1] = 10, r.counting[2] = 70;
    r.lowValue = 0, r.highValue = 100;
    r.orthogonal[1] = {80, 180};
    r.orthogonal[2] = {10, 359};
    r.orthogonal[3] = {0, 90};
    estimateRatio(grid, r);
    EXPECT_FLOAT_EQ(r.valueAtS2, 70);
    EXPECT_FLOAT_EQ(r.R, 0.3f);
    // A direction within 7 degrees is taken at once.
    r.orthogonal[2] = {12, 4};
    estimateRatio(grid, r);
    EXPECT_FLOAT_EQ(r.valueAtS2, 10);
    EXPECT_FLOAT_EQ(r.R, 0.9f);
    // Not above the lowest value: R = 1; no spread: R = 0.
    r.lowValue = 10;
    estimateRatio(grid, r);
    EXPECT_FLOAT_EQ(r.R, 1);
    // Equal lowest and highest values would make the divisor zero.
    r.lowValue = 5, r.highValue = 5;
    estimateRatio(grid, r);
    EXPECT_FLOAT_EQ(r.R, 0);
}

TEST(DiederSyntheticTest, AxesOfKnownTensors) {
    // Plunge and azimuth of S1 and S2, and the ratio; makeTensor supplies the third axis.
    struct Known {
        const char* name;
        double p1, a1, p2, a2, R;
    } tensors[] = {
        {"normal", 80, 120, 8, 20, 0.4},
        {"thrust", 5, 300, 10, 30, 0.5},
        {"strike-slip", 4, 40, 84, 200, 0.5},
    };
    CountingGrid grid = shippedGrid();
    // The counting value at the grid direction closest to a true axis, with both ends of an axis
    // taken as equal.
    auto nearestValue = [&](const DiederResult& r, const Vec& v) {
        int best = 1;
        for (int i = 2; i <= gridDirectionCount; ++i)
            if (std::fabs(synthetic::dot(gridVector(grid, i), v)) >
                std::fabs(synthetic::dot(gridVector(grid, best), v)))
                best = i;
        return r.counting[best];
    };
    // The method is approximate and one small set can be unlucky: the axes of ten sets of each kind are
    // within 15 degrees on average, and the true axes always fall among the lowest and highest values.
    const int sets = 10;
    for (const Known& k : tensors)
        for (int n : {30, 200}) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << n << " faults");
            synthetic::Tensor t = synthetic::makeTensor(k.p1, k.a1, k.p2, k.a2, k.R);
            double sum1 = 0, sum3 = 0, worst1 = 0, worst3 = 0;
            // The seed is the set number, so each run of the test sees the same fault sets.
            for (int seed = 1; seed <= sets; ++seed) {
                FaultDataList list = synthetic::generate(t, n, seed).list;
                DiederResult r;
                runPasses(list, plainOptions("Y", "Y"), grid, r);
                ASSERT_TRUE(extractAxes(grid, r));
                // The axes of the result are numbered from 1, those of the tensor from 0: mean 1
                // belongs to axis 0 and mean 3 to axis 2.
                double e1 = synthetic::axisAngle(
                    synthetic::fromOrientation(r.mean[1].plunge, r.mean[1].azimuth), t.axis[0]);
                double e3 = synthetic::axisAngle(
                    synthetic::fromOrientation(r.mean[3].plunge, r.mean[3].azimuth), t.axis[2]);
                sum1 += e1, sum3 += e3;
                worst1 = std::max(worst1, e1), worst3 = std::max(worst3, e3);
                float span = r.highValue - r.lowValue;
                // The true S1 must fall in the lowest quarter of the range and S3 in the highest.
                // With counts from 10 to 90 that means at most 30 and at least 70.
                EXPECT_LE(nearestValue(r, t.axis[0]), r.lowValue + 0.25f * span) << "set " << seed;
                EXPECT_GE(nearestValue(r, t.axis[2]), r.highValue - 0.25f * span) << "set " << seed;
            }
            EXPECT_LT(sum1 / sets, 15);
            EXPECT_LT(sum3 / sets, 15);
            // Printed on success too, so that a slow loss of accuracy shows before the limit of 15
            // degrees is reached.
            std::printf(
                "    %s, %d faults: S1 off by %.1f (worst %.1f), S3 off by %.1f (worst %.1f) degrees\n",
                k.name, n, sum1 / sets, worst1, sum3 / sets, worst3);
        }
}

// Values below 1 are class 0 and 100 is class 11; between them the class rises by tens, so 55
// falls in class 6. For deviations the limits are the mean plus half, one and two times the
// spread, here 25, 30 and 40, and a value on a limit belongs to the lower class.
TEST(CountingNetTest, SymbolClassesOfTheValues) {
    CountingGrid grid = shippedGrid();
    DiederResult r;
    float values[] = {0, 0.5f, 1, 10, 11, 55, 99.9f, 100};
    int classes[] = {0, 0, 1, 1, 2, 6, 10, 11};
    for (int k = 0; k < 8; ++k)
        r.counting[k + 1] = values[k];
    std::vector<CountingNetPoint> points = countingNetPoints(grid, r);
    // One point for each grid direction. The points count from 0, so point k shows counting value
    // k + 1.
    ASSERT_EQ(points.size(), size_t(gridDirectionCount));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(points[k].symbolClass, classes[k]) << values[k];
    // The points are in degrees, converted from the grid's radians.
    EXPECT_NEAR(points[0].direction.plunge, grid.plunge[1] / diederDegree, 1e-4);
    // The index classes of the deviations (mean 20, s 10).
    for (auto [d, c] : {std::pair{-999.f, 1}, {25.f, 1}, {25.1f, 2}, {30.f, 2}, {40.f, 3}, {40.1f, 4}})
        EXPECT_EQ(deviationClass(d, 20, 10), c) << d;
}
