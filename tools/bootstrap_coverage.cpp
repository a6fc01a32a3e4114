// How often the bootstrap's 95% cones and R interval hold the tensor the data were made from: replications
// of synthetic faults (slip lines turned in their planes by 10 degrees, normal deviates) in modes 1, 2 and 5,
// 30 and 100 faults each; the best fit and its confidence on every replication. A cone or interval "not
// resolved" is counted apart and not as holding the truth. About 10 s on 15 cores. Usage:
// bootstrap_coverage [replications (100)] [resamples (500)]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "inversion/bestfit.h"
#include "inversion/bootstrap.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/synthetic.h"

namespace {

struct Outcome {
    bool inside[4] = {false, false, false, false}; // S1, S2, S3, R
    bool resolved[4] = {false, false, false, false};
    bool insidePercentile = false; // R within the BCa interval (the one shown is the plain one)
    double R = 0;
    double radius[3] = {0, 0, 0};
};

Outcome replicate(const synthetic::Tensor& truth, int mode, int n, int replication, int resamples) {
    std::mt19937 rng(static_cast<uint32_t>(7919 * mode + 104729 * n + replication));
    FaultDataList list =
        synthetic::withSlipNoise(synthetic::generate(truth, n, 1000 + replication).list, 10, rng);
    OptimisationOptions options;
    options.optimisationMode = mode;
    FastData data = fastData(list, prepareData(list), options);
    BestFitTensor best = bestFit(data, 0);
    Confidence c = bootstrapConfidence(data, best, 0, resamples, 1 + replication, 1);
    Outcome o;
    for (int k = 0; k < 3; ++k) {
        const double* v = k == 0 ? best.S1 : (k == 1 ? best.S2 : best.S3);
        double error = synthetic::axisAngle({v[0], v[1], v[2]}, truth.axis[k]);
        o.resolved[k] = c.cone[k].resolved;
        o.inside[k] = c.cone[k].resolved && error <= c.cone[k].radius;
        o.radius[k] = c.cone[k].radius;
    }
    o.resolved[3] = c.RResolved;
    o.inside[3] = c.RResolved && truth.R >= c.RLow && truth.R <= c.RHigh;
    o.insidePercentile = c.RResolved && truth.R >= c.RBcaLow && truth.R <= c.RBcaHigh;
    o.R = best.R;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const int replications = argc > 1 ? std::atoi(argv[1]) : 100;
    const int resamples = argc > 2 ? std::atoi(argv[2]) : 500;
    const synthetic::Tensor truth = synthetic::makeTensor(40, 200, 35, 320, 0.4);
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("95%% confidence over %d replications, %d resamples each, 10 degrees of slip noise, true "
                "tensor S1 40/200, R %.3f\n",
                replications, resamples, truth.R);
    std::printf("mode    n   coverage: S1    S2    S3     R   (R BCa)        mean R  true R   mean cones "
                "S1 S2 S3   not resolved S1 S2 S3 R\n");
    for (int mode : {1, 2, 5})
        for (int n : {30, 100}) {
            std::vector<Outcome> outcomes(replications);
            std::atomic<int> next{0};
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&]() {
                    for (int r = next++; r < replications; r = next++)
                        outcomes[r] = replicate(truth, mode, n, r, resamples);
                });
            for (auto& th : pool)
                th.join();
            int inside[4] = {0, 0, 0, 0}, unresolved[4] = {0, 0, 0, 0}, percentile = 0;
            double meanR = 0, radius[3] = {0, 0, 0};
            for (const Outcome& o : outcomes) {
                for (int k = 0; k < 4; ++k)
                    inside[k] += o.inside[k], unresolved[k] += !o.resolved[k];
                for (int k = 0; k < 3; ++k)
                    radius[k] += o.radius[k] / replications;
                percentile += o.insidePercentile;
                meanR += o.R / replications;
            }
            auto share = [&](int count) { return 100.0 * count / replications; };
            std::printf("%4d %4d   %13.0f%% %4.0f%% %4.0f%% %4.0f%%   (%4.0f%%)         %6.3f  %6.3f   %6.2f "
                        "%5.2f %5.2f   %4d %2d %2d %2d\n",
                        mode, n, share(inside[0]), share(inside[1]), share(inside[2]), share(inside[3]),
                        share(percentile), meanR, truth.R, radius[0], radius[1], radius[2], unresolved[0],
                        unresolved[1], unresolved[2], unresolved[3]);
            std::fflush(stdout);
        }
    return 0;
}
