#include "inversion/instability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <unordered_map>

#include "inversion/eigen3.h"
#include "inversion/linearinversion.h"
#include "inversion/parallel.h"

namespace {

using Normal = std::array<std::array<double, 6>, 5>;
using X = std::array<double, 5>;

// One nodal plane as the linear system sees it: the shear traction of each basis tensor on it, their sums
// with its slip (A' u) and with each other (A' A), and its normal for the stresses.
struct Plane {
    double a[5][3];
    double b[5];
    double aa[5][5];
    double n[3];
};

Plane planeOf(const double n[3], const double u[3]) {
    LinearRows rows;
    planeRows(n, u, rows);
    Plane p;
    for (int m = 0; m < 5; ++m)
        for (int k = 0; k < 3; ++k)
            p.a[m][k] = rows.columns[m][k];
    for (int r = 0; r < 5; ++r) {
        p.b[r] = 0;
        for (int k = 0; k < 3; ++k)
            p.b[r] += p.a[r][k] * u[k];
        for (int c = 0; c < 5; ++c) {
            p.aa[r][c] = 0;
            for (int k = 0; k < 3; ++k)
                p.aa[r][c] += p.a[r][k] * p.a[c][k];
        }
    }
    for (int k = 0; k < 3; ++k)
        p.n[k] = n[k];
    return p;
}

// The deviatoric tensor of the five unknowns (tension positive).
void tensorOf(const X& x, double s[3][3]) {
    s[0][0] = x[0], s[0][1] = s[1][0] = x[1], s[0][2] = s[2][0] = x[2];
    s[1][1] = x[3], s[1][2] = s[2][1] = x[4], s[2][2] = -x[0] - x[3];
}

// The tensor reduced to sigma1 = -1 and sigma3 = +1 (compression negative), with its eigenvalues and vectors;
// false when it is isotropic. scale turns shear tractions of x into those of the reduced tensor.
struct Reduced {
    double t[3][3];
    double scale = 0;
    double values[3];  // ascending: the largest compression first
    double axes[3][3]; // axes[k]: the eigenvector of values[k]
};

bool reduce(const X& x, Reduced& r) {
    double s[3][3], e[3], v[3][3];
    tensorOf(x, s);
    eigenSymmetric3(s, e, v);
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return e[a] < e[b]; });
    const double span = e[order[2]] - e[order[0]];
    if (!(span > 1e-12 * (std::fabs(e[order[0]]) + std::fabs(e[order[2]])) && span > 0)) return false;
    const double mid = (e[order[0]] + e[order[2]]) / 2;
    r.scale = 2 / span;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.t[i][j] = r.scale * (s[i][j] - (i == j ? mid : 0));
    for (int k = 0; k < 3; ++k) {
        r.values[k] = r.scale * (e[order[k]] - mid);
        for (int i = 0; i < 3; ++i)
            r.axes[k][i] = v[i][order[k]];
    }
    return true;
}

double instabilityOn(const double t[3][3], const double n[3], double mu, double denominator) {
    double tn[3];
    for (int i = 0; i < 3; ++i)
        tn[i] = t[i][0] * n[0] + t[i][1] * n[1] + t[i][2] * n[2];
    const double sigma = tn[0] * n[0] + tn[1] * n[1] + tn[2] * n[2];
    // the shear as a vector: |t|^2 - sigma^2 loses half the digits near a principal plane
    const double s0 = tn[0] - sigma * n[0], s1 = tn[1] - sigma * n[1], s2 = tn[2] - sigma * n[2];
    const double tau = std::sqrt(s0 * s0 + s1 * s1 + s2 * s2);
    // compression negative: a plane the more unstable the less it is pressed (sigma above sigma1 = -1)
    return (tau + mu * (sigma + 1)) / denominator;
}

double unstableDenominator(double mu) {
    return std::sqrt(1 + mu * mu) + mu;
}

// The inversion of the planes named: the equal-shear solution, then (with scaling) solved again with every
// slip scaled by its shear magnitude under the reduced tensor just found, until that tensor stops changing.
// The matrix A' A stays the same throughout; only the right-hand side moves.
bool invert(const std::vector<Plane>& planes, const std::vector<int>& which, bool scaling, X& x) {
    Normal normal{};
    for (int i : which) {
        const Plane& p = planes[i];
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c)
                normal[r][c] += p.aa[r][c];
            normal[r][5] += p.b[r];
        }
    }
    if (!solveLinear5(normal, x)) return false;
    if (!scaling) return true;
    // On the public sets and synthetic catalogues it settles to 1e-9 in 20 to 160 passes.
    constexpr int maxPasses = 200;
    constexpr double settled = 1e-9;
    Reduced r;
    if (!reduce(x, r)) return false;
    for (int pass = 0; pass < maxPasses; ++pass) {
        for (int row = 0; row < 5; ++row)
            normal[row][5] = 0;
        for (int i : which) {
            const Plane& p = planes[i];
            double shear[3] = {0, 0, 0};
            for (int m = 0; m < 5; ++m)
                for (int k = 0; k < 3; ++k)
                    shear[k] += p.a[m][k] * x[m];
            const double tau =
                r.scale * std::sqrt(shear[0] * shear[0] + shear[1] * shear[1] + shear[2] * shear[2]);
            for (int row = 0; row < 5; ++row)
                normal[row][5] += tau * p.b[row];
        }
        X next;
        Reduced nr;
        if (!solveLinear5(normal, next) || !reduce(next, nr)) return false;
        double change = 0;
        for (int m = 0; m < 5; ++m)
            change = std::max(change, std::fabs(next[m] * nr.scale - x[m] * r.scale));
        x = next, r = nr;
        if (change < settled) break;
    }
    return true;
}

struct AtFriction {
    bool solved = false;
    X x{};
    int passes = 0;
    bool converged = false;
    double meanInstability = 0;
};

// The plane choice and inversion repeated from the start tensor until no choice changes. Choices that come
// round again without settling (a cycle) end it too: the tensor of the cycle with the largest mean
// instability is kept.
AtFriction atFriction(const std::vector<Plane>& planes, const X& start, double mu,
                      const InstabilityOptions& o) {
    AtFriction f;
    const size_t events = planes.size() / 2;
    const double denominator = unstableDenominator(mu);
    struct State {
        std::vector<char> choice; // the choice the tensor was inverted from (none for the start)
        X x;
        double meanInstability;
    };
    std::vector<State> states;
    std::vector<char> choice, next(events);
    X x = start;
    for (int pass = 0;; ++pass) {
        Reduced r;
        if (!reduce(x, r)) return f;
        double sum = 0;
        for (size_t e = 0; e < events; ++e) {
            const double i0 = instabilityOn(r.t, planes[2 * e].n, mu, denominator);
            const double i1 = instabilityOn(r.t, planes[2 * e + 1].n, mu, denominator);
            next[e] = i1 > i0 ? 1 : 0;
            sum += std::max(i0, i1);
        }
        states.push_back({choice, x, sum / static_cast<double>(events)});
        size_t again = states.size();
        for (size_t k = 1; k < states.size() && again == states.size(); ++k)
            if (states[k].choice == next) again = k;
        if (again < states.size() || pass == o.maxChoicePasses) {
            f.converged = again == states.size() - 1;
            const size_t from = again < states.size() ? again : states.size() - 1;
            size_t best = from;
            for (size_t k = from; k < states.size(); ++k)
                if (states[k].meanInstability > states[best].meanInstability) best = k;
            f.x = states[best].x;
            f.meanInstability = states[best].meanInstability;
            break;
        }
        choice = next;
        std::vector<int> which(events);
        for (size_t e = 0; e < events; ++e)
            which[e] = static_cast<int>(2 * e) + choice[e];
        if (!invert(planes, which, o.shearScaling, x)) return f;
        f.passes = pass + 1;
    }
    f.solved = true;
    return f;
}

void setTensor(const Reduced& r, BestFitTensor& t) {
    double* axes[3] = {t.S1, t.S2, t.S3};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            axes[k][i] = r.axes[k][i];
    // sigma2 = 1 - 2 R in the reduced tensor
    t.R = std::clamp((1 - r.values[1]) / 2, 0.0, 1.0);
    t.F = 0;
    t.found = true;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    k = std::clamp<size_t>(k, 1, values.size());
    return values[k - 1];
}

} // namespace

// True when the slip of each plane lies within the tolerance of the other's normal, pointing so that both
// describe the same motion (normal and slip swapped, or both turned over).
bool oneDoubleCouple(const FocalEvent& e) {
    auto along = [](const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double c = std::cos(doubleCoupleTolerance * 3.14159265358979323846 / 180);
    const double a = along(e.slip[0], e.normal[1]), b = along(e.normal[0], e.slip[1]);
    return std::fabs(a) >= c && std::fabs(b) >= c && (a > 0) == (b > 0);
}

std::vector<FocalEvent> focalEvents(const FaultDataList& list, std::vector<std::array<int, 2>>* members,
                                    int* notDoubleCouple) {
    std::unordered_map<int, int> atLine;
    for (int i = list.count(); i >= 1; --i)
        atLine[list[i].lineNumber] = i;      // the first in list order wins
    std::map<int, std::array<int, 2>> pairs; // by the first plane's line
    for (int i = 1; i <= list.count(); ++i) {
        const int line = list[i].lineNumber;
        if (line % 2 == 0 || atLine[line] != i) continue;
        auto j = atLine.find(line + 1);
        if (j == atLine.end()) continue;
        pairs[line] = {i, j->second};
    }
    std::vector<FocalEvent> events;
    if (members) members->clear();
    if (notDoubleCouple) *notDoubleCouple = 0;
    for (const auto& [line, pair] : pairs) {
        FocalEvent e;
        bool usable = true;
        for (int k = 0; k < 2 && usable; ++k) {
            const FaultDatum& d = list[pair[k]];
            usable = d.weight > 0 && faultNormalAndSlip(d, e.normal[k], e.slip[k]);
            e.line[k] = d.lineNumber;
        }
        if (!usable) continue;
        if (!oneDoubleCouple(e)) {
            if (notDoubleCouple) ++*notDoubleCouple;
            continue;
        }
        events.push_back(e);
        if (members) members->push_back(pair);
    }
    return events;
}

std::vector<double> frictionValues(const InstabilityOptions& o) {
    if (!(o.muStep > 0) || !(o.muHigh > o.muLow)) return {o.muLow};
    const int steps = static_cast<int>(std::floor((o.muHigh - o.muLow) / o.muStep + 1e-3));
    std::vector<double> mu;
    for (int k = 0; k <= steps; ++k)
        mu.push_back(o.muLow + k * o.muStep);
    return mu;
}

double instabilityValue(double sigma, double tau, double mu) {
    return (tau + mu * (sigma + 1)) / unstableDenominator(mu);
}

double planeInstability(const BestFitTensor& t, const double n[3], double mu) {
    const double values[3] = {-1, 1 - 2 * t.R, 1};
    const double* axes[3] = {t.S1, t.S2, t.S3};
    double s[3][3] = {};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                s[i][j] += values[k] * axes[k][i] * axes[k][j];
    return instabilityOn(s, n, mu, unstableDenominator(mu));
}

InstabilityResult instabilityInversion(const std::vector<FocalEvent>& events, const InstabilityOptions& o) {
    InstabilityResult result;
    if (events.size() < 4) return result;
    std::vector<Plane> planes;
    planes.reserve(2 * events.size());
    for (const FocalEvent& e : events)
        for (int k = 0; k < 2; ++k)
            planes.push_back(planeOf(e.normal[k], e.slip[k]));
    std::vector<int> all(planes.size());
    for (size_t i = 0; i < planes.size(); ++i)
        all[i] = static_cast<int>(i);
    X start;
    if (!invert(planes, all, o.shearScaling, start)) return result;

    AtFriction best;
    for (double mu : frictionValues(o)) {
        AtFriction f = atFriction(planes, start, mu, o);
        result.curve.push_back({mu, f.solved ? f.meanInstability : 0});
        if (f.solved && (!best.solved || f.meanInstability > best.meanInstability)) {
            best = f;
            result.mu = mu;
        }
    }
    Reduced r;
    if (!best.solved || !reduce(best.x, r)) return result;
    result.solved = true;
    setTensor(r, result.tensor);
    result.meanInstability = best.meanInstability;
    result.passes = best.passes;
    result.converged = best.converged;
    const double denominator = unstableDenominator(result.mu);
    for (size_t e = 0; e < events.size(); ++e) {
        EventChoice c;
        for (int k = 0; k < 2; ++k)
            c.instability[k] = instabilityOn(r.t, planes[2 * e + k].n, result.mu, denominator);
        c.chosen = c.instability[1] > c.instability[0] ? 1 : 0;
        c.margin = c.instability[c.chosen] - c.instability[1 - c.chosen];
        result.events.push_back(c);
    }
    return result;
}

InstabilityConfidence instabilityBootstrap(const std::vector<FocalEvent>& events,
                                           const InstabilityResult& found, const InstabilityOptions& options,
                                           int samples, uint64_t seed, bool frictionSearch, int threads) {
    InstabilityConfidence ic;
    ic.frictionSearch = frictionSearch;
    Confidence& c = ic.confidence;
    c.samples = std::max(0, samples);
    c.seed = seed;
    const double* axes[3] = {found.tensor.S1, found.tensor.S2, found.tensor.S3};
    for (int k = 0; k < 3; ++k)
        std::copy(axes[k], axes[k] + 3, c.cone[k].axis);
    // Events alike in every number count as one: a resample of copies checks nothing.
    const size_t n = events.size();
    std::vector<int> kind(n);
    {
        std::map<std::array<double, 12>, int> kinds;
        for (size_t e = 0; e < n; ++e) {
            std::array<double, 12> key;
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < 3; ++i)
                    key[6 * k + i] = events[e].normal[k][i], key[6 * k + 3 + i] = events[e].slip[k][i];
            kind[e] = kinds.emplace(key, static_cast<int>(kinds.size())).first->second;
        }
        c.distinctData = static_cast<int>(kinds.size());
    }
    if (c.samples == 0 || n == 0 || !found.solved) return ic;
    InstabilityOptions o = options;
    if (!frictionSearch) o.muLow = o.muHigh = found.mu;
    c.fits.assign(c.samples, found.tensor);
    std::vector<double> mus(c.samples, found.mu);
    std::vector<char> few(c.samples, 0);
    inParallel(c.samples, threadCount(threads), [&](int, int i) {
        // each resample from its own generator: the same on every platform and number of threads
        std::mt19937_64 random(seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(i + 1)));
        std::vector<FocalEvent> drawn(n);
        std::vector<char> seen(static_cast<size_t>(c.distinctData), 0);
        int distinct = 0;
        for (size_t e = 0; e < n; ++e) {
            const size_t pick = static_cast<size_t>(random() % n);
            drawn[e] = events[pick];
            if (!seen[kind[pick]]) seen[kind[pick]] = 1, ++distinct;
        }
        InstabilityResult r = instabilityInversion(drawn, o);
        few[i] = distinct < resolvedDistinctData || !r.solved;
        if (!r.solved) return;
        c.fits[i] = r.tensor;
        mus[i] = r.mu;
    });
    c.fewDistinct = std::count(few.begin(), few.end(), 1) > 0.05 * static_cast<double>(c.samples);
    summariseResamples(c);
    ic.muLow = quantile(mus, 0.025);
    ic.muHigh = quantile(mus, 0.975);
    return ic;
}
