// The best fit checked on data nobody here measured and on replications of synthetic noisy faults. For each
// public fault-slip set (CSV folders under the data folder, default /work/shared/validation-data): the
// automatic optimisation's result (runs 1-4 from S1 vertical), the best fit and its F, and the bootstrap
// confidence. Then the coverage of the bootstrap's S1 cone over noisy replications of a known tensor.
// Usage: bestfit_validation [data folder] [replications]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "data/codes.h"
#include "optimisation/bestfit.h"
#include "optimisation/bootstrap.h"
#include "optimisation/search.h"
#include "optimisation/synthetic.h"

namespace {

// One CSV row: dip, dip_direction, plunge, azimuth, sense letter, FAULT or FOCAL.
bool readCsv(const std::string& path, FaultDataList& list) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("dip,", 0) == 0) continue;
        std::stringstream s(line);
        std::string field[6];
        for (auto& f : field)
            std::getline(s, f, ',');
        FaultDatum d;
        d.lineNumber = ++number;
        d.dataType = field[5].rfind("FOCAL", 0) == 0 ? 7 : 1;
        d.planeDip = std::stof(field[0]);
        d.planeDipDirection = std::stof(field[1]);
        d.linePlunge = std::stof(field[2]);
        d.lineAzimuth = std::stof(field[3]);
        char sense = field[4].empty() ? 'X' : field[4][0];
        std::string text = sense == 'N'   ? "NX"
                           : sense == 'I' ? "IX"
                           : sense == 'D' ? "XD"
                           : sense == 'S' ? "XS"
                                          : "XX";
        d.typeCode = codeFromText(text);
        d.senseWeight = 1;
        d.weight = 1;
        list.add(d);
    }
    return list.count() > 0;
}

std::string axis(const double v[3]) {
    double p, a;
    axisOrientation(v, p, a);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05.2f/%06.2f", p, a);
    return buf;
}

void validateSet(const std::string& name, FaultDataList& list, int mode) {
    PreparedData vectors = prepareData(list);
    OptimisationOptions options;
    options.optimisationMode = mode;
    SearchContext ctx;
    ctx.list = &list;
    ctx.vectors = &vectors;
    ctx.options = options;
    AutomaticState state = automaticStart({"", "90.000", "00.090", "00.000"}, 0.5f, 0);
    automaticSearch(1, 4, state, ctx);
    FastData data = fastData(list, vectors, options);
    double specifiedF = fastEvaluate(data, state.axes, state.R, 0).F;
    double s[3][3];
    for (int k = 0; k < 3; ++k)
        s[k][0] = state.axes[k + 1].x, s[k][1] = state.axes[k + 1].y, s[k][2] = state.axes[k + 1].z;
    BestFitTensor best = bestFit(data, 0);
    Confidence c = bootstrapConfidence(data, best, 0, 1000, 1);
    std::printf("%-18s %4d  mode %d\n", name.c_str(), list.count(), mode);
    std::printf("   specified  S1 %s S2 %s S3 %s R %.3f F %.3f\n", axis(s[0]).c_str(), axis(s[1]).c_str(),
                axis(s[2]).c_str(), state.R, specifiedF);
    std::printf("   best fit   S1 %s S2 %s S3 %s R %.3f F %.3f\n", axis(best.S1).c_str(),
                axis(best.S2).c_str(), axis(best.S3).c_str(), best.R, best.F);
    std::printf("   95%% cones  S1 %.2f  S2 %.2f  S3 %.2f degrees, R %.3f - %.3f\n", c.cone[0].radius,
                c.cone[1].radius, c.cone[2].radius, c.RLow, c.RHigh);
}

// Slip lines turned in their plane by a normal deviate of sd degrees.
FaultDataList noisy(const FaultDataList& clean, double sd, std::mt19937& rng) {
    std::normal_distribution<double> noise(0, sd);
    FaultDataList list = clean;
    for (int i = 1; i <= list.count(); ++i) {
        FaultDatum& d = list[i];
        synthetic::Vec pole = synthetic::downwardPole(d.planeDip, d.planeDipDirection);
        synthetic::Vec line =
            synthetic::rotated(synthetic::fromOrientation(d.linePlunge, d.lineAzimuth), pole, noise(rng));
        double plunge, azimuth;
        synthetic::toOrientation(line, plunge, azimuth);
        d.linePlunge = static_cast<float>(plunge);
        d.lineAzimuth = static_cast<float>(azimuth);
    }
    return list;
}

void coverage(int replications) {
    synthetic::Tensor t = synthetic::makeTensor(40, 200, 35, 320, 0.7);
    std::mt19937 rng(2024);
    int inside[3] = {0, 0, 0}, insideR = 0;
    double worst = 0;
    for (int r = 0; r < replications; ++r) {
        FaultDataList list = noisy(synthetic::generate(t, 50, 1000 + r).list, 10, rng);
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
    int replications = argc > 2 ? std::atoi(argv[2]) : 100;
    std::vector<std::filesystem::path> sets;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_directory()) sets.push_back(entry.path());
    std::sort(sets.begin(), sets.end());
    for (const auto& dir : sets) {
        std::string name = dir.filename().string();
        FaultDataList list;
        if (!readCsv((dir / (name + ".csv")).string(), list)) continue;
        for (int mode : {1, 5}) {
            FaultDataList copy = list;
            validateSet(name, copy, mode);
        }
    }
    if (replications > 0) coverage(replications);
    return 0;
}
