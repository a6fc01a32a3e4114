// The separation of mixed stress states on replicated synthetic mixtures (two and three known tensors, 60 to
// 300 data, 5 and 10 degrees of slip noise, 10% random faults) and on single states: how often K comes out
// right, the tensors' errors and the share of data given to the state that made them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "inversion/mixture.h"
#include "inversion/separation.h"
#include "optimisation/bestfitstep.h"

namespace {

using synthetic::Tensor;

synthetic::Vec vec(const double v[3]) {
    return {v[0], v[1], v[2]};
}

double axisError(const BestFitTensor& t, const Tensor& truth) {
    return std::max({synthetic::axisAngle(vec(t.S1), truth.axis[0]),
                     synthetic::axisAngle(vec(t.S2), truth.axis[1]),
                     synthetic::axisAngle(vec(t.S3), truth.axis[2])});
}

struct Case {
    const char* name;
    std::vector<Tensor> tensors;
    std::vector<double> shares; // of all the data, the random faults being the rest (10%)
    int total;
    double noise;
    bool required = true; // false: reported only, beyond what the limits are set for
};

} // namespace

int main(int argc, char** argv) {
    const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
    const Tensor normal = synthetic::makeTensor(85, 100, 5, 270, 0.4);
    const Tensor strikeSlip = synthetic::makeTensor(5, 0, 85, 180, 0.5);
    const Tensor reverse = synthetic::makeTensor(10, 45, 5, 315, 0.6);
    // the ends of the ranges: shares 20-60%, 60 to 300 data, 5 and 10 degrees of noise; the last two cases
    // are smaller than the limits are set for (45 data of a state at 10 degrees: the best fit of that state's
    // own data alone errs by up to 4.5 degrees; 18 data of a state) and are reported only
    const Case cases[] = {
        {"2 states 60/30%, 60 data, 5 deg", {normal, strikeSlip}, {0.6, 0.3}, 60, 5},
        {"2 states 30/60%, 300 data, 10 deg", {normal, strikeSlip}, {0.3, 0.6}, 300, 10},
        {"2 states 45/45%, 300 data, 10 deg", {normal, strikeSlip}, {0.45, 0.45}, 300, 10},
        {"3 states 30/30/30%, 90 data, 5 deg", {normal, strikeSlip, reverse}, {0.3, 0.3, 0.3}, 90, 5},
        {"3 states 20/20/50%, 120 data, 5 deg", {normal, strikeSlip, reverse}, {0.2, 0.2, 0.5}, 120, 5},
        {"3 states 20/30/40%, 300 data, 10 deg", {normal, strikeSlip, reverse}, {0.2, 0.3, 0.4}, 300, 10},
        {"3 states 30/30/30%, 300 data, 10 deg", {normal, strikeSlip, reverse}, {0.3, 0.3, 0.3}, 300, 10},
        {"1 state, 60 data, 5 deg", {reverse}, {0.9}, 60, 5},
        {"1 state, 300 data, 10 deg", {reverse}, {0.9}, 300, 10},
        {"2 states 30/60%, 150 data, 10 deg", {normal, strikeSlip}, {0.3, 0.6}, 150, 10, false},
        {"3 states 30/30/30%, 60 data, 5 deg", {normal, strikeSlip, reverse}, {0.3, 0.3, 0.3}, 60, 5, false},
    };
    const int replications = 10;
    bool ok = true;
    for (const Case& c : cases) {
        int rightK = 0, tensorsWithin = 0, sharesWithin = 0, good = 0, aboveOne = 0;
        double worstAxis = 0, worstR = 0, worstShare = 1;
        for (int r = 0; r < replications; ++r) {
            std::vector<int> counts;
            int made = 0;
            for (double share : c.shares)
                counts.push_back(static_cast<int>(share * c.total + 0.5)), made += counts.back();
            mixture::Mixture m = mixture::make(c.tensors, counts, c.noise,
                                               (c.total - made) / static_cast<double>(made), 1000 + r);
            OptimisationOptions options;
            options.optimisationMode = 1;
            FastData data = fastData(m.list, prepareData(m.list), options);
            Separation s = separateStates(data, 0);
            // never worse than one tensor for all the data
            aboveOne += s.found && s.totalMisfit > bestFit(data, 0).F + 1e-9;
            if (verbose) {
                std::printf("  rep %d: K %zu, bic", r, s.states.size());
                for (size_t k = 1; k < s.bic.size(); ++k)
                    std::printf(" %.1f", s.bic[k]);
                for (const SeparatedState& st : s.states)
                    std::printf(" | n %d F %.1f", st.count, st.tensor.F);
                std::printf("\n");
            }
            if (!s.found || s.states.size() != c.tensors.size()) continue;
            ++rightK;
            std::vector<int> match;
            bool within = true;
            for (const SeparatedState& st : s.states) {
                int best = 0;
                for (size_t k = 1; k < c.tensors.size(); ++k)
                    if (axisError(st.tensor, c.tensors[k]) < axisError(st.tensor, c.tensors[best]))
                        best = static_cast<int>(k);
                match.push_back(best);
                const double e = axisError(st.tensor, c.tensors[best]),
                             dR = std::fabs(st.tensor.R - c.tensors[best].R);
                worstAxis = std::max(worstAxis, e), worstR = std::max(worstR, dR);
                within = within && e <= 5 && dR <= 0.1;
            }
            tensorsWithin += within;
            bool assigned = true;
            // measured against the data the true tensors themselves give to their own state (a noisy datum
            // may fit another tensor better)
            std::vector<std::vector<double>> trueFit;
            for (const Tensor& t : c.tensors) {
                BestFitTensor b;
                for (int i = 0; i < 3; ++i)
                    b.S1[i] = t.axis[0][i], b.S2[i] = t.axis[1][i], b.S3[i] = t.axis[2][i];
                b.R = t.R;
                trueFit.push_back(slipAngles(data, b, 0));
            }
            std::vector<int> generated(c.tensors.size() + 1, 0), right(c.tensors.size() + 1, 0);
            for (int j = 0; j < data.count(); ++j) {
                const int origin = m.origin[m.list[data.index[j]].lineNumber];
                if (origin == 0) continue;
                bool own = trueFit[origin - 1][j] <= 30;
                for (const std::vector<double>& f : trueFit)
                    own = own && f[j] >= trueFit[origin - 1][j];
                generated[origin] += own;
                if (s.state[j] > 0 && match[s.state[j] - 1] == origin - 1) ++right[origin];
            }
            if (verbose) {
                // each found state: the tensor it stands for, its errors and where its data came from
                for (size_t k = 0; k < s.states.size(); ++k) {
                    std::vector<int> from(c.tensors.size() + 1, 0);
                    for (int j = 0; j < data.count(); ++j)
                        if (s.state[j] == static_cast<int>(k) + 1)
                            ++from[m.origin[m.list[data.index[j]].lineNumber]];
                    std::printf("    state %zu ~ tensor %d: axes %.1f deg, R %+.3f, data from", k + 1,
                                match[k] + 1, axisError(s.states[k].tensor, c.tensors[match[k]]),
                                s.states[k].tensor.R - c.tensors[match[k]].R);
                    for (size_t t = 0; t < from.size(); ++t)
                        std::printf(" %s%d", t == 0 ? "random " : "", from[t]);
                    std::printf("\n");
                }
            }
            for (size_t k = 1; k <= c.tensors.size(); ++k) {
                const double share = static_cast<double>(right[k]) / generated[k];
                worstShare = std::min(worstShare, share);
                assigned = assigned && share >= 0.9;
            }
            sharesWithin += assigned;
            good += within && assigned;
        }
        const bool pass = rightK >= 9 && good >= 9 && aboveOne == 0;
        ok = ok && (pass || !c.required);
        std::printf(
            "%-38s K right %2d, tensors within %2d, 90%% assigned %2d, all %2d of %d; worst: axis %.2f "
            "deg, R %.3f, share %.3f; above one tensor %d  %s\n",
            c.name, rightK, tensorsWithin, sharesWithin, good, replications, worstAxis, worstR, worstShare,
            aboveOne,
            pass         ? "ok"
            : c.required ? "FAILED"
                         : "(reported)");
    }
    return ok ? 0 : 1;
}
