#include "inversion/separation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double infinity = std::numeric_limits<double>::infinity();
// a datum's misfit when it fits no state (the uniform density of the mixture spans this)
constexpr double angleRange = 180;
constexpr int maxRounds = 30;
// The criterion's penalty per parameter, in units of the Bayesian one. Which data a state takes is chosen
// too, not only its tensor: with the Bayesian penalty alone a handful of random faults that some tensor
// happens to fit (or a true state's data split in two) passed for a state of its own in two to five of ten
// synthetic mixtures; with twice the penalty in none, while every true state of 20% or more of the data was
// still found.
constexpr double statePenalty = 2;

// The data with only the entries at picks (a random subset).
FastData subsetOf(const FastData& d, const std::vector<int>& picks) {
    FastData s;
    s.mode = d.mode, s.maximising = d.maximising, s.cohesion = d.cohesion, s.tanFriction = d.tanFriction;
    s.frictionAlways = d.frictionAlways, s.minShear = d.minShear;
    for (int j : picks) {
        s.index.push_back(d.index[j]);
        s.nx.push_back(d.nx[j]), s.ny.push_back(d.ny[j]), s.nz.push_back(d.nz[j]);
        s.sx.push_back(d.sx[j]), s.sy.push_back(d.sy[j]), s.sz.push_back(d.sz[j]);
        s.weight.push_back(d.weight[j]), s.slip.push_back(d.slip[j]);
        s.alphaTerm.push_back(d.alphaTerm[j]), s.nTerm.push_back(d.nTerm[j]);
        s.tTerm.push_back(d.tTerm[j]), s.constant.push_back(d.constant[j]);
    }
    return s;
}

// Runs job(i) for i in 0..n-1, index i on thread i % threads: each job's result depends on i alone.
template <class Job> void forEachIndex(int n, int threads, const Job& job) {
    if (threads <= 1 || n <= 1) {
        for (int i = 0; i < n; ++i)
            job(i);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads && t < n; ++t)
        pool.emplace_back([&, t] {
            for (int i = t; i < n; i += threads)
                job(i);
        });
    for (std::thread& th : pool)
        th.join();
}

struct Candidate {
    std::vector<BestFitTensor> tensors;
    std::vector<int> state;               // 0 unassigned, 1..K
    std::vector<std::vector<double>> fit; // per state, the angle of every datum
    double total = infinity;              // weighted sum of the truncated angles
    bool valid = false;
};

struct Context {
    const FastData& data;
    double ratio;
    const SeparationOptions& o;
    double totalWeight = 0;
};

// Each datum to the state whose angle is least (the first on a tie), none beyond the threshold. Returns
// whether any datum changed state.
bool assign(const Context& c, Candidate& x) {
    const int n = c.data.count(), K = static_cast<int>(x.tensors.size());
    x.fit.resize(K);
    for (int k = 0; k < K; ++k)
        x.fit[k] = slipAngles(c.data, x.tensors[k], c.ratio);
    bool changed = static_cast<int>(x.state.size()) != n;
    x.state.resize(n, -1);
    x.total = 0;
    // A datum that fits several states alike (a joint: its slip angle is 0 under every tensor) joins the one
    // of them that the other data fill most, so the result does not hang on the order the states were found
    // in.
    std::vector<int> choice(n, 0), members(K + 1, 0);
    std::vector<char> tied(n, 0);
    for (int j = 0; j < n; ++j) {
        int best = 0;
        double angle = c.o.threshold;
        for (int k = 0; k < K; ++k)
            if (x.fit[k][j] <= angle && (best == 0 || x.fit[k][j] < angle)) best = k + 1, angle = x.fit[k][j];
        for (int k = 0; k < K && best > 0; ++k)
            if (k + 1 != best && std::fabs(x.fit[k][j] - angle) < 1e-9) tied[j] = 1;
        choice[j] = best;
        if (!tied[j]) ++members[best];
        x.total += c.data.weight[j] * std::min(angle, c.o.threshold);
    }
    for (int j = 0; j < n; ++j) {
        if (tied[j]) {
            const double angle = x.fit[choice[j] - 1][j];
            for (int k = 0; k < K; ++k)
                if (std::fabs(x.fit[k][j] - angle) < 1e-9 && members[k + 1] > members[choice[j]])
                    choice[j] = k + 1;
        }
        if (x.state[j] != choice[j]) changed = true;
        x.state[j] = choice[j];
    }
    return changed;
}

// Each state refitted by the best fit on its own data (the others given multiplicity 0); false when a state
// holds fewer than minMembers.
bool refit(const Context& c, Candidate& x, double lastStep) {
    const int n = c.data.count(), K = static_cast<int>(x.tensors.size());
    std::vector<double> multiplicity(n);
    for (int k = 0; k < K; ++k) {
        int members = 0;
        for (int j = 0; j < n; ++j) {
            multiplicity[j] = x.state[j] == k + 1 ? 1 : 0;
            members += x.state[j] == k + 1;
        }
        if (members < c.o.minMembers) return false;
        BestFitTensor t = refineBestFit(c.data, x.tensors[k], c.ratio, multiplicity.data(), 2.56, lastStep,
                                        lastStep < 0.05);
        if (t.found) x.tensors[k] = t;
    }
    return true;
}

// Assign and refit until no datum changes state, coarse steps first, then to a hundredth of a degree. The
// truncated total never rises: each refit lowers its state's sum, each assignment every datum's angle.
// The coarse stage alone (fine false) ranks the starts; only the best of them is taken on to the fine stage,
// whose simplex polish costs tens of times more.
Candidate settle(const Context& c, std::vector<BestFitTensor> seeds, bool fine) {
    Candidate x;
    x.tensors = std::move(seeds);
    for (double lastStep : {0.32, 0.01}) {
        if (lastStep < 0.32 && !fine) break;
        bool changed = true;
        for (int round = 0; round < maxRounds && changed; ++round) {
            assign(c, x);
            if (!refit(c, x, lastStep)) return x;
            changed = assign(c, x);
        }
    }
    // the last assignment may have left a state short (a datum moving at the round limit)
    std::vector<int> members(x.tensors.size() + 1, 0);
    for (int s : x.state)
        ++members[s];
    x.valid = std::all_of(members.begin() + 1, members.end(), [&](int m) { return m >= c.o.minMembers; });
    return x;
}

// The seed for one more state: the candidate of the pool that would take over the largest misfit from the
// current seeds (greedy), or a candidate drawn in proportion to it (random starts).
int nextSeed(const Context& c, const std::vector<std::vector<double>>& poolFit,
             const std::vector<double>& current, std::mt19937_64* rng) {
    const int n = c.data.count(), m = static_cast<int>(poolFit.size());
    std::vector<double> gain(m, 0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            gain[i] += c.data.weight[j] * std::max(0.0, current[j] - std::min(poolFit[i][j], c.o.threshold));
    if (rng) {
        double sum = 0;
        for (double g : gain)
            sum += g;
        if (sum > 0) {
            double u = std::uniform_real_distribution<double>(0, sum)(*rng);
            for (int i = 0; i < m; ++i) {
                u -= gain[i];
                if (u <= 0 && gain[i] > 0) return i;
            }
        }
    }
    return static_cast<int>(std::max_element(gain.begin(), gain.end()) - gain.begin());
}

// The largest angle (degrees) between the like axes of two tensors.
double axesApart(const BestFitTensor& a, const BestFitTensor& b) {
    const double* u[3] = {a.S1, a.S2, a.S3};
    const double* v[3] = {b.S1, b.S2, b.S3};
    double least = 1;
    for (int i = 0; i < 3; ++i)
        least = std::min(least, std::fabs(u[i][0] * v[i][0] + u[i][1] * v[i][1] + u[i][2] * v[i][2]));
    return std::acos(std::min(1.0, least)) * (180 / pi);
}

// Assign and refit only ever lower the total, so a start that gave one true state's data to two tensors, or
// two true states to one, stays so. Swap moves leave such a minimum: one state replaced by a tensor of the
// pool, each swap judged first by the total its assignment gives at once; for each state the most promising
// few are settled, and the best of them kept when it lowers the total, until no swap does.
void improveBySwaps(const Context& c, Candidate& x, const std::vector<BestFitTensor>& pool,
                    const std::vector<std::vector<double>>& poolFit, int threads) {
    constexpr int perState = 3, maxSwapRounds = 8;
    constexpr double distinct = 10; // degrees: a pool tensor nearer a state than this is no new start
    const int n = c.data.count(), K = static_cast<int>(x.tensors.size()), m = static_cast<int>(pool.size());
    for (int round = 0; round < maxSwapRounds && x.valid; ++round) {
        // per datum its least and second least angle over the states, and the state of the least
        std::vector<double> first(n, c.o.threshold), second(n, c.o.threshold);
        std::vector<int> of(n, -1);
        for (int k = 0; k < K; ++k)
            for (int j = 0; j < n; ++j) {
                const double a = x.fit[k][j];
                if (a < first[j])
                    second[j] = first[j], first[j] = a, of[j] = k;
                else if (a < second[j])
                    second[j] = a;
            }
        std::vector<char> usable(m, 1);
        for (int i = 0; i < m; ++i)
            for (int k = 0; k < K && usable[i]; ++k)
                usable[i] = axesApart(pool[i], x.tensors[k]) > distinct;
        std::vector<std::pair<int, int>> swaps; // (state, pool tensor)
        for (int k = 0; k < K; ++k) {
            std::vector<std::pair<double, int>> at;
            for (int i = 0; i < m; ++i) {
                if (!usable[i]) continue;
                double total = 0;
                for (int j = 0; j < n; ++j)
                    total += c.data.weight[j] * std::min(of[j] == k ? second[j] : first[j], poolFit[i][j]);
                at.push_back({total, i});
            }
            const int take = std::min(perState, static_cast<int>(at.size()));
            std::partial_sort(at.begin(), at.begin() + take, at.end());
            for (int t = 0; t < take; ++t)
                swaps.push_back({k, at[t].second});
        }
        std::vector<Candidate> tried(swaps.size());
        forEachIndex(static_cast<int>(swaps.size()), threads, [&](int s) {
            std::vector<BestFitTensor> seeds = x.tensors;
            seeds[swaps[s].first] = pool[swaps[s].second];
            tried[s] = settle(c, seeds, false);
        });
        int best = -1;
        for (size_t s = 0; s < tried.size(); ++s)
            if (tried[s].valid && tried[s].total < x.total - 1e-9 &&
                (best < 0 || tried[s].total < tried[best].total))
                best = static_cast<int>(s);
        if (best < 0) return;
        x = std::move(tried[best]);
    }
}

// The grid's local minima on all the data that fit some of them best, chosen one by one: each the minimum
// that lowers most the sum over the data of the least angle (cut at a small angle) to those chosen before.
// So each group of data that fits one tensor gets its seed, a minority state's as well (ranked by F on all
// the data, or by its own cut sum, its tensor comes hundreds of places down, below the variants of the
// majority's). The gains only shrink as seeds are added, so each is recomputed only when it could lead.
std::vector<BestFitTensor> seedsOfTheGrid(const Context& c, int threads) {
    constexpr double cut = 20;
    constexpr size_t kept = 64;
    const std::vector<BestFitTensor> minima = bestFitCells(c.data, c.ratio, false, nullptr, true);
    const int m = static_cast<int>(minima.size()), n = c.data.count();
    std::vector<std::vector<float>> angle(m);
    forEachIndex(m, threads, [&](int i) {
        const std::vector<double> a = slipAngles(c.data, minima[i], c.ratio);
        angle[i].resize(n);
        for (int j = 0; j < n; ++j)
            angle[i][j] = static_cast<float>(std::min(a[j], cut));
    });
    std::vector<double> least(n, cut);
    auto gain = [&](int i) {
        double g = 0;
        for (int j = 0; j < n; ++j)
            g += c.data.weight[j] * std::max(0.0, least[j] - angle[i][j]);
        return g;
    };
    // (gain as last computed, -index): the first minimum wins a tie
    std::vector<std::pair<double, int>> queue;
    for (int i = 0; i < m; ++i)
        queue.push_back({gain(i), -i});
    std::make_heap(queue.begin(), queue.end());
    std::vector<BestFitTensor> seeds;
    while (seeds.size() < kept && !queue.empty()) {
        std::pop_heap(queue.begin(), queue.end());
        const int i = queue.back().second;
        queue.pop_back();
        const double g = gain(-i);
        if (!queue.empty() && g < queue.front().first) {
            queue.push_back({g, i});
            std::push_heap(queue.begin(), queue.end());
            continue;
        }
        if (g <= 0) break;
        seeds.push_back(minima[-i]);
        for (int j = 0; j < n; ++j)
            least[j] = std::min(least[j], static_cast<double>(angle[-i][j]));
    }
    return seeds;
}

// The criterion of a separation (lower is better); +infinity for none.
double informationCriterion(const Context& c, const Candidate& x) {
    if (!x.valid) return infinity;
    const int n = c.data.count(), K = static_cast<int>(x.tensors.size());
    std::vector<int> members(K + 1, 0);
    double squares = 0;
    for (int j = 0; j < n; ++j) {
        ++members[x.state[j]];
        if (x.state[j] > 0) squares += x.fit[x.state[j] - 1][j] * x.fit[x.state[j] - 1][j];
    }
    const int assigned = n - members[0];
    if (assigned == 0) return infinity;
    // The likelihood of the mixture, not of the assignment: a datum counts by its density under every state
    // and the uniform part together, so two states sharing data explain them hardly better than one. The
    // shares and the spread start from the assignment and are fitted with the tensors fixed.
    std::vector<double> share(K + 1);
    for (int k = 0; k <= K; ++k)
        share[k] = std::max(members[k], 1) / static_cast<double>(n + 1);
    // a spread below a tenth of a degree only measures the rounding of the data
    double variance = std::max(squares / assigned, 0.01);
    std::vector<double> density(K + 1);
    double logL = 0;
    for (int iteration = 0; iteration <= 30; ++iteration) {
        const double scale = 2 / std::sqrt(2 * pi * variance);
        std::vector<double> sums(K + 1, 0);
        double weighted = 0, responsibility = 0;
        logL = 0;
        for (int j = 0; j < n; ++j) {
            density[0] = share[0] / angleRange;
            double total = density[0];
            for (int k = 0; k < K; ++k) {
                const double a = x.fit[k][j];
                density[k + 1] = share[k + 1] * scale * std::exp(-0.5 * a * a / variance);
                total += density[k + 1];
            }
            logL += std::log(total);
            for (int k = 0; k <= K; ++k)
                sums[k] += density[k] / total;
            for (int k = 0; k < K; ++k) {
                weighted += density[k + 1] / total * x.fit[k][j] * x.fit[k][j];
                responsibility += density[k + 1] / total;
            }
        }
        for (int k = 0; k <= K; ++k)
            share[k] = std::max(sums[k], 1e-9) / n;
        variance = std::max(responsibility > 0 ? weighted / responsibility : variance, 0.01);
    }
    return -2 * logL + statePenalty * (5.0 * K + 1) * std::log(static_cast<double>(n));
}

} // namespace

std::vector<double> slipAngles(const FastData& d, const BestFitTensor& t, double ratioS3S1) {
    double M[6], D;
    stressMatrix(t.S1, t.S2, t.R, ratioS3S1, M, D);
    const int n = d.count();
    std::vector<double> angle(n);
    for (int j = 0; j < n; ++j) {
        const double x = d.nx[j], y = d.ny[j], z = d.nz[j];
        const double px = M[0] * x + M[3] * y + M[4] * z;
        const double py = M[3] * x + M[1] * y + M[5] * z;
        const double pz = M[4] * x + M[5] * y + M[2] * z;
        const double N = x * px + y * py + z * pz;
        const double tx = N * x - px, ty = N * y - py, tz = N * z - pz;
        const double T = std::sqrt(tx * tx + ty * ty + tz * tz);
        // as the best fit scores it: below the guard the shear says nothing of the slip
        const bool defined = D > 0 && T / D >= d.minShear && T > 0;
        const double ts = defined ? (tx * d.sx[j] + ty * d.sy[j] + tz * d.sz[j]) / T : 0;
        const double k = d.slip[j];
        const double cosine = k == 0 ? 1.0 : (k == 1 ? (defined ? ts : -1.0) : std::fabs(ts));
        angle[j] = std::acos(std::clamp(cosine, -1.0, 1.0)) * (180 / pi);
    }
    return angle;
}

Separation separateStates(const FastData& input, double ratioS3S1, const SeparationOptions& o) {
    FastData data = input;
    data.mode = 1, data.maximising = false, data.frictionAlways = true;
    Separation result;
    const int n = data.count();
    const int maxK = o.states > 0 ? o.states : std::max(1, o.maxStates);
    result.bic.assign(maxK + 1, infinity);
    if (n < o.minMembers) return result;
    Context c{data, ratioS3S1, o};
    for (double w : data.weight)
        c.totalWeight += w;
    const int threads =
        o.threads > 0 ? o.threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

    // The pool of seeds: the grid's distinct local minima on all the data and the best fits of random subsets
    // of minMembers + 2 data (each subset drawn from its own seeded generator).
    std::vector<BestFitTensor> pool = seedsOfTheGrid(c, threads);
    const int subsetSize = std::min(n, o.minMembers + 2);
    std::vector<BestFitTensor> fromSubsets(o.subsets);
    forEachIndex(o.subsets, threads, [&](int i) {
        std::mt19937_64 rng(o.seed * 1000003 + static_cast<uint64_t>(i));
        std::vector<int> all(n);
        for (int j = 0; j < n; ++j)
            all[j] = j;
        std::vector<int> picks;
        for (int k = 0; k < subsetSize; ++k) {
            int at = k + static_cast<int>(rng() % static_cast<uint64_t>(n - k));
            std::swap(all[k], all[at]);
            picks.push_back(all[k]);
        }
        FastData sub = subsetOf(data, picks);
        std::vector<BestFitTensor> cells = bestFitCells(sub, ratioS3S1);
        if (!cells.empty()) fromSubsets[i] = refineBestFit(sub, cells[0], ratioS3S1, nullptr, 2.56, 0.32);
    });
    for (const BestFitTensor& t : fromSubsets)
        if (t.found) pool.push_back(t);
    if (pool.empty()) return result;
    std::vector<std::vector<double>> poolFit(pool.size());
    forEachIndex(static_cast<int>(pool.size()), threads,
                 [&](int i) { poolFit[i] = slipAngles(data, pool[i], ratioS3S1); });

    std::vector<Candidate> bestOf(maxK + 1);
    // a fixed K too is reached from the solutions with fewer states, its best starts
    for (int K = 1; K <= maxK; ++K) {
        // start 0: the solution with one state fewer and the greedy seed for one more (for K = 1 the best fit
        // of all the data); start 1: that solution and the best fit of the data it leaves; start 2: greedy
        // seeds alone; the others: seeds drawn at random
        const int starts = 3 + o.starts;
        std::vector<Candidate> tried(starts);
        forEachIndex(starts, threads, [&](int s) {
            std::vector<BestFitTensor> seeds;
            std::vector<double> current(n, o.threshold);
            if (s == 0 && K == 1) {
                seeds.push_back(bestFit(data, ratioS3S1));
                if (!seeds[0].found) return;
            } else if (s <= 1) {
                if (!bestOf[K - 1].valid) return;
                seeds = bestOf[K - 1].tensors;
                for (const std::vector<double>& f : bestOf[K - 1].fit)
                    for (int j = 0; j < n; ++j)
                        current[j] = std::min(current[j], f[j]);
                // start 1: the new state from the best fit of the data the others leave unassigned
                if (s == 1) {
                    std::vector<int> left;
                    for (int j = 0; j < n; ++j)
                        if (bestOf[K - 1].state[j] == 0) left.push_back(j);
                    if (static_cast<int>(left.size()) < o.minMembers) return;
                    BestFitTensor t = bestFit(subsetOf(data, left), ratioS3S1);
                    if (!t.found) return;
                    seeds.push_back(t);
                }
            }
            std::mt19937_64 rng(o.seed * 7919 + static_cast<uint64_t>(K) * 104729 + static_cast<uint64_t>(s));
            while (static_cast<int>(seeds.size()) < K) {
                int i = nextSeed(c, poolFit, current, s >= 3 ? &rng : nullptr);
                seeds.push_back(pool[i]);
                for (int j = 0; j < n; ++j)
                    current[j] = std::min(current[j], poolFit[i][j]);
            }
            tried[s] = settle(c, seeds, false);
        });
        // the least total, the first start on a tie; the states every start settled on join the pool of the
        // swaps
        std::vector<BestFitTensor> movePool = pool;
        std::vector<std::vector<double>> moveFit = poolFit;
        for (const Candidate& x : tried)
            if (x.valid)
                for (int k = 0; k < K; ++k)
                    movePool.push_back(x.tensors[k]), moveFit.push_back(x.fit[k]);
        for (Candidate& x : tried)
            if (x.valid && (!bestOf[K].valid || x.total < bestOf[K].total)) bestOf[K] = std::move(x);
        // then taken to the fine stage
        if (bestOf[K].valid) {
            improveBySwaps(c, bestOf[K], movePool, moveFit, threads);
            Candidate fine = settle(c, bestOf[K].tensors, true);
            if (fine.valid) bestOf[K] = std::move(fine);
        }
        result.bic[K] = informationCriterion(c, bestOf[K]);
    }
    // Back down: each state of the K + 1 solution left out in turn, so a state split in two at K + 1 (a local
    // minimum the upward starts may keep at K as well) gets merged again.
    if (o.states == 0)
        for (int K = maxK - 1; K >= 1; --K) {
            if (!bestOf[K + 1].valid) continue;
            std::vector<Candidate> tried(K + 1);
            forEachIndex(K + 1, threads, [&](int r) {
                std::vector<BestFitTensor> seeds = bestOf[K + 1].tensors;
                seeds.erase(seeds.begin() + r);
                tried[r] = settle(c, seeds, true);
            });
            for (Candidate& x : tried)
                if (x.valid && (!bestOf[K].valid || x.total < bestOf[K].total)) bestOf[K] = std::move(x);
            result.bic[K] = informationCriterion(c, bestOf[K]);
        }
    int chosen = 0;
    if (o.states > 0) {
        if (bestOf[o.states].valid) chosen = o.states;
    } else {
        for (int K = 1; K <= maxK; ++K)
            if (std::isfinite(result.bic[K]) && (chosen == 0 || result.bic[K] < result.bic[chosen]))
                chosen = K;
    }
    if (chosen == 0) return result;
    Candidate& x = bestOf[chosen];
    // states by size, the better fit first on a tie
    std::vector<int> order(chosen), members(chosen + 1, 0);
    for (int j = 0; j < n; ++j)
        ++members[x.state[j]];
    std::vector<double> sums(chosen, 0), weights(chosen, 0);
    for (int j = 0; j < n; ++j)
        if (x.state[j] > 0) {
            sums[x.state[j] - 1] += data.weight[j] * x.fit[x.state[j] - 1][j];
            weights[x.state[j] - 1] += data.weight[j];
        }
    for (int k = 0; k < chosen; ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (members[a + 1] != members[b + 1]) return members[a + 1] > members[b + 1];
        return sums[a] / weights[a] < sums[b] / weights[b];
    });
    std::vector<int> rank(chosen + 1, 0);
    for (int k = 0; k < chosen; ++k) {
        rank[order[k] + 1] = k + 1;
        SeparatedState st;
        st.tensor = x.tensors[order[k]];
        st.tensor.F = sums[order[k]] / weights[order[k]];
        st.count = members[order[k] + 1];
        result.states.push_back(st);
    }
    result.state.resize(n);
    result.misfit.assign(n, std::vector<double>(chosen));
    for (int j = 0; j < n; ++j) {
        result.state[j] = rank[x.state[j]];
        for (int k = 0; k < chosen; ++k)
            result.misfit[j][k] = x.fit[order[k]][j];
    }
    result.unassigned = members[0];
    result.totalMisfit = c.totalWeight > 0 ? x.total / c.totalWeight : 0;
    result.found = true;
    return result;
}
