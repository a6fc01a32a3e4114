// The separation of mixed stress states against data made from known tensors and the bundled samples whose
// headers name the tensors they were made from.
#include "inversion/separation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/datafile.h"
#include "data/datasets.h"
#include "inversion/mixture.h"
#include "optimisation/bestfitstep.h"

namespace {

using synthetic::Tensor;
using synthetic::Vec;

FastData slipData(const FaultDataList& list) {
    OptimisationOptions options;
    options.optimisationMode = 1;
    return fastData(list, prepareData(list), options);
}

Vec vec(const double v[3]) {
    return {v[0], v[1], v[2]};
}

// The largest axis angle (degrees) between a found tensor and a true one, and the difference of R.
double axisError(const BestFitTensor& t, const Tensor& truth) {
    return std::max({synthetic::axisAngle(vec(t.S1), truth.axis[0]),
                     synthetic::axisAngle(vec(t.S2), truth.axis[1]),
                     synthetic::axisAngle(vec(t.S3), truth.axis[2])});
}

// The true tensor each found state stands for: the one of least axis error.
std::vector<int> matchStates(const Separation& s, const std::vector<Tensor>& truth) {
    std::vector<int> match;
    for (const SeparatedState& st : s.states) {
        int best = 0;
        for (size_t k = 1; k < truth.size(); ++k)
            if (axisError(st.tensor, truth[k]) < axisError(st.tensor, truth[best]))
                best = static_cast<int>(k);
        match.push_back(best);
    }
    return match;
}

BestFitTensor tensorOf(const Tensor& t) {
    BestFitTensor b;
    for (int i = 0; i < 3; ++i)
        b.S1[i] = t.axis[0][i], b.S2[i] = t.axis[1][i], b.S3[i] = t.axis[2][i];
    b.R = t.R;
    b.found = true;
    return b;
}

const Tensor normal = synthetic::makeTensor(85, 100, 5, 270, 0.4);
const Tensor strikeSlip = synthetic::makeTensor(5, 0, 85, 180, 0.5);
const Tensor reverse = synthetic::makeTensor(10, 45, 5, 315, 0.6);

struct MixtureCase {
    const char* name;
    std::vector<Tensor> tensors;
    int perState;
    double noise;
    uint32_t seed;
};

TEST(Separation, FindsTheTensorsOfAMixture) {
    const MixtureCase cases[] = {
        {"two states, 5 degrees", {normal, strikeSlip}, 40, 5, 3},
        {"three states, 5 degrees", {normal, strikeSlip, reverse}, 40, 5, 7},
        {"two states, 10 degrees", {normal, strikeSlip}, 50, 10, 11},
    };
    for (const MixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        mixture::Mixture m = mixture::make(c.tensors, c.perState, c.noise, 0.1, c.seed);
        FastData data = slipData(m.list);
        Separation s = separateStates(data, 0);
        ASSERT_TRUE(s.found);
        ASSERT_EQ(s.states.size(), c.tensors.size());
        std::vector<int> match = matchStates(s, c.tensors);
        for (size_t k = 0; k < s.states.size(); ++k) {
            EXPECT_LT(axisError(s.states[k].tensor, c.tensors[match[k]]), 5) << "state " << k + 1;
            EXPECT_NEAR(s.states[k].tensor.R, c.tensors[match[k]].R, 0.1) << "state " << k + 1;
            if (k > 0) {
                EXPECT_GE(s.states[k - 1].count, s.states[k].count);
            }
        }
        // a noisy datum may fit another tensor better than its own: the true tensors themselves give it to
        // that one, so the share is measured against what they achieve
        std::vector<std::vector<double>> trueFit;
        for (const Tensor& t : c.tensors)
            trueFit.push_back(slipAngles(data, tensorOf(t), 0));
        std::vector<int> reachable(c.tensors.size() + 1, 0), right(c.tensors.size() + 1, 0);
        for (int j = 0; j < data.count(); ++j) {
            const int origin = m.origin[m.list[data.index[j]].lineNumber];
            if (origin == 0) continue;
            bool own = trueFit[origin - 1][j] <= 30;
            for (const std::vector<double>& f : trueFit)
                own = own && f[j] >= trueFit[origin - 1][j];
            reachable[origin] += own;
            if (s.state[j] > 0 && match[s.state[j] - 1] == origin - 1) ++right[origin];
        }
        for (size_t k = 1; k <= c.tensors.size(); ++k)
            EXPECT_GE(right[k], 0.9 * reachable[k]) << "tensor " << k;
        // never worse than one tensor for all the data
        EXPECT_LE(s.totalMisfit, bestFit(data, 0).F + 1e-9);
    }
}

// Three states of 27 data at 5 degrees where assign-and-refit from the earlier starts stopped with the normal
// faults' data shared by two wrong tensors (one 79 degrees off), and a fixed K of 3 did no better.
TEST(Separation, LeavesTheMinimumOfOneStateSharedByTwo) {
    const std::vector<Tensor> truth = {normal, strikeSlip, reverse};
    mixture::Mixture m = mixture::make(truth, 27, 5, 0.1, 1009);
    FastData data = slipData(m.list);
    for (int states : {0, 3}) {
        SCOPED_TRACE(states);
        SeparationOptions o;
        o.states = states;
        Separation s = separateStates(data, 0, o);
        ASSERT_TRUE(s.found);
        ASSERT_EQ(s.states.size(), 3u);
        std::vector<int> match = matchStates(s, truth);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_LT(axisError(s.states[k].tensor, truth[match[k]]), 5) << "state " << k + 1;
            EXPECT_NEAR(s.states[k].tensor.R, truth[match[k]].R, 0.1) << "state " << k + 1;
        }
        std::sort(match.begin(), match.end());
        EXPECT_TRUE(std::adjacent_find(match.begin(), match.end()) == match.end())
            << "two states, one tensor";
    }
}

TEST(Separation, OneStateStaysOne) {
    for (double noise : {5.0, 10.0}) {
        mixture::Mixture m = mixture::make({reverse}, 80, noise, 0.1, 5);
        Separation s = separateStates(slipData(m.list), 0);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.states.size(), 1u) << noise;
        EXPECT_LT(axisError(s.states[0].tensor, reverse), 5);
    }
}

TEST(Separation, SameResultOnAnyNumberOfThreads) {
    mixture::Mixture m = mixture::make({normal, strikeSlip}, 25, 8, 0.1, 9);
    FastData data = slipData(m.list);
    SeparationOptions o;
    o.threads = 1;
    Separation one = separateStates(data, 0, o);
    o.threads = 5;
    Separation five = separateStates(data, 0, o);
    ASSERT_EQ(one.states.size(), five.states.size());
    EXPECT_EQ(one.state, five.state);
    for (size_t k = 0; k < one.states.size(); ++k) {
        EXPECT_EQ(one.states[k].tensor.R, five.states[k].tensor.R);
        EXPECT_EQ(one.states[k].tensor.S1[0], five.states[k].tensor.S1[0]);
    }
}

TEST(Separation, FixedCountAndItsLimits) {
    mixture::Mixture m = mixture::make({normal, strikeSlip}, 30, 5, 0, 4);
    FastData data = slipData(m.list);
    SeparationOptions o;
    o.states = 2;
    Separation two = separateStates(data, 0, o);
    ASSERT_TRUE(two.found);
    EXPECT_EQ(two.states.size(), 2u);
    // each datum's misfit to every state, its own the least
    for (int j = 0; j < data.count(); ++j) {
        ASSERT_EQ(two.misfit[j].size(), 2u);
        if (two.state[j] > 0)
            EXPECT_LE(two.misfit[j][two.state[j] - 1], std::min(two.misfit[j][0], two.misfit[j][1]));
        else
            EXPECT_GT(std::min(two.misfit[j][0], two.misfit[j][1]), o.threshold);
    }
    // ten data cannot hold two states of six
    mixture::Mixture few = mixture::make({normal}, 10, 5, 0, 4);
    EXPECT_FALSE(separateStates(slipData(few.list), 0, o).found);
    // a threshold of a degree leaves the noisy data unassigned
    o.threshold = 1;
    Separation strict = separateStates(data, 0, o);
    if (strict.found) {
        EXPECT_GT(strict.unassigned, data.count() / 2);
    }
}

TEST(Separation, SlipAngleOfHandWorkedData) {
    // S1 vertical, S3 east, R 0: a plane dipping 45 east slips straight down-dip (normal), angle 0; reversed,
    // 180; the reversed line of unknown sense, 0; a vertical plane striking north carries no shear
    FaultDataList list;
    auto add = [&](float dip, float dipDirection, float plunge, float azimuth, int code) {
        FaultDatum d;
        d.lineNumber = list.count() + 1, d.dataType = 1, d.weight = 1, d.senseWeight = 1;
        d.planeDip = dip, d.planeDipDirection = dipDirection, d.linePlunge = plunge, d.lineAzimuth = azimuth;
        d.typeCode = code;
        list.add(d);
    };
    add(45, 90, 45, 90, 10);
    add(45, 90, 45, 90, -10);
    add(45, 90, 45, 90, 0);
    FastData data = slipData(list);
    ASSERT_EQ(data.count(), 3);
    BestFitTensor t;
    t.S1[0] = 0, t.S1[1] = 0, t.S1[2] = -1;
    t.S2[0] = 0, t.S2[1] = 1, t.S2[2] = 0;
    t.S3[0] = 1, t.S3[1] = 0, t.S3[2] = 0;
    t.R = 0;
    std::vector<double> a = slipAngles(data, t, 0);
    EXPECT_NEAR(a[0], 0, 0.05);
    EXPECT_NEAR(a[1], 180, 0.05);
    EXPECT_NEAR(a[2], 0, 0.05);
}

// The samples' headers name their tensors ("Outcrop Structure"); each must come out as one state.
TEST(Separation, SamplesGiveTheStatesOfTheirHeaders) {
    struct Sample {
        const char* file;
        std::vector<Tensor> tensors;
    };
    const Sample samples[] = {
        {"DIGNE.DAT",
         {synthetic::makeTensor(82, 100, 8, 285, 0.4), synthetic::makeTensor(5, 130, 85, 310, 0.5)}},
        {"REGION.DAT",
         {synthetic::makeTensor(20, 300, 70, 120, 0.6), synthetic::makeTensor(70, 200, 20, 20, 0.2),
          synthetic::makeTensor(15, 80, 0, 170, 0.5)}},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        DataFile f;
        ASSERT_EQ(readDataFile(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/" + sample.file, f),
                  0);
        std::array<bool, 10> every;
        every.fill(true);
        FaultDataList list;
        buildDataList(f, f.dataLineCount(), every, list);
        Separation s = separateStates(slipData(list), 0);
        ASSERT_TRUE(s.found);
        ASSERT_EQ(s.states.size(), sample.tensors.size());
        std::vector<int> match = matchStates(s, sample.tensors);
        for (size_t k = 0; k < match.size(); ++k) {
            // the header's axes are rounded to whole degrees and R to a tenth
            EXPECT_LT(axisError(s.states[k].tensor, sample.tensors[match[k]]), 6) << "state " << k + 1;
            EXPECT_NEAR(s.states[k].tensor.R, sample.tensors[match[k]].R, 0.12) << "state " << k + 1;
        }
        std::sort(match.begin(), match.end());
        EXPECT_TRUE(std::adjacent_find(match.begin(), match.end()) == match.end())
            << "two states, one tensor";
    }
}

} // namespace
