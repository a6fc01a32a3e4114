/*
 * Turns a list of data and one tensor into a full result: each active datum is scored, then
 * categories, F, weighted indexes and spreads are derived, and the quality rank is taken last
 * because it draws on nearly all of them. The list is 1-based throughout, and clearInactiveData
 * has to run before the processing if inactive data are to stay out of the spreads.
 */
#include "optimisation/processing.h"

#include "geometry/common.h"
#include "inversion/bestfit.h"

// Data are blanked rather than removed, so the indexes shared with the scores and prepared vectors
// stay valid.
void clearInactiveData(FaultDataList& list, const OptimisationOptions& options) {
    for (int i = 1; i <= list.count(); ++i) {
        FaultDatum& d = list[i];
        if (!activeDatum(d, options)) d.planeDip = d.planeDipDirection = d.linePlunge = d.lineAzimuth = 0;
    }
}

ProcessingResult processTensor(const FaultDataList& list, const PreparedData& vectors,
                               const DirectionCosines axes[4], const StressMagnitudes& m,
                               const OptimisationOptions& options, int nT,
                               const std::function<void(int)>& progress) {
    ProcessingResult r;
    int count = list.count();
    r.scores.assign(count + 1, DatumScore{});
    DirectionCosines conjugate[2];
    conjugatePlaneNormals(axes[1], axes[3], conjugate[0], conjugate[1]);
    double sw = 0, sense = 0, type = 0;
    float previousType = 0;
    for (int i = 1; i <= count; ++i) {
        const FaultDatum& d = list[i];
        if (!activeDatum(d, options)) continue;
        ++r.n;
        if (progress) progress(i);
        r.scores[i] = scoreDatum(d, vectors.normals[i], vectors.slipVectors[i], axes, m, conjugate, options);
        float w = datumWeight(d, options);
        // typeWeight is given the result of the preceding active datum, so the data must be taken
        // in index order.
        previousType = typeWeight(d.dataType, d.typeCode, previousType);
        sw += w;
        sense += w * d.senseWeight;
        type += w * previousType;
    }
    r.statistics = categoriseData(list, r.scores, options);
    r.F = functionF(list, r.scores, options);
    // Weights 1 and 3 with sense weights 1 and 0.6 give 2.8 / 4 = 0.7. A weight sum of 0 gives 0
    // instead of a division by zero.
    r.CLw = sw == 0 ? 0 : roundTo(static_cast<float>(sense / sw), 2);
    r.DTw = sw == 0 ? 0 : roundTo(static_cast<float>(type / sw), 2);
    std::vector<float> dips(count + 1), dipDirections(count + 1), plunges(count + 1), azimuths(count + 1);
    for (int i = 1; i <= count; ++i) {
        dips[i] = list[i].planeDip, dipDirections[i] = list[i].planeDipDirection;
        plunges[i] = list[i].linePlunge, azimuths[i] = list[i].lineAzimuth;
    }
    float spread = 0;
    DirectionCosines mean;
    // With an empty list both resultant lengths stay 0.
    if (count >= 1) {
        meanOrientation(count, "P", dips, dipDirections, mean, r.Plen, spread);
        meanOrientation(count, "L", plunges, azimuths, mean, r.Slen, spread);
    }
    // A count of valid data cannot be below the data used; a smaller nT would pass every threshold.
    r.nTRaised = nT != 0 && nT < r.n;
    // With 12 active data an nT of 10 becomes 12, while 0, meaning unknown, is passed on as 0.
    r.nTUsed = r.nTRaised ? r.n : nT;
    r.quality = qualityRanking(r.n, r.nTUsed, r.CLw, r.statistics.meanAlpha[0], r.DTw, r.Plen, r.Slen);
    return r;
}

ProcessingResult processPart(const FaultDataList& list, const std::vector<int>& members,
                             const BestFitTensor& t, double ratioS3S1, const OptimisationOptions& options) {
    FaultDataList part;
    for (int i : members)
        part.add(list[i]);
    // Works on the copy, so the caller's list keeps its orientations; it must come before
    // prepareData and the spreads.
    clearInactiveData(part, options);
    DirectionCosines axes[4];
    bestFitAxes(t, axes);
    const StressMagnitudes m = bestFitMagnitudes(t, ratioS3S1);
    return processTensor(part, prepareData(part), axes, m, options, 0);
}
