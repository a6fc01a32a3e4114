/*
 * Turns the fault list, the scores and the options of a processing into the arrays and values that
 * plots and file writers take, with no input, output or kept state. Arrays are 1-based with place
 * 0 unused, so an index of the list serves for them unshifted, except in the shortened arrays of
 * scoredResultsArrays. The stereogram path applies the optimisation weights and hides the shear of
 * non activated data; the writer path passes stored weights and shears on as they are.
 */
#include "optimisation/resultsdata.h"

#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "geometry/vectors.h"

std::vector<float> resultWeights(const FaultDataList& list, const OptimisationOptions& options) {
    // The extra place is for the unused index 0; an empty list gives a vector of that one place.
    std::vector<float> w(static_cast<size_t>(list.count()) + 1, 0);
    for (int i = 1; i <= list.count(); ++i)
        w[i] = list[i].weight == 0 ? 0 : datumWeight(list[i], options);
    return w;
}

// Only the non activated category is blanked; for the others the shear of the score passes
// through. The plots go through this function, while resultsArrays copies the shear directly, so
// the writers also receive it for non activated data.
AxisOrientation computedShear(const DatumScore& score) {
    if (score.category == categoryNonActivated) return {};
    return {score.shearPlunge, score.shearAzimuth};
}

ResultsPicture resultsPicture(const FaultDataList& list, const std::vector<DatumScore>& scores,
                              const OptimisationOptions& options, char object) {
    ResultsPicture p;
    const int count = list.count();
    StereogramData& d = p.data;
    // The arrays are set up before the loop because the branches below fill only what the object
    // needs. For object C, for instance, no line is assigned and the line arrays keep what zeroFor
    // gave them.
    d.zeroFor(count);
    d.weight = resultWeights(list, options);
    const bool planes = object == 'A' || object == 'B' || object == 'C';
    const bool measured = object == 'A' || object == 'D';
    const bool computed = object == 'B' || object == 'E';
    // A and D give 1, C gives 3, and B, E and F give 2. For F the choice has no data to act on,
    // since n is 0.
    p.lineChoice = measured ? 1 : (object == 'C' ? 3 : 2);
    // Object F hides the data through n alone; weights, categories and codes are still filled for
    // the whole list.
    p.n = object == 'F' ? 0 : count;
    for (int i = 1; i <= count; ++i) {
        const FaultDatum& f = list[i];
        const DatumScore s = i < static_cast<int>(scores.size()) ? scores[i] : DatumScore{};
        // the type as read: a blank type column continues the type of the line above
        d.dataType[i] = f.dataType;
        d.index[i] = s.category;
        d.alpha[i] = s.alpha;
        // The code has to belong to the line in the picture: the theoretical code goes with a
        // computed shear, the measured code with the other objects.
        d.typeCode[i] = computed ? s.theoreticalCode : f.typeCode;
        if (planes) d.planeDip[i] = f.planeDip, d.planeDipDirection[i] = f.planeDipDirection;
        if (measured) d.linePlunge[i] = f.linePlunge, d.lineAzimuth[i] = f.lineAzimuth;
        if (computed) {
            const AxisOrientation shear = computedShear(s);
            d.linePlunge[i] = shear.plunge, d.lineAzimuth[i] = shear.azimuth;
        }
    }
    return p;
}

// Field k + 1 is parsed straight into axis k through the pointers, so fields 1 to 3 must hold S1,
// S2 and S3 in this order. R is taken as a number from the caller and not read back from its text
// in field 9.
StereogramTensor resultsTensor(const TensorTexts& fields, float R, float meanAlpha) {
    StereogramTensor t;
    AxisOrientation* axes[3] = {&t.s1, &t.s2, &t.s3};
    for (int k = 0; k < 3; ++k)
        readOrientationText(trim(fields[k + 1]), axes[k]->plunge, axes[k]->azimuth);
    t.R = R;
    t.meanDeviation = meanAlpha;
    return t;
}

// Means of the sense weight and the type weight are taken over the active data, each weighted by
// the datum weight. They go into the ranking with the number of active data, the mean deviation
// and the lengths of the mean plane and line orientations.
QualityRank resultsQuality(const FaultDataList& list, float meanAlpha, const OptimisationOptions& options,
                           int nT) {
    int n = 0;
    double sw = 0, sense = 0, type = 0;
    float previousType = 0;
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& d = list[i];
        if (!activeDatum(d, options)) continue;
        ++n;
        const float w = datumWeight(d, options);
        // The result is handed to the next call as the previous type, so the order of the list
        // matters. Inactive data are skipped above and do not change it.
        previousType = typeWeight(d.dataType, d.typeCode, previousType);
        sw += w;
        sense += w * d.senseWeight;
        type += w * previousType;
    }
    // With no active data or a zero weight sum the mean is 0 and the division is avoided. Example:
    // weights 1 and 3 with sense weights 1 and 0.6 give (1 + 1.8) / 4 = 0.7.
    const float CLw = sw == 0 ? 0 : roundTo(static_cast<float>(sense / sw), 2);
    const float DTw = sw == 0 ? 0 : roundTo(static_cast<float>(type / sw), 2);
    const int count = list.count();
    std::vector<float> dips(count + 1), dipDirections(count + 1), plunges(count + 1), azimuths(count + 1);
    for (int i = 1; i <= count; ++i) {
        // inactive data count as 0/0, which the mean orientations leave out
        const bool active = activeDatum(list[i], options);
        dips[i] = active ? list[i].planeDip : 0, dipDirections[i] = active ? list[i].planeDipDirection : 0;
        plunges[i] = active ? list[i].linePlunge : 0, azimuths[i] = active ? list[i].lineAzimuth : 0;
    }
    float Plen = 0, Slen = 0, spread = 0;
    DirectionCosines mean;
    // With an empty list the lengths stay 0. The mean directions and the spread are by-products of
    // the calls and are not used; only the two lengths enter the ranking.
    if (count >= 1) {
        meanOrientation(count, "P", dips, dipDirections, mean, Plen, spread);
        meanOrientation(count, "L", plunges, azimuths, mean, Slen, spread);
    }
    // A total below the number of active data is raised to that number, while 0 is passed on as it
    // is. With n = 12, an nT of 10 becomes 12, 20 stays 20 and 0 stays 0.
    const int nTUsed = nT != 0 && nT < n ? n : nT;
    return qualityRanking(n, nTUsed, CLw, meanAlpha, DTw, Plen, Slen);
}

std::string rankText(const QualityRank& q) {
    return q.QRw + " QI" + numberItem(q.QI);
}

ResultsArrays resultsArrays(const FaultDataList& list, const std::vector<DatumScore>& scores,
                            const std::vector<int>& classesInstead) {
    ResultsArrays a;
    a.count = list.count();
    const size_t size = static_cast<size_t>(a.count) + 1;
    a.lineNumbers.assign(size, 0), a.classes.assign(size, 0), a.typeCodes.assign(size, 0);
    a.planeDips.assign(size, 0), a.planeDipDirections.assign(size, 0);
    a.shearPlunges.assign(size, 0), a.shearAzimuths.assign(size, 0), a.weights.assign(size, 0);
    for (int i = 1; i <= a.count; ++i) {
        const FaultDatum& f = list[i];
        const DatumScore s = i < static_cast<int>(scores.size()) ? scores[i] : DatumScore{};
        a.lineNumbers[i] = f.lineNumber;
        // A given code replaces the category even when it is 0. With the empty default no index is
        // covered, so the categories are used throughout.
        a.classes[i] = i < static_cast<int>(classesInstead.size()) ? classesInstead[i] : s.category;
        a.planeDips[i] = f.planeDip, a.planeDipDirections[i] = f.planeDipDirection;
        a.shearPlunges[i] = s.shearPlunge, a.shearAzimuths[i] = s.shearAzimuth;
        a.typeCodes[i] = s.theoreticalCode;
        // This is the weight as stored and not the optimisation weight of resultWeights, because
        // the writers take these arrays back to data files.
        a.weights[i] = f.weight;
    }
    return a;
}

// Closes the gaps left by unscored data, so a position here is no longer an index of the list; the
// line number identifies the datum. If data 1 to 4 have the classes 0, 2, 0 and 1, the count is 2,
// place 1 holds datum 2 and place 2 holds datum 4.
ResultsArrays scoredResultsArrays(const FaultDataList& list, const std::vector<DatumScore>& scores) {
    const ResultsArrays all = resultsArrays(list, scores);
    ResultsArrays a;
    // One dummy element in each array puts the first kept datum at place 1. The arrays must grow
    // together, or their places no longer match.
    a.lineNumbers.push_back(0), a.classes.push_back(0), a.typeCodes.push_back(0);
    a.planeDips.push_back(0), a.planeDipDirections.push_back(0);
    a.shearPlunges.push_back(0), a.shearAzimuths.push_back(0), a.weights.push_back(0);
    for (int i = 1; i <= all.count; ++i) {
        if (all.classes[i] == categoryNone) continue;
        ++a.count;
        a.lineNumbers.push_back(all.lineNumbers[i]), a.classes.push_back(all.classes[i]);
        a.typeCodes.push_back(all.typeCodes[i]);
        a.planeDips.push_back(all.planeDips[i]), a.planeDipDirections.push_back(all.planeDipDirections[i]);
        a.shearPlunges.push_back(all.shearPlunges[i]), a.shearAzimuths.push_back(all.shearAzimuths[i]);
        a.weights.push_back(all.weights[i]);
    }
    return a;
}

std::string theoreticalShearNote(const TensorTexts& fields) {
    return " Theoretical shears for S1, S2, S2, R, Phi=: " + fields[1] + " " + fields[2] + " " + fields[3] +
           " " + fields[9] + " " + fields[10];
}
