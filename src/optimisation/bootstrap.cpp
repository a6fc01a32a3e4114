/*
 * Estimates how firmly the data fix a tensor: each resample draws as many data as there are, with
 * repeats, and refineBestFit starts from the found tensor with the draws as multiplicities. Worker
 * threads fill separate slots of the fits, and after they are joined the spread of the axes and of
 * R is read off as quantiles. confidencePlot then turns the axes into plunge and azimuth for
 * drawing.
 */
#include "optimisation/bootstrap.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr double pi = 3.14159265358979323846;

// splitmix64: a small generator whose stream is the same on every platform.
uint64_t mix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double axisAngle(const double a[3], const double b[3]) {
    // Axes have no direction, so the angle lies between 0 and 90 degrees; the cap at 1 protects
    // acos from rounding.
    double c = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    return std::acos(std::min(1.0, c)) * 180 / pi;
}

// The value below which a share q of the sorted values lies (nearest rank).
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // With 10 values, q = 0.95 gives 9.5 and so the 10th, and q = 0.025 gives the 1st. The clamp
    // keeps the rank inside the list.
    size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    k = std::clamp<size_t>(k, 1, v.size());
    return v[k - 1];
}

} // namespace

Confidence bootstrapConfidence(const FastData& data, const BestFitTensor& found, double ratioS3S1,
                               int samples, uint64_t seed, int threads) {
    Confidence c;
    c.samples = std::max(0, samples);
    c.seed = seed;
    // Sized before any thread starts, so the vector never moves while the threads write their own
    // elements.
    c.fits.resize(c.samples);
    const int n = data.count();
    auto run = [&](int from, int to) {
        std::vector<double> multiplicity(n);
        for (int i = from; i < to; ++i) {
            // The stream depends on the seed and the resample number alone; i + 1 makes resample 0
            // differ from the bare seed too.
            uint64_t state = seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(i + 1));
            std::fill(multiplicity.begin(), multiplicity.end(), 0.0);
            // Counts replace copied data: for n = 4, draws 0, 2, 2, 3 give multiplicities 1, 0, 2,
            // 1.
            for (int j = 0; j < n; ++j)
                multiplicity[mix(state) % static_cast<uint64_t>(n)] += 1;
            c.fits[i] = refineBestFit(data, found, ratioS3S1, multiplicity.data(), 2.56);
        }
    };
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, std::max(1, c.samples));
    std::vector<std::thread> pool;
    // The shares meet without gaps: 1000 samples on 3 threads split at 333 and 666. The calling
    // thread does the first share itself.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(run, c.samples * t / threads, c.samples * (t + 1) / threads);
    run(0, c.samples / threads);
    for (auto& th : pool)
        th.join();

    const double* centre[3] = {found.S1, found.S2, found.S3};
    for (int k = 0; k < 3; ++k) {
        std::copy(centre[k], centre[k] + 3, c.cone[k].axis);
        std::vector<double> angles;
        for (const BestFitTensor& f : c.fits) {
            const double* v = k == 0 ? f.S1 : (k == 1 ? f.S2 : f.S3);
            angles.push_back(axisAngle(v, centre[k]));
        }
        c.cone[k].radius = quantile(angles, 0.95);
    }
    std::vector<double> ratios;
    for (const BestFitTensor& f : c.fits)
        ratios.push_back(f.R);
    c.RLow = quantile(ratios, 0.025);
    c.RHigh = quantile(ratios, 0.975);
    return c;
}

void axisOrientation(const double v[3], double& plunge, double& azimuth) {
    double x = v[0], y = v[1], z = v[2];
    // An upward vector is reversed, which names the same axis in the lower hemisphere.
    if (z > 0) x = -x, y = -y, z = -z;
    double l = std::sqrt(x * x + y * y + z * z);
    if (l == 0) {
        plunge = azimuth = 0;
        return;
    }
    plunge = std::asin(std::min(1.0, -z / l)) * 180 / pi;
    azimuth = std::atan2(x, y) * 180 / pi;
    if (azimuth < 0) azimuth += 360;
    // A tiny negative azimuth plus 360 can round to exactly 360, which is brought back to 0.
    if (azimuth >= 360) azimuth -= 360;
}

ConfidencePlot confidencePlot(const Confidence& c) {
    ConfidencePlot p;
    for (int k = 0; k < 3; ++k) {
        double pl, az;
        axisOrientation(c.cone[k].axis, pl, az);
        p.centre[k] = {static_cast<float>(pl), static_cast<float>(az)};
        p.radius[k] = c.cone[k].radius;
        for (const BestFitTensor& f : c.fits) {
            axisOrientation(k == 0 ? f.S1 : (k == 1 ? f.S2 : f.S3), pl, az);
            p.points[k].push_back({static_cast<float>(pl), static_cast<float>(az)});
        }
    }
    return p;
}
