/*
 * Makes fault data from a known stress tensor and checks that scoring them against the same tensor
 * gives almost no misfit, and against a turned one a large misfit. In each test makeTensor and
 * generate supply the data, programAxes turns the tensor into float axes, and deriveMagnitudes
 * must run before scoring. Then prepareData, scoreData and categoriseData run in that order, as
 * each result feeds a later call. Two tests first reduce the data to whole degrees, in place or
 * through data-file text, and so allow wider limits. Data, scores and axes all count from 1.
 */
#include <gtest/gtest.h>

#include "data/codes.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "data/notations.h"
#include "optimisation/misfit.h"
#include "optimisation/synthetic.h"
#include "results/regime.h"

namespace {

struct KnownTensor {
    const char* name;
    double p1, a1, p2, a2, R;
    const char* regime;
};

// The rows differ in which axis is steep: the first in "normal" (75), the second in "strike-slip"
// (80), neither of the two given in "thrust" (10 and 15). The regime text must match regimeText
// exactly.
const KnownTensor knownTensors[] = {
    {"normal", 75, 120, 10, 30, 0.3, "Pure EXTENSIVE"},
    {"thrust", 10, 300, 15, 30, 0.6, "Pure COMPRESSIVE"},
    {"strike-slip", 5, 40, 80, 200, 0.5, "Pure STRIKE-SLIP"},
};

// The program's view of a synthetic tensor: float axis vectors from whole orientations.
void programAxes(const synthetic::Tensor& t, DirectionCosines axes[4], float plunges[4]) {
    // t.axis counts from 0 but the outputs count from 1, so t.axis[0] goes to axes[1]. Slot 0 of
    // both outputs is left unset and must not be read.
    for (int k = 1; k <= 3; ++k) {
        double p, a;
        synthetic::toOrientation(t.axis[k - 1], p, a);
        // Narrowed once, so that plunges[k] and axes[k] describe exactly the same rounded
        // orientation.
        float fp = static_cast<float>(p), fa = static_cast<float>(a);
        plunges[k] = fp;
        axes[k] = toDirectionCosines(fp, fa);
    }
}

} // namespace

TEST(SyntheticDataTest, GeneratingTensorFitsEveryDatum) {
    for (const KnownTensor& kt : knownTensors) {
        SCOPED_TRACE(kt.name);
        synthetic::Tensor t = synthetic::makeTensor(kt.p1, kt.a1, kt.p2, kt.a2, kt.R);
        synthetic::Generated g = synthetic::generate(t, 60);
        DirectionCosines axes[4];
        float plunges[4];
        programAxes(t, axes, plunges);
        StressMagnitudes m;
        // R has to be set before deriveMagnitudes, which gets nothing but m to work from.
        m.R = static_cast<float>(kt.R);
        deriveMagnitudes(m);
        OptimisationOptions o;
        PreparedData v = prepareData(g.list);
        std::vector<DatumScore> s = scoreData(g.list, v, axes, m, o);
        CategoryStatistics st = categoriseData(g.list, s, o);
        int checked = 0;
        for (int i = 1; i <= g.list.count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(s[i].alpha, 0.2f);
            EXPECT_NEAR(s[i].phi, g.phi[i], 0.15);
            EXPECT_NEAR(s[i].delta, g.delta[i], 0.15);
            // the theoretical striation is the generated slip line (as an axis)
            EXPECT_NEAR(
                angleBetween(s[i].shearDirection,
                             toDirectionCosines(g.list[i].linePlunge, g.list[i].lineAzimuth)) > 90
                    ? 180 - angleBetween(s[i].shearDirection,
                                         toDirectionCosines(g.list[i].linePlunge, g.list[i].lineAzimuth))
                    : angleBetween(s[i].shearDirection,
                                   toDirectionCosines(g.list[i].linePlunge, g.list[i].lineAzimuth)),
                0, 0.2);
            double phi = g.phi[i], delta = g.delta[i];
            // Scored angles may differ from the generated ones by 0.15, so a datum this close to a
            // limit could fall on either side of it. With phi 0.1 above the friction angle, a
            // score 0.05 below it would still pass the check above.
            if (std::fabs(phi - o.frictionAngle) < 0.3 || std::fabs(delta - o.deltaMax) < 0.3) continue;
            // The friction test comes first: a datum with a low phi is expected to be
            // non-activated even when its delta is above deltaMax.
            int expected = phi < o.frictionAngle ? categoryNonActivated
                           : delta > o.deltaMax  ? categoryReactivated
                                                 : categoryConjugated;
            EXPECT_EQ(s[i].category, expected);
            ++checked;
        }
        // Guards against a loop that skips nearly everything: at least 51 of the 60 data must have
        // had their category compared.
        EXPECT_GT(checked, 50);
        EXPECT_EQ(st.count[categoryRejected], 0);
        EXPECT_LE(st.meanAlpha[0], 0.1f);
        // Changed on a copy, so o keeps the options that the scores above were made with. The
        // value evaluateTensor returns in this mode must meet the same 0.1 limit as the mean
        // deviation.
        OptimisationOptions mode1 = o;
        mode1.optimisationMode = 1;
        EXPECT_LE(evaluateTensor(axes, m.R, 0, g.list, v, mode1, 1), 0.1f);
        EXPECT_EQ(stressRegime(plunges[1], plunges[2], plunges[3], m.R).regimeText, kt.regime);
    }
}

TEST(SyntheticDataTest, WholeDegreeDataStayWithinRounding) {
    // data as a data file holds them: whole degrees
    synthetic::Tensor t = synthetic::makeTensor(75, 120, 10, 30, 0.3);
    synthetic::Generated g = synthetic::generate(t, 60);
    for (int i = 1; i <= g.list.count(); ++i) {
        // A reference, so the rounding changes g.list itself. It has to happen before prepareData,
        // or v would still describe the unrounded angles.
        FaultDatum& d = g.list[i];
        // Rounds halves up: 44.5 becomes 45 and 44.4 becomes 44. An azimuth of 359.7 becomes 360
        // and is not wrapped to 0, which is the same direction.
        d.planeDip = std::floor(d.planeDip + 0.5f);
        d.planeDipDirection = std::floor(d.planeDipDirection + 0.5f);
        d.linePlunge = std::floor(d.linePlunge + 0.5f);
        d.lineAzimuth = std::floor(d.lineAzimuth + 0.5f);
    }
    DirectionCosines axes[4];
    float plunges[4];
    programAxes(t, axes, plunges);
    StressMagnitudes m;
    m.R = 0.3f;
    deriveMagnitudes(m);
    OptimisationOptions o;
    PreparedData v = prepareData(g.list);
    std::vector<DatumScore> s = scoreData(g.list, v, axes, m, o);
    CategoryStatistics st = categoriseData(g.list, s, o);
    // half a degree on each of four angles moves the slip direction by a couple of degrees at most, more only
    // where the shear turns fast with the plane (near the principal planes)
    for (int i = 1; i <= g.list.count(); ++i)
        EXPECT_LE(s[i].alpha, 6.0f) << i;
    // Much tighter than the limit of 6 for a single datum: a few may stray near the principal
    // planes, but not the whole set.
    EXPECT_LE(st.meanAlpha[0], 2.0f);
}

TEST(SyntheticDataTest, DataThroughADataFileStayWithinRounding) {
    // the generated data written as data-file lines (whole degrees in the compiled fields) and read back
    synthetic::Tensor t = synthetic::makeTensor(10, 300, 15, 30, 0.6);
    synthetic::Generated g = synthetic::generate(t, 60);
    std::string bytes = "Geological fracture Datafile : SYN.DAT\r\n";
    for (int i = 2; i <= 20; ++i)
        bytes += "\r\n";
    for (int i = 1; i <= g.list.count(); ++i) {
        const FaultDatum& d = g.list[i];
        std::string line(60, ' ');
        line[4] = '1';
        line[25] = 'C';
        line[27] = '1';
        // Positions count from 0. Each replace must put back as many characters as it takes out
        // (6, 6 and 2), because a longer or shorter text would shift the fields to its right.
        line.replace(36, 6, formatOrientation(d.planeDip, d.planeDipDirection, 0, 0, 11, 1));
        line.replace(44, 6, formatOrientation(0, 0, d.linePlunge, d.lineAzimuth, 11, 2));
        line.replace(52, 2, textFromCode(static_cast<float>(d.typeCode)));
        line[57] = '0';
        bytes += line + "\r\n";
    }
    DataFile file;
    parseDataFile(bytes, file);
    std::array<bool, 10> used{};
    used[0] = true;
    FaultDataList list;
    buildDataList(file, file.dataLineCount(), used, list);
    // Stops the test here, since list[5] needs enough data and the loop below would pass without
    // checking anything on an empty list.
    ASSERT_EQ(list.count(), 60);
    EXPECT_EQ(list[5].typeCode, 0); // every fifth datum has the code XX
    DirectionCosines axes[4];
    float plunges[4];
    programAxes(t, axes, plunges);
    StressMagnitudes m;
    m.R = 0.6f;
    deriveMagnitudes(m);
    OptimisationOptions o;
    PreparedData v = prepareData(list);
    std::vector<DatumScore> s = scoreData(list, v, axes, m, o);
    CategoryStatistics st = categoriseData(list, s, o);
    for (int i = 1; i <= list.count(); ++i)
        EXPECT_LE(s[i].alpha, 6.0f) << i;
    EXPECT_LE(st.meanAlpha[0], 2.0f);
    EXPECT_EQ(st.count[categoryRejected], 0);
}

TEST(SyntheticDataTest, RotatedTensorGivesLargeDeviations) {
    for (const KnownTensor& kt : knownTensors) {
        SCOPED_TRACE(kt.name);
        synthetic::Tensor t = synthetic::makeTensor(kt.p1, kt.a1, kt.p2, kt.a2, kt.R);
        // The data still come from the unturned tensor; only the axes they are scored against are
        // turned.
        synthetic::Generated g = synthetic::generate(t, 60);
        synthetic::Tensor turned = t;
        for (auto& a : turned.axis)
            a = synthetic::rotated(a, t.axis[1], 90); // S1 and S3 exchanged
        DirectionCosines axes[4];
        float plunges[4];
        programAxes(turned, axes, plunges);
        StressMagnitudes m;
        m.R = static_cast<float>(kt.R);
        deriveMagnitudes(m);
        OptimisationOptions o;
        PreparedData v = prepareData(g.list);
        std::vector<DatumScore> s = scoreData(g.list, v, axes, m, o);
        CategoryStatistics st = categoriseData(g.list, s, o);
        EXPECT_GT(st.meanAlpha[0], 60);
        // For 60 data this asks for at least 31 rejected.
        EXPECT_GT(st.count[categoryRejected], g.list.count() / 2);
    }
}
