// The best fit checked on data nobody here measured and on replications of synthetic noisy faults. For each
// public fault-slip set (CSV folders under the data folder, default /work/shared/validation-data): the
// automatic optimisation's result (runs 1-4 from S1 vertical), the best fit and its F, and the bootstrap
// confidence, and the linear inversion beside it. Then the coverage of the bootstrap's S1 cone over noisy
// replications of a known tensor. Usage: bestfit_validation [data folder] [replications]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "data/codes.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "data/tableimport.h"
#include "inversion/bestfit.h"
#include "inversion/bootstrap.h"
#include "inversion/linearinversion.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/search.h"
#include "optimisation/synthetic.h"
#include "validationset.h"

namespace {

// Formats the line of v as plunge/azimuth in degrees with two decimals, zero-padded so the columns
// line up: plunge 5.5 and azimuth 20 give "05.50/020.00".
std::string axis(const double v[3]) {
    double p, a;
    axisOrientation(v, p, a);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05.2f/%06.2f", p, a);
    return buf;
}

// Prints one block for a set in one mode. A single FastData feeds the specified F, the best fit
// and the bootstrap, so both F values come from the same prepared data and options and can be
// compared.
void validateSet(const std::string& name, FaultDataList& list, int mode) {
    PreparedData vectors = prepareData(list);
    OptimisationOptions options;
    options.optimisationMode = mode;
    // The orientation texts are indexed from 1, so slot 0 stays empty; the search starts with R at
    // 0.5.
    AutomaticState state =
        automaticOptimum(list, vectors, options, automaticStart({"", "90.000", "00.090", "00.000"}, 0.5f, 0));
    FastData data = fastData(list, vectors, options);
    double specifiedF = fastEvaluate(data, state.axes, state.R, 0).F;
    double s[3][3];
    // Axes in the state run from 1 to 3, while the rows of s run from 0 to 2, hence the k + 1.
    for (int k = 0; k < 3; ++k)
        s[k][0] = state.axes[k + 1].x, s[k][1] = state.axes[k + 1].y, s[k][2] = state.axes[k + 1].z;
    // The automatic result's tensor is handed to the fit here; coverage() calls bestFit without
    // one.
    BestFitTensor best = bestFit(data, 0, {tensorOfState(state, data, 0)});
    Confidence c = bootstrapConfidence(data, best, 0, 1000, 1);
    std::printf("%-18s %4d  mode %d\n", name.c_str(), list.count(), mode);
    std::printf("   specified  S1 %s S2 %s S3 %s R %.3f F %.3f\n", axis(s[0]).c_str(), axis(s[1]).c_str(),
                axis(s[2]).c_str(), state.R, specifiedF);
    std::printf("   best fit   S1 %s S2 %s S3 %s R %.3f F %.3f\n", axis(best.S1).c_str(),
                axis(best.S2).c_str(), axis(best.S3).c_str(), best.R, best.F);
    std::printf("   95%% cones  S1 %.2f  S2 %.2f  S3 %.2f degrees, R %.3f - %.3f\n", c.cone[0].radius,
                c.cone[1].radius, c.cone[2].radius, c.RLow, c.RHigh);
    double p, a;
    axisOrientation(best.S1, p, a);
    // The linear inversion is compared with the best fit, not with the automatic result, through
    // the unrounded S1 and R. When it finds no solution its line is left out of the block.
    SecondOpinion o = secondOpinion(list, p, a, best.R);
    if (o.linear.solved)
        std::printf(
            "   linear     S1 %05.2f/%06.2f S2 %05.2f/%06.2f S3 %05.2f/%06.2f R %.3f: S1 %.2f degrees from "
            "the best fit%s (%d faults)\n",
            o.linear.s1.plunge, o.linear.s1.azimuth, o.linear.s2.plunge, o.linear.s2.azimuth,
            o.linear.s3.plunge, o.linear.s3.azimuth, o.linear.R, o.s1Angle, o.warning ? ", WARNING" : "",
            o.linear.used);
}

// Each replication makes 50 faults from the same tensor, fits them without passing the truth to
// the fit, and counts how often the intervals hold it. Seeds are fixed or derived from r, not
// taken from the clock.
void coverage(int replications) {
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.7);
    std::mt19937 rng(2024);
    int inside[3] = {0, 0, 0}, insideR = 0;
    double worst = 0;
    for (int r = 0; r < replications; ++r) {
        FaultDataList list = synthetic::withSlipNoise(synthetic::generate(t, 50, 1000 + r).list, 10, rng);
        OptimisationOptions options;
        options.optimisationMode = 2;
        options.frictionAngle = 0;
        FastData data = fastData(list, prepareData(list), options);
        BestFitTensor best = bestFit(data, 0);
        Confidence c = bootstrapConfidence(data, best, 0, 1000, 1 + r);
        const double* axes[3] = {best.S1, best.S2, best.S3};
        for (int k = 0; k < 3; ++k) {
            double error = synthetic::axisAngle({axes[k][0], axes[k][1], axes[k][2]}, t.axis[k]);
            if (k == 0) worst = std::max(worst, error);
            // The bound is inclusive: an error of 4 degrees counts as inside a cone of radius 4.
            if (error <= c.cone[k].radius) ++inside[k];
        }
        if (t.R >= c.RLow && t.R <= c.RHigh) ++insideR;
    }
    std::printf(
        "coverage over %d replications (50 faults, 10 degrees of slip noise, mode 2): the true S1 in its "
        "95%% cone %d times, S2 %d, S3 %d, R in its interval %d; largest S1 error %.2f degrees\n",
        replications, inside[0], inside[1], inside[2], insideR, worst);
}

} // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "/work/shared/validation-data";
    // Text that is not a number becomes 0 in atoi, and a count of 0 or less skips the coverage
    // run.
    int replications = argc > 2 ? std::atoi(argv[2]) : 100;
    std::vector<std::filesystem::path> sets;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, so the coverage still runs.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_directory()) sets.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the report in the same order between runs.
    std::sort(sets.begin(), sets.end());
    for (const auto& dir : sets) {
        std::string name = dir.filename().string();
        FaultDataList list;
        // A set in folder X must be named X.csv; one that fails to read is passed over without a
        // message.
        if (!readCsv((dir / (name + ".csv")).string(), list)) continue;
        for (int mode : {1, 5}) {
            // validateSet takes the list by non-const reference, so each mode gets its own copy of
            // the data as read.
            FaultDataList copy = list;
            validateSet(name, copy, mode);
        }
    }
    if (replications > 0) coverage(replications);
    return 0;
}
