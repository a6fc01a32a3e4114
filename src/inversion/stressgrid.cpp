/*
 * Inverts slip data for one reduced stress tensor per map cell, with neighbouring cells tied
 * together by damping. Events are sorted into cells and summed into packed 5 x 5 normal equations;
 * adjoining cells form groups, and each group is solved as one banded system. A negative damping
 * option asks for a choice at the corner of the misfit-roughness curve. The same equations, summed
 * over redrawn events, are solved again with that damping for the bootstrap. Every stage refers to
 * cells by their index in one list, so groups must be rebuilt whenever that list is shortened.
 */
#include "inversion/stressgrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numeric>

#include "geometry/tolerances.h"
#include "geometry/vectors.h"
#include "inversion/eigen3.h"
#include "inversion/linearinversion.h"
#include "inversion/parallel.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// One cell's normal equations packed: the 15 entries of A on and above the diagonal, then b.
using Packed = std::array<double, 20>;
// Needs r <= c: rows start at 0, 5, 9, 12 and 14, so (2, 3) is entry 9 + 1 = 10 and (4, 4) is the
// last, 14.
constexpr int packedIndex(int r, int c) {
    // row r holds columns r..4
    return r * 5 - r * (r - 1) / 2 + (c - r);
}

// Reads only the upper triangle and the right-hand side in column 5, so the input must be
// symmetric.
Packed packed(const CellNormal& a) {
    Packed p{};
    for (int r = 0; r < 5; ++r) {
        for (int c = r; c < 5; ++c)
            p[packedIndex(r, c)] = a[r][c];
        p[15 + r] = a[r][5];
    }
    return p;
}

CellNormal unpacked(const Packed& p) {
    CellNormal a{};
    for (int r = 0; r < 5; ++r) {
        for (int c = r; c < 5; ++c)
            a[r][c] = a[c][r] = p[packedIndex(r, c)];
        a[r][5] = p[15 + r];
    }
    return a;
}

// The contribution of one event with weight 1. Being additive, these can be summed in any
// selection, which lets each resample skip rebuilding the rows.
Packed eventNormal(const GridEvent& e) {
    LinearRows rows;
    planeRows(e.normal, e.slip, rows);
    CellNormal a{};
    addToNormalEquations(rows, 1, a);
    return packed(a);
}

// A group of neighbouring cells in the order of its band: cells (indexes into the caller's cells), its pairs
// as positions in that order, and the band's width in cells.
struct Group {
    std::vector<int> cells;
    std::vector<std::array<int, 2>> pairs;
    int width = 0;
};

// Splits the cells into connected groups, where neighbours share an edge and not just a corner.
// Uncoupled, no links are made, so every cell becomes its own group with width 0 and no pairs.
std::vector<Group> groupsOf(const std::vector<std::array<int, 2>>& cells, bool coupled) {
    const int n = static_cast<int>(cells.size());
    std::map<std::array<int, 2>, int> at;
    for (int i = 0; i < n; ++i)
        at[cells[i]] = i;
    std::vector<std::vector<int>> next(n);
    // Looking only one step up in x and in y finds each neighbouring pair once; the link is then
    // stored in both directions for the search below.
    if (coupled)
        for (int i = 0; i < n; ++i)
            for (std::array<int, 2> step : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
                // no wrap-round at the end of the integers: no neighbour there
                if ((step[0] && cells[i][0] == INT_MAX) || (step[1] && cells[i][1] == INT_MAX)) continue;
                auto f = at.find({cells[i][0] + step[0], cells[i][1] + step[1]});
                if (f == at.end()) continue;
                next[i].push_back(f->second);
                next[f->second].push_back(i);
            }
    std::vector<int> groupOf(n, -1);
    std::vector<Group> groups;
    for (int i = 0; i < n; ++i) {
        if (groupOf[i] >= 0) continue;
        Group g;
        std::vector<int> stack{i};
        // A cell is marked when it is pushed, not when it is popped, so one reached from two sides
        // enters the group only once.
        groupOf[i] = static_cast<int>(groups.size());
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            g.cells.push_back(c);
            for (int d : next[c])
                if (groupOf[d] < 0) groupOf[d] = groupOf[i], stack.push_back(d);
        }
        // Rows along x or along y, whichever gives the narrower band.
        int best = -1;
        std::vector<int> chosen;
        // The cost of the solver grows with the square of the band. In a block 10 cells long in x
        // and 3 in y, sorting by y first puts y neighbours 10 places apart, while sorting by x
        // first puts x neighbours 3 apart, so the second order wins.
        for (int major : {1, 0}) {
            std::vector<int> order = g.cells;
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                return cells[a][major] != cells[b][major] ? cells[a][major] < cells[b][major]
                                                          : cells[a][1 - major] < cells[b][1 - major];
            });
            std::map<int, int> position;
            for (int k = 0; k < static_cast<int>(order.size()); ++k)
                position[order[k]] = k;
            int width = 0;
            for (int c : order)
                for (int d : next[c])
                    width = std::max(width, std::abs(position[c] - position[d]));
            // A tie keeps the first order tried, by y and then x, so the layout is reproducible.
            if (best < 0 || width < best) best = width, chosen = order;
        }
        g.cells = chosen;
        g.width = best;
        std::map<int, int> position;
        for (int k = 0; k < static_cast<int>(g.cells.size()); ++k)
            position[g.cells[k]] = k;
        // Each link is seen from both ends; keeping the one with the lower position first gives
        // every pair once and puts its coupling block below the diagonal, where solveGroup writes
        // it.
        for (int c : g.cells)
            for (int d : next[c])
                if (position[c] < position[d]) g.pairs.push_back({position[c], position[d]});
        groups.push_back(std::move(g));
    }
    return groups;
}

// The damped normal equations of one group, factorised in a band of half-width 5 * width + 4 below the
// diagonal and solved. band is scratch. False when a pivot vanishes (the group fixes no tensor).
bool solveGroup(const Group& g, const std::vector<Packed>& normal, double damping,
                std::vector<std::array<double, 5>>& m, std::vector<double>& band, std::vector<double>& rhs) {
    const int cells = static_cast<int>(g.cells.size());
    const int n = 5 * cells;
    // With width 0 this leaves 4, just enough for a cell's own 5 x 5 block.
    const int h = 5 * g.width + 4;
    const int stride = h + 1;
    band.assign(static_cast<size_t>(n) * stride, 0.0);
    rhs.assign(n, 0.0);
    // Valid only for 0 <= i - j <= h: row i stores its diagonal first and then the entries to its
    // left. An index outside that range would land in another row or outside the storage.
    auto at = [&](int i, int j) -> double& { return band[static_cast<size_t>(i) * stride + (i - j)]; };
    const double e2 = damping * damping;
    // Damping adds e2 |m_p - m_q|^2 for each pair to the sum of squares. That puts e2 on the
    // diagonal once per neighbour and -e2 between equal components of the two cells, so a cell
    // with three neighbours gets 3 e2.
    std::vector<int> degree(cells, 0);
    for (const auto& p : g.pairs)
        ++degree[p[0]], ++degree[p[1]];
    double largest = 0;
    for (int k = 0; k < cells; ++k) {
        const Packed& a = normal[g.cells[k]];
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c <= r; ++c)
                at(5 * k + r, 5 * k + c) = a[packedIndex(c, r)];
            at(5 * k + r, 5 * k + r) += e2 * degree[k];
            // The largest diagonal entry, damping included, sets the scale for the pivot test, so
            // the test does not depend on the number of events.
            largest = std::max(largest, at(5 * k + r, 5 * k + r));
            rhs[5 * k + r] = a[15 + r];
        }
    }
    for (const auto& p : g.pairs)
        for (int r = 0; r < 5; ++r)
            at(5 * p[1] + r, 5 * p[0] + r) -= e2;
    if (!(largest > 0)) return false;
    // Cholesky factorisation in place, column by column: the lower factor overwrites the matrix,
    // and its fill stays inside the band.
    for (int j = 0; j < n; ++j) {
        const int first = std::max(0, j - h);
        double d = at(j, j);
        for (int k = first; k < j; ++k)
            d -= at(j, k) * at(j, k);
        // Written as a negation so that a NaN pivot is refused too. On this return m still holds
        // whatever it held for the group's cells.
        if (!(d > tolerance::relativePivot * largest)) return false;
        const double l = std::sqrt(d);
        at(j, j) = l;
        for (int i = j + 1; i <= std::min(n - 1, j + h); ++i) {
            double s = at(i, j);
            for (int k = std::max(first, i - h); k < j; ++k)
                s -= at(i, k) * at(j, k);
            at(i, j) = s / l;
        }
    }
    // Forward substitution with the lower factor; rhs is overwritten from the top, so the entries
    // read are already solved.
    for (int i = 0; i < n; ++i) {
        double s = rhs[i];
        for (int k = std::max(0, i - h); k < i; ++k)
            s -= at(i, k) * rhs[k];
        rhs[i] = s / at(i, i);
    }
    // Back substitution with the transposed factor, hence at(k, i) with k below i; it runs from
    // the bottom up for the same reason.
    for (int i = n - 1; i >= 0; --i) {
        double s = rhs[i];
        for (int k = i + 1; k <= std::min(n - 1, i + h); ++k)
            s -= at(k, i) * rhs[k];
        rhs[i] = s / at(i, i);
    }
    // The unknowns follow the band's order, so they are put back under the caller's cell indexes;
    // m must already have a place for each of them.
    for (int k = 0; k < cells; ++k)
        for (int r = 0; r < 5; ++r)
            m[g.cells[k]][r] = rhs[5 * k + r];
    return true;
}

// The group's events fix a tensor at all: the sum of its cells' equations (what every cell shares when the
// damping ties them into one tensor) is regular.
bool groupRegular(const Group& g, const std::vector<Packed>& normal) {
    // For a group of one cell the sum is that cell's own system, so the same test serves the
    // uncoupled case.
    Packed sum{};
    for (int c : g.cells)
        for (int k = 0; k < 20; ++k)
            sum[k] += normal[c][k];
    std::array<double, 5> x{};
    return solveLinear5(unpacked(sum), x);
}

double quadratic(const Packed& a, const std::array<double, 5>& m, double dd) {
    // |G m - d|^2 = m'Am - 2 m'b + d'd
    double s = dd;
    for (int r = 0; r < 5; ++r) {
        s -= 2 * m[r] * a[15 + r];
        for (int c = 0; c < 5; ++c)
            s += m[r] * m[c] * a[packedIndex(std::min(r, c), std::max(r, c))];
    }
    // For a nearly exact fit the large terms cancel and rounding can leave a small negative
    // number, which would spoil the square root taken later.
    return std::max(0.0, s);
}

double degrees(double radians) {
    return radians * 180 / pi;
}

} // namespace

// Turns the five solved components into principal axes and R. Returns false with t untouched when
// all three principal values are equal, since no axis is then distinguished.
bool gridTensor(const std::array<double, 5>& x, BestFitTensor& t) {
    // The five unknowns are xx, xy, xz, yy and yz; zz follows from a zero trace.
    const double s[3][3] = {{x[0], x[1], x[2]}, {x[1], x[3], x[4]}, {x[2], x[4], -x[0] - x[3]}};
    double values[3], v[3][3];
    eigenSymmetric3(s, values, v);
    std::array<int, 3> order{0, 1, 2};
    // Ascending order makes S1 the axis of the smallest value, so tension counts as positive here
    // and S1 is the most compressive axis.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
    const double range = values[order[2]] - values[order[0]];
    if (!(range > 0)) return false;
    double* axes[3] = {t.S1, t.S2, t.S3};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            axes[k][i] = v[i][order[k]];
    // Principal values -1, 0.2 and 0.8 give R = (0.8 - 0.2) / 1.8 = 0.33; R is 0 when S2 equals S3
    // and 1 when it equals S1.
    t.R = (values[order[2]] - values[order[1]]) / range;
    t.found = true;
    return true;
}

// Expects cells and normal in the same order and of equal length; m is resized to match. A false
// return means at least one group failed, while the others still have their solutions in m.
bool solveDampedGrid(const std::vector<std::array<int, 2>>& cells, const std::vector<CellNormal>& normal,
                     double damping, std::vector<std::array<double, 5>>& m) {
    std::vector<Packed> p;
    for (const CellNormal& a : normal)
        p.push_back(packed(a));
    m.resize(cells.size());
    std::vector<double> band, rhs;
    bool all = true;
    // solveGroup stands before the && so that a failed group does not stop the remaining ones from
    // being solved.
    for (const Group& g : groupsOf(cells, damping > 0))
        all = solveGroup(g, p, damping, m, band, rhs) && all;
    return all;
}

// Gives 41 dampings, ten per factor of ten. The normal equations grow with the number of events
// and damping enters squared, hence the square root: a mean of 16 events gives 0.04 to 400, with 4
// in the middle.
std::vector<double> tradeoffDampings(double meanEvents) {
    std::vector<double> e;
    const double scale = std::sqrt(std::max(1.0, meanEvents));
    for (int k = 0; k <= 40; ++k)
        e.push_back(scale * std::pow(10.0, -2 + 4 * k / 40.0));
    return e;
}

// Returns the index of the sharpest bend. Misfit and roughness are first scaled to 0-1, as their
// units differ and curvature depends on the scale of the axes. Index 0 comes back for fewer than
// three points, even for none, so the caller must check for an empty curve.
size_t tradeoffCorner(const std::vector<TradeoffPoint>& curve) {
    if (curve.size() < 3) return 0;
    double f0 = curve[0].misfit, f1 = f0, r0 = curve[0].roughness, r1 = r0;
    for (const TradeoffPoint& p : curve) {
        f0 = std::min(f0, p.misfit), f1 = std::max(f1, p.misfit);
        r0 = std::min(r0, p.roughness), r1 = std::max(r1, p.roughness);
    }
    auto u = [&](size_t k) { return f1 > f0 ? (curve[k].misfit - f0) / (f1 - f0) : 0.0; };
    auto v = [&](size_t k) { return r1 > r0 ? (curve[k].roughness - r0) / (r1 - r0) : 0.0; };
    size_t best = 0;
    double sharpest = -1;
    // Central differences need a neighbour on both sides, so the end points are not candidates.
    // For (0, 1), (0, 0), (1, 0) the steps are 0.5 and -0.5, both second differences are 1, and
    // the curvature is 1 / 0.5^1.5 = 2.83.
    for (size_t k = 1; k + 1 < curve.size(); ++k) {
        const double du = (u(k + 1) - u(k - 1)) / 2, dv = (v(k + 1) - v(k - 1)) / 2;
        const double ddu = u(k + 1) - 2 * u(k) + u(k - 1), ddv = v(k + 1) - 2 * v(k) + v(k - 1);
        const double speed = du * du + dv * dv;
        // Neighbours that coincide on the curve give no direction and would divide by zero.
        if (!(speed > 0)) continue;
        const double curvature = std::fabs(du * ddv - dv * ddu) / std::pow(speed, 1.5);
        if (curvature > sharpest) sharpest = curvature, best = k;
    }
    return best;
}

// A failure is reported through grid.error, together with whatever was filled in before it.
StressGrid invertStressGrid(const std::vector<GridEvent>& events, const StressGridOptions& options) {
    StressGrid grid;
    grid.events = static_cast<int>(events.size());
    // The events of each cell, cells by iy then ix.
    std::vector<int> order(events.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [&](int i) { return std::array<int, 2>{events[i].iy, events[i].ix}; };
    // The stable sort keeps the input order inside a cell, so the same events and seed draw the
    // same resamples.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    std::vector<std::array<int, 2>> cellAt; // (ix, iy) of each inverted cell
    std::vector<int> first, count;          // its events: order[first .. first + count)
    for (size_t k = 0; k < order.size();) {
        size_t end = k;
        while (end < order.size() && key(order[end]) == key(order[k]))
            ++end;
        ++grid.cellsWithEvents;
        if (static_cast<int>(end - k) >= options.minEvents) {
            cellAt.push_back({events[order[k]].ix, events[order[k]].iy});
            first.push_back(static_cast<int>(k));
            count.push_back(static_cast<int>(end - k));
        } else {
            ++grid.belowMinimum;
        }
        k = end;
    }
    if (cellAt.empty()) {
        grid.error = "no cell holds " + std::to_string(options.minEvents) + " events or more";
        return grid;
    }
    std::vector<Packed> eventNormals(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        eventNormals[i] = eventNormal(events[i]);
    const int cells = static_cast<int>(cellAt.size());
    std::vector<Packed> normal(cells, Packed{});
    for (int c = 0; c < cells; ++c)
        for (int k = first[c]; k < first[c] + count[c]; ++k)
            for (int j = 0; j < 20; ++j)
                normal[c][j] += eventNormals[order[k]][j];

    // Groups whose events fix no tensor are left out before anything is solved; the coupling decides them,
    // and a damping given must leave their system regular too (a chosen one is never that small).
    const bool coupledAtAll = options.damping != 0;
    {
        // Dropping a whole group cannot disturb the others, because no kept cell is linked to it
        // under the coupling used here.
        std::vector<char> keep(cells, 1);
        std::vector<std::array<double, 5>> x(cells);
        std::vector<double> band, rhs;
        // A given damping is tried with the real solver, since a group can be regular as a sum and
        // yet fail the pivot test when the damping is very small. A negative option skips that
        // trial because no value exists yet.
        for (const Group& g : groupsOf(cellAt, coupledAtAll))
            if (!groupRegular(g, normal) ||
                (options.damping >= 0 && !solveGroup(g, normal, options.damping, x, band, rhs)))
                for (int c : g.cells)
                    keep[c] = 0, ++grid.unresolved;
        int w = 0;
        for (int c = 0; c < cells; ++c)
            if (keep[c]) {
                // Compacts the four parallel lists in place; w never passes c, so nothing unread
                // is overwritten. The values in first still point into order, which does not
                // change.
                cellAt[w] = cellAt[c], first[w] = first[c], count[w] = count[c], normal[w] = normal[c];
                ++w;
            }
        cellAt.resize(w), first.resize(w), count.resize(w), normal.resize(w);
    }
    const int n = static_cast<int>(cellAt.size());
    if (n == 0) {
        grid.error = "no cell's events fix a tensor (too few different mechanisms)";
        return grid;
    }
    // Built anew because the indexes have shifted. Its pairs are needed even with zero damping, to
    // count them and to measure roughness.
    const std::vector<Group> coupled = groupsOf(cellAt, true);
    for (const Group& g : coupled)
        grid.pairs += static_cast<int>(g.pairs.size());

    std::vector<std::array<double, 5>> m(n);
    std::vector<double> band, rhs;
    auto solveAll = [&](double e, std::vector<std::array<double, 5>>& into) {
        bool all = true;
        for (const Group& g : e > 0 ? coupled : groupsOf(cellAt, false))
            all = solveGroup(g, normal, e, into, band, rhs) && all;
        return all;
    };
    // Misfit is the length of all residuals together, and roughness the length of all differences
    // between neighbouring cells. Passing the event count as d'd gives each event a data vector of
    // length 1.
    auto curvePoint = [&](double e, const std::vector<std::array<double, 5>>& x) {
        TradeoffPoint p;
        p.damping = e;
        for (int c = 0; c < n; ++c)
            p.misfit += quadratic(normal[c], x[c], count[c]);
        for (const Group& g : coupled)
            for (const auto& q : g.pairs)
                for (int r = 0; r < 5; ++r) {
                    const double d = x[g.cells[q[0]]][r] - x[g.cells[q[1]]][r];
                    p.roughness += d * d;
                }
        p.misfit = std::sqrt(p.misfit), p.roughness = std::sqrt(p.roughness);
        return p;
    };
    if (options.damping >= 0) {
        grid.damping = options.damping;
    } else if (grid.pairs > 0) {
        // Without a neighbouring pair damping would have nothing to act on, so no curve is
        // computed in that case.
        double events = 0;
        for (int c : count)
            events += c;
        for (double e : tradeoffDampings(events / n)) {
            std::vector<std::array<double, 5>> x(n);
            // A damping at which some group fails gives no point, as its x would be incomplete.
            if (solveAll(e, x)) grid.tradeoff.push_back(curvePoint(e, x));
        }
        grid.damping = grid.tradeoff.empty() ? 0 : grid.tradeoff[tradeoffCorner(grid.tradeoff)].damping;
        grid.dampingChosen = true;
    }
    if (!solveAll(grid.damping, m)) {
        grid.error = "the damped system is singular";
        return grid;
    }

    grid.cells.resize(n);
    for (int c = 0; c < n; ++c) {
        GridCell& cell = grid.cells[c];
        cell.ix = cellAt[c][0], cell.iy = cellAt[c][1];
        cell.n = count[c];
        cell.m = m[c];
        gridTensor(m[c], cell.tensor);
        // Uses the tensor filled just above, so the two calls must stay in this order.
        cell.shmax = shmaxOf(cell.tensor);
        // the misfit of each slip and the spread of the planes and slip lines
        std::vector<float> dips(1), dipDirections(1), plunges(1), azimuths(1);
        double angles = 0;
        for (int k = first[c]; k < first[c] + count[c]; ++k) {
            const GridEvent& e = events[order[k]];
            LinearRows rows;
            planeRows(e.normal, e.slip, rows);
            double shear[3] = {0, 0, 0};
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 3; ++i)
                    shear[i] += m[c][j] * rows.columns[j][i];
            // The shear stress that the cell's tensor predicts on this plane is the sum of the
            // five columns weighted by the tensor's components; the misfit is its angle to the
            // observed slip.
            const double length = std::sqrt(shear[0] * shear[0] + shear[1] * shear[1] + shear[2] * shear[2]);
            const double along = (shear[0] * e.slip[0] + shear[1] * e.slip[1] + shear[2] * e.slip[2]) /
                                 std::max(length, 1e-300);
            // The clamp keeps rounding from pushing acos outside its domain. A vanishing shear
            // stress gives along = 0 and so counts as 90 degrees.
            angles += degrees(std::acos(std::clamp(along, -1.0, 1.0)));
            const double h = std::hypot(e.normal[0], e.normal[1]);
            // The dip is the angle of the normal from the vertical: (0.5, 0, 0.866) gives dip 30
            // and, east being x, dip direction 90. The lists begin with a filler element, so
            // events occupy places 1 to count.
            dips.push_back(static_cast<float>(degrees(std::atan2(h, e.normal[2]))));
            // A horizontal plane has no dip direction, and atan2 would return one made of rounding
            // noise; 0 is used instead.
            double dd = h < tolerance::verticalHorizontal ? 0 : degrees(std::atan2(e.normal[0], e.normal[1]));
            dipDirections.push_back(static_cast<float>(dd < 0 ? dd + 360 : dd));
            double pl, az;
            axisOrientation(e.slip, pl, az);
            plunges.push_back(static_cast<float>(pl)), azimuths.push_back(static_cast<float>(az));
        }
        cell.misfit = angles / count[c];
        DirectionCosines mean;
        float spread = 0;
        // Only the two lengths are kept; mean and spread are overwritten or dropped.
        meanOrientation(count[c], "P", dips, dipDirections, mean, cell.planeLength, spread);
        meanOrientation(count[c], "L", plunges, azimuths, mean, cell.lineLength, spread);
    }
    if (options.samples <= 0) return grid;

    // The bootstrap: resample i draws, cell after cell, as many of the cell's events as it holds, from its
    // own generator, so the result does not depend on the number of threads.
    grid.samples = options.samples;
    const int samples = options.samples;
    // Multiplied as doubles because the product could overflow an int. The cells solved above stay
    // in the result when this limit is hit.
    if (static_cast<double>(samples) * n > maxCellResamples) {
        grid.error = std::to_string(samples) + " resamples of " + std::to_string(n) +
                     " cells are too many to keep (at most " +
                     std::to_string(static_cast<long>(maxCellResamples)) + " cells times resamples)";
        return grid;
    }
    // distinct events of each cell: equal orientations and slip are one datum
    std::vector<int> place(events.size(), 0), distinctIn(n, 0);
    for (int c = 0; c < n; ++c) {
        std::vector<int> members(order.begin() + first[c], order.begin() + first[c] + count[c]);
        auto value = [&](int i) {
            const GridEvent& e = events[i];
            return std::array<double, 6>{e.normal[0], e.normal[1], e.normal[2],
                                         e.slip[0],   e.slip[1],   e.slip[2]};
        };
        // Sorting brings equal events together, so a new class starts wherever the value changes:
        // a, b, a becomes a, a, b with classes 0, 0, 1 and two distinct data. The comparison is
        // exact.
        std::sort(members.begin(), members.end(), [&](int a, int b) { return value(a) < value(b); });
        int classes = 0;
        for (size_t k = 0; k < members.size(); ++k) {
            if (k > 0 && value(members[k]) != value(members[k - 1])) ++classes;
            place[members[k]] = classes;
        }
        distinctIn[c] = classes + 1;
    }
    // Indexed by resample and then cell, so each resample writes only to its own stretch and needs
    // no lock. The flags are char because neighbouring vector<bool> elements share bytes, which
    // threads must not write at once.
    std::vector<std::array<double, 5>> fits(static_cast<size_t>(samples) * n);
    std::vector<char> solved(static_cast<size_t>(samples) * n, 0), few(static_cast<size_t>(samples) * n, 0);
    const int threads = threadCount(options.threads);
    struct Scratch {
        std::vector<Packed> normal;
        std::vector<std::array<double, 5>> m;
        std::vector<double> band, rhs;
        std::vector<int> seen;
    };
    // One work area per thread, reused between resamples; the thread number t must stay below this
    // size.
    std::vector<Scratch> scratch(std::clamp(threads, 1, samples));
    // Resampling changes the events but not the cells, so the groups and the damping are those of
    // the main solution.
    const std::vector<Group> groups = grid.damping > 0 ? coupled : groupsOf(cellAt, false);
    inParallel(samples, threads, [&](int t, int i) {
        Scratch& s = scratch[t];
        s.normal.assign(n, Packed{});
        s.m.assign(n, {});
        // The start depends only on the seed and i; using i + 1 keeps resample 0 from starting at
        // the bare seed.
        uint64_t state = options.seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(i + 1));
        for (int c = 0; c < n; ++c) {
            s.seen.assign(distinctIn[c], 0);
            int distinct = 0;
            Packed& a = s.normal[c];
            for (int k = 0; k < count[c]; ++k) {
                const int e =
                    order[first[c] + static_cast<int>(mix(state) % static_cast<uint64_t>(count[c]))];
                for (int j = 0; j < 20; ++j)
                    a[j] += eventNormals[e][j];
                // Counts each class at its first draw only, so repeated draws and identical events
                // add nothing.
                if (!s.seen[place[e]]) s.seen[place[e]] = 1, ++distinct;
            }
            few[static_cast<size_t>(i) * n + c] = distinct < resolvedDistinctData;
        }
        for (const Group& g : groups) {
            // A redrawn group may fix no tensor; its cells then keep solved = 0 and miss this
            // resample, while other groups still count.
            if (!solveGroup(g, s.normal, grid.damping, s.m, s.band, s.rhs)) continue;
            for (int c : g.cells) {
                fits[static_cast<size_t>(i) * n + c] = s.m[c];
                solved[static_cast<size_t>(i) * n + c] = 1;
            }
        }
    });
    for (int c = 0; c < n; ++c) {
        GridCell& cell = grid.cells[c];
        Confidence& k = cell.confidence;
        k.samples = samples;
        k.seed = options.seed;
        k.distinctData = distinctIn[c];
        const double* axes[3] = {cell.tensor.S1, cell.tensor.S2, cell.tensor.S3};
        // The cones are centred on the solution from all the events, not on a mean of the
        // resamples.
        for (int a = 0; a < 3; ++a)
            std::copy(axes[a], axes[a] + 3, k.cone[a].axis);
        int fewCount = 0;
        for (int i = 0; i < samples; ++i) {
            const size_t at = static_cast<size_t>(i) * n + c;
            fewCount += few[at];
            BestFitTensor f;
            // Collected in order of i, whichever thread did the work, so the summary does not
            // depend on scheduling.
            if (solved[at] && gridTensor(fits[at], f)) k.fits.push_back(f);
        }
        // With 1000 resamples, 51 that drew too few distinct data set this flag and 50 do not.
        k.fewDistinct = fewCount > 0.05 * samples;
        summariseResamples(k);
        // Reads fewDistinct, the cones' resolved flags and the fits, so it has to come after the
        // summary and before the fits are emptied.
        cell.shmaxBounded = shmaxInterval(cell.shmax, k, cell.shmaxLow, cell.shmaxHigh);
        k.fits = {};
    }
    return grid;
}
