#include "inversion/bootstrap.h"

#include "inversion/parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>

namespace {

constexpr double pi = 3.14159265358979323846;
// A resample is refined from the found tensor with the search's first step (a smaller one leaves the fits
// of a rugged function near their start and the cones too narrow), down to a step fine enough for cones of
// a tenth of a degree and R to 0.004.
constexpr double resampleFirstStep = 2.56;
constexpr double resampleLastStep = 0.04;
constexpr int jackknifeGroups = 40;

double axisAngle(const double a[3], const double b[3]) {
    double c = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    return std::acos(std::min(1.0, c)) * 180 / pi;
}

// The value below which a share q of the sorted values lies (nearest rank).
double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    k = std::clamp<size_t>(k, 1, sorted.size());
    return sorted[k - 1];
}

double normalCdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// The inverse of normalCdf by bisection: exact enough and called a few times per confidence.
double normalQuantile(double p) {
    double lo = -40, hi = 40;
    for (int i = 0; i < 100; ++i) {
        double mid = (lo + hi) / 2;
        (normalCdf(mid) < p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// The data as one key per datum: what the evaluation reads of it, with or without its weight.
using DatumKey = std::array<double, 12>;
DatumKey keyOf(const FastData& d, int j, bool withWeight) {
    return {d.nx[j],   d.ny[j],        d.nz[j],    d.sx[j],    d.sy[j],       d.sz[j],
            d.slip[j], d.alphaTerm[j], d.nTerm[j], d.tTerm[j], d.constant[j], withWeight ? d.weight[j] : 0.0};
}

// Class of each datum (0 ...), equal keys in one class; the number of classes.
int classesOf(const FastData& d, bool withWeight, std::vector<int>& classOf) {
    const int n = d.count();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<DatumKey> keys(n);
    for (int j = 0; j < n; ++j)
        keys[j] = keyOf(d, j, withWeight);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return keys[a] < keys[b] || (keys[a] == keys[b] && a < b); });
    classOf.assign(n, 0);
    int classes = 0;
    for (int k = 0; k < n; ++k) {
        if (k > 0 && keys[order[k]] != keys[order[k - 1]]) ++classes;
        classOf[order[k]] = classes;
    }
    return n == 0 ? 0 : classes + 1;
}

// The columns of the data, in one order.
template <class Data> auto columns(Data& d) {
    return std::array{&d.nx,   &d.ny,        &d.nz,    &d.sx,    &d.sy,       &d.sz,
                      &d.slip, &d.alphaTerm, &d.nTerm, &d.tTerm, &d.constant, &d.weight};
}

// The settings of the evaluation without its data.
FastData settingsOf(const FastData& d) {
    FastData none = d;
    for (std::vector<double>* v : columns(none))
        v->clear();
    none.index.clear();
    return none;
}

// The data with each datum's weight multiplied by its multiplicity, those of multiplicity 0 left out: the
// same F as the evaluation with the multiplicities, on fewer data. out keeps its storage from call to call.
void compacted(const FastData& d, const FastData& settings, const std::vector<double>& multiplicity,
               FastData& out) {
    out = settings;
    auto to = columns(out);
    auto from = columns(d);
    for (int j = 0; j < d.count(); ++j) {
        if (multiplicity[j] == 0) continue;
        out.index.push_back(d.index[j]);
        for (size_t f = 0; f < to.size(); ++f)
            to[f]->push_back((*from[f])[j]);
        out.weight.back() *= multiplicity[j];
    }
}

const double* axisOf(const BestFitTensor& t, int k) {
    return k == 0 ? t.S1 : (k == 1 ? t.S2 : t.S3);
}

} // namespace

bool everySenseUnknown(const FastData& data) {
    if (data.count() == 0) return false;
    return std::all_of(data.slip.begin(), data.slip.end(), [](double kind) { return kind == 2; });
}

Confidence bootstrapConfidence(const FastData& data, const BestFitTensor& found, double ratioS3S1,
                               int samples, uint64_t seed, int threads) {
    Confidence c;
    c.samples = std::max(0, samples);
    c.seed = seed;
    c.senseUnknown = everySenseUnknown(data);
    for (int k = 0; k < 3; ++k)
        std::copy(axisOf(found, k), axisOf(found, k) + 3, c.cone[k].axis);
    const int n = data.count();
    std::vector<int> place, datum;
    c.distinctData = classesOf(data, false, place);
    const int jackknifeClasses = classesOf(data, true, datum);
    if (c.samples == 0 || n == 0 || !found.found) return c;

    threads = threadCount(threads);
    c.fits.resize(c.samples);
    std::vector<int> fewPlaces(c.samples, 0);
    std::vector<FastData> scratch(threads);
    const FastData settings = settingsOf(data);
    inParallel(c.samples, threads, [&](int t, int i) {
        uint64_t state = seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(i + 1));
        std::vector<double> multiplicity(n, 0.0);
        for (int j = 0; j < n; ++j)
            multiplicity[mix(state) % static_cast<uint64_t>(n)] += 1;
        std::vector<char> seen(c.distinctData, 0);
        int distinct = 0;
        for (int j = 0; j < n; ++j)
            if (multiplicity[j] > 0 && !seen[place[j]]) seen[place[j]] = 1, ++distinct;
        fewPlaces[i] = distinct < resolvedDistinctData;
        compacted(data, settings, multiplicity, scratch[t]);
        c.fits[i] = refineBestFit(scratch[t], found, ratioS3S1, nullptr, resampleFirstStep, resampleLastStep);
    });
    // The jackknife: one refit per class of identical data, which all leave the same data behind, weighed by
    // the class's size. With more classes they are dealt round into jackknifeGroups groups, each left out at
    // once: the fits of a function of slip angles move in steps when a single datum goes, and the skewness of
    // a few such steps says nothing, while that of the groups' sums is the same skewness, smoothed.
    const bool grouped = jackknifeClasses > jackknifeGroups;
    const int units = grouped ? jackknifeGroups : jackknifeClasses;
    std::vector<double> unitWeight(units, grouped ? 1.0 : 0.0);
    if (!grouped)
        for (int j = 0; j < n; ++j)
            unitWeight[datum[j]] += 1;
    std::vector<double> leftOut(units, found.R);
    if (units > 1)
        inParallel(units, threads, [&](int t, int k) {
            std::vector<double> multiplicity(n, 1.0);
            for (int j = 0; j < n; ++j)
                if (datum[j] % units == k) multiplicity[j] = 0;
            compacted(data, settings, multiplicity, scratch[t]);
            leftOut[k] =
                refineBestFit(scratch[t], found, ratioS3S1, nullptr, resampleFirstStep, resampleLastStep).R;
        });

    // The BCa interval of R beside it: the bias z0 from the share of resampled R below the estimate (ties
    // half), the acceleration a from the skewness of the jackknife values.
    std::vector<double> ratios;
    for (const BestFitTensor& f : c.fits)
        ratios.push_back(f.R);
    std::sort(ratios.begin(), ratios.end());
    double below = 0;
    for (double r : ratios)
        below += r < found.R ? 1 : (r == found.R ? 0.5 : 0);
    const double B = static_cast<double>(c.samples);
    c.RBias = normalQuantile(std::clamp(below / B, 0.5 / B, 1 - 0.5 / B));
    double mean = 0, total = 0;
    for (int k = 0; k < units; ++k)
        mean += unitWeight[k] * leftOut[k], total += unitWeight[k];
    mean /= total;
    double s2 = 0, s3 = 0;
    for (int k = 0; k < units; ++k) {
        double d = mean - leftOut[k];
        s2 += unitWeight[k] * d * d;
        s3 += unitWeight[k] * d * d * d;
    }
    c.RAcceleration = s2 > 0 ? s3 / (6 * std::pow(s2, 1.5)) : 0;
    auto level = [&](double q) {
        double z = c.RBias + normalQuantile(q);
        double shrink = 1 - c.RAcceleration * z;
        if (shrink <= 0) return q < 0.5 ? 0.0 : 1.0;
        return normalCdf(c.RBias + z / shrink);
    };
    c.RBcaLow = quantile(ratios, level(0.025));
    c.RBcaHigh = quantile(ratios, level(0.975));
    c.fewDistinct = std::count(fewPlaces.begin(), fewPlaces.end(), 1) > 0.05 * B;
    summariseResamples(c);
    return c;
}

void summariseResamples(Confidence& c) {
    std::vector<double> ratios;
    for (const BestFitTensor& f : c.fits)
        ratios.push_back(f.R);
    std::sort(ratios.begin(), ratios.end());
    // The interval shown is the plain one, the 2.5% and 97.5% quantiles of the resampled R: over noisy
    // replications of known tensors it held the true R 94-98% of the time in modes 1 and 2 where the BCa one,
    // whose acceleration comes from refits that move R in steps, held it 85% of the time at 30 faults.
    c.RLow = quantile(ratios, 0.025);
    c.RHigh = quantile(ratios, 0.975);

    // Cones about the best-fit axis, radius the 95% quantile of the angle between resampled and best-fit
    // axis: that angle stands for the unknown one between the best fit and the truth, a bias of the fit
    // included, as it shows in the resamples as a shift of the same size.
    for (int k = 0; k < 3; ++k) {
        std::vector<double> angles;
        for (const BestFitTensor& f : c.fits)
            angles.push_back(axisAngle(axisOf(f, k), c.cone[k].axis));
        std::sort(angles.begin(), angles.end());
        c.cone[k].radius = quantile(angles, 0.95);
    }

    // What the intervals cannot say: fewer than 6 distinct data in over 5% of the resamples (so in all of
    // them when the data hold fewer), an axis whose cone would hold half of all directions, two axes whose
    // stresses stay within a tenth of (S1 - S3) of each other over the whole interval of R; and an R
    // interval reaching from below 0.1 to above 0.9.
    bool resolved = !c.fewDistinct && !c.fits.empty();
    for (int k = 0; k < 3; ++k)
        c.cone[k].resolved = resolved && c.cone[k].radius <= unresolvedConeRadius;
    if (c.RHigh < interchangeableRatio) c.cone[1].resolved = c.cone[2].resolved = false;
    if (c.RLow > 1 - interchangeableRatio) c.cone[0].resolved = c.cone[1].resolved = false;
    c.RResolved = resolved && !(c.RLow < interchangeableRatio && c.RHigh > 1 - interchangeableRatio);
}

void axisOrientation(const double v[3], double& plunge, double& azimuth) {
    double x = v[0], y = v[1], z = v[2];
    if (z > 0) x = -x, y = -y, z = -z;
    double l = std::sqrt(x * x + y * y + z * z);
    if (l == 0) {
        plunge = azimuth = 0;
        return;
    }
    plunge = std::asin(std::min(1.0, -z / l)) * 180 / pi;
    azimuth = std::atan2(x, y) * 180 / pi;
    if (azimuth < 0) azimuth += 360;
    if (azimuth >= 360) azimuth -= 360;
}

ConfidencePlot confidencePlot(const Confidence& c) {
    ConfidencePlot p;
    for (int k = 0; k < 3; ++k) {
        double pl, az;
        axisOrientation(c.cone[k].axis, pl, az);
        p.centre[k] = {static_cast<float>(pl), static_cast<float>(az)};
        p.radius[k] = c.cone[k].resolved ? c.cone[k].radius : 0;
        for (const BestFitTensor& f : c.fits) {
            axisOrientation(axisOf(f, k), pl, az);
            p.points[k].push_back({static_cast<float>(pl), static_cast<float>(az)});
        }
    }
    return p;
}
