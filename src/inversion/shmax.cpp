/*
 * Turns a tensor's horizontal part into the azimuth of its largest normal stress and describes how
 * that azimuth scatters over resampled tensors. An azimuth here is an axis that repeats every 180
 * degrees, so the interval folds differences about the estimate and the spread sums doubled
 * angles. Both skip resamples whose SHmax is undefined.
 */
#include "inversion/shmax.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
} // namespace

Shmax shmaxOf(const double S1[3], const double S2[3], double R) {
    // horizontal part of M = S1 S1' + R S2 S2' (x east, y north); the normal stress along azimuth a,
    // n = (sin a, cos a, 0), is mean + A cos(2a - phi): largest at a = phi / 2
    const double xx = S1[0] * S1[0] + R * S2[0] * S2[0];
    const double yy = S1[1] * S1[1] + R * S2[1] * S2[1];
    const double xy = S1[0] * S1[1] + R * S2[0] * S2[1];
    Shmax s;
    const double amplitude = std::hypot(0.5 * (yy - xx), xy);
    if (amplitude < 1e-9) return s;
    // Halved because the stress varies with 2a: S1 due east and R = 0 give xx = 1, yy = 0,
    // atan2(0, -1) = 180, so a = 90.
    double a = 0.5 * std::atan2(2 * xy, yy - xx) * 180 / pi;
    if (a < 0) a += 180;
    if (a >= 180) a -= 180;
    s.defined = true;
    s.azimuth = a;
    return s;
}

Shmax shmaxOf(const BestFitTensor& t) {
    return shmaxOf(t.S1, t.S2, t.R);
}

bool shmaxInterval(const Shmax& estimate, const std::vector<BestFitTensor>& resamples, double& lo,
                   double& hi) {
    if (!estimate.defined) return false;
    std::vector<double> turn;
    for (const BestFitTensor& t : resamples) {
        Shmax s = shmaxOf(t);
        if (!s.defined) continue;
        double d = s.azimuth - estimate.azimuth;
        // An estimate of 5 and a resample of 175 differ by 170, folded here to -10.
        while (d > 90)
            d -= 180;
        while (d <= -90)
            d += 180;
        turn.push_back(d);
    }
    if (turn.size() < 20) return false;
    std::sort(turn.begin(), turn.end());
    auto at = [&](double q) {
        // Rank counted from 1: of 100 values the bounds are the 3rd and the 98th smallest.
        size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(turn.size())));
        return turn[std::clamp<size_t>(k, 1, turn.size()) - 1];
    };
    auto wrap = [](double a) { return a - 180 * std::floor(a / 180); };
    lo = wrap(estimate.azimuth + at(0.025));
    hi = wrap(estimate.azimuth + at(0.975));
    return true;
}

bool shmaxInterval(const Shmax& estimate, const Confidence& c, double& lo, double& hi) {
    if (c.fewDistinct || (!c.cone[0].resolved && !c.cone[1].resolved)) return false;
    return shmaxInterval(estimate, c.fits, lo, hi);
}

bool shmaxSpread(const std::vector<BestFitTensor>& resamples, double& sd) {
    double c = 0, s = 0;
    int k = 0;
    for (const BestFitTensor& f : resamples) {
        Shmax one = shmaxOf(f);
        if (!one.defined) continue;
        c += std::cos(2 * one.azimuth * pi / 180), s += std::sin(2 * one.azimuth * pi / 180), ++k;
    }
    if (k < 2) return false;
    // Rounding could lift the ratio above 1 and make the square root's argument negative; the
    // floor below avoids log(0).
    const double resultant = std::min(1.0, std::hypot(c, s) / k);
    sd = 0.5 * std::sqrt(-2 * std::log(std::max(resultant, 1e-12))) * 180 / pi;
    return true;
}
