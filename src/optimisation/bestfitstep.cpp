/*
 * Connects the data list and the search state with the best-fit inversion. fastData flattens the
 * data that count into parallel arrays with the thresholds worked out beforehand, and
 * tensorOfState scores a state's axes and R on them. bestFitRun uses both: it runs the automatic
 * search on a copy of the state, gives the outcome to bestFit as a candidate, and writes the
 * tensor found back into the state with a log line.
 */
#include "optimisation/bestfitstep.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/common.h"

namespace {

constexpr double pi = 3.14159265358979323846;

} // namespace

// One position in all the arrays is one datum, so a datum must be pushed to each of them or to
// none; index leads back to its place in the list, which counts from 1.
FastData fastData(const FaultDataList& list, const PreparedData& vectors, const OptimisationOptions& options,
                  bool searchRules) {
    FastData d;
    d.mode = options.optimisationMode < 1 || options.optimisationMode > 9 ? 5 : options.optimisationMode;
    d.maximising = maximisingMode(d.mode);
    // a millionth above the guard: a result the search leaves on the guard's edge is still above it when
    // other code recomputes it in another order of rounding
    d.minShear = searchRules ? undefinedShearFraction : bestFitMinShear * (1 + 1e-6);
    d.cohesion = options.cohesion;
    // phi is compared after rounding to one decimal (halves up): rounded phi < angle <=> phi < the next
    // tenth at or above the angle, less half a tenth.
    double angle = options.frictionAngle;
    d.frictionAlways = !searchRules || angle <= 0;
    // An angle of 30 gives 29.95, the smallest phi that rounds to 30.0; 30.04 gives 30.05. The
    // 1e-3 keeps an angle stored a hair above a tenth from being lifted to the next one.
    double threshold = (std::ceil(angle * 10 - 1e-3) - 0.5) / 10;
    // The tangent has no usable value from 90° on, so infinity stands for it; an angle of 0 gives
    // a threshold of -0.05 and ends as 0.
    d.tanFriction = threshold >= 90  ? std::numeric_limits<double>::infinity()
                    : threshold <= 0 ? 0
                                     : std::tan(threshold * pi / 180);
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& f = list[i];
        if (!activeDatum(f, options)) continue;
        const DirectionCosines& nv = vectors.normals[i];
        const DirectionCosines& s = vectors.slipVectors[i];
        int absCode = std::abs(f.typeCode);
        bool noSlip = s.x == 0 && s.y == 0 && s.z == 0;
        // Has to come before the first push, or the arrays would fall out of step.
        if (undefinedSlip(d.mode, f.typeCode, s, 1)) continue;
        d.index.push_back(i);
        d.nx.push_back(nv.x), d.ny.push_back(nv.y), d.nz.push_back(nv.z);
        d.sx.push_back(s.x), d.sy.push_back(s.y), d.sz.push_back(s.z);
        d.weight.push_back(datumWeight(f, options));
        // The zero-slip test comes first, so a datum of code 0 without a slip vector gets 0 and
        // not 2.
        d.slip.push_back(absCode > 20 || noSlip ? 0 : (f.typeCode == 0 ? 2 : 1));
        // The branches are tried in order, and a code that meets none, 21 for instance, keeps four
        // zeros that are still pushed.
        double a = 0, nt = 0, tt = 0, c = 0;
        if (absCode <= 12)
            a = 1, nt = 0.2, tt = -0.2, c = (50 - 29.7) / 5;
        else if (f.typeCode == 23)
            nt = 0.2, tt = 0.2;
        else if (f.typeCode == -23 || f.typeCode == -24)
            c = 100.0 / 5, nt = -0.2, tt = 0.2;
        else if (absCode >= 30)
            nt = 0.2, tt = -0.2, c = (50 - 29.7) / 5;
        d.alphaTerm.push_back(a), d.nTerm.push_back(nt), d.tTerm.push_back(tt), d.constant.push_back(c);
    }
    return d;
}

// start is taken by value: the search works on this copy and the caller's state is untouched.
AutomaticState automaticOptimum(const FaultDataList& list, const PreparedData& vectors,
                                const OptimisationOptions& options, AutomaticState start) {
    SearchContext ctx;
    ctx.list = &list;
    ctx.vectors = &vectors;
    ctx.options = options;
    automaticSearch(1, 4, start, ctx);
    return start;
}

BestFitTensor tensorOfState(const AutomaticState& state, const FastData& data, double ratioS3S1) {
    BestFitTensor t;
    double* v[3] = {t.S1, t.S2, t.S3};
    for (int k = 0; k < 3; ++k)
        v[k][0] = state.axes[k + 1].x, v[k][1] = state.axes[k + 1].y, v[k][2] = state.axes[k + 1].z;
    t.R = state.R;
    FastValue value = fastEvaluate(data, state.axes, state.R, ratioS3S1);
    t.F = value.F;
    // With no weight counted, F rests on no datum, and found tells the caller so.
    t.found = value.sumWeights > 0;
    return t;
}

// Without a list, vectors or a tensor found it returns early, leaving the state and its log as
// they were.
void bestFitRun(AutomaticState& state, SearchContext& ctx, const AutomaticHooks& hooks) {
    if (!ctx.list || !ctx.vectors) return;
    FastData data = fastData(*ctx.list, *ctx.vectors, ctx.options);
    // The automatic optimisation from the same start, quietly: the best fit is never worse than it.
    AutomaticState automatic = state;
    automaticSearch(1, 4, automatic, ctx);
    BestFitTensor t = bestFit(data, state.ratioS3S1, {tensorOfState(automatic, data, state.ratioS3S1)});
    if (!t.found) return;
    bestFitAxes(t, state.axes);
    for (int k = 1; k <= 3; ++k)
        state.texts[k] = axisText(state.axes[k]);
    state.R = static_cast<float>(t.R);
    std::string head = "Best fit";
    head.resize(22, ' ');
    std::string line = head + "<" + state.texts[1] + " " + state.texts[2] + " " + state.texts[3] +
                       signedNumberText(roundTo(state.R, 3)) + "> " +
                       signedNumberText(roundTo(static_cast<float>(t.F), 2));
    // Entries count from 1 and stop at 20; once the log is full, a new line replaces the last one.
    if (state.logCount < 20) ++state.logCount;
    state.log[state.logCount] = line;
    if (hooks.logged) hooks.logged(1, line);
}
