/*
 * Measures how well fault and joint data fit a stress tensor. prepareData turns the list into
 * plane normals and slip vectors once; after that, two paths resolve the stress on each plane.
 * evaluateTensor returns only the weighted mean F of a trial tensor, while scoreData keeps a full
 * score per datum, which categoriseData sorts into categories and functionF averages. Both paths
 * take their values from datumValue. Lists, vectors and scores are 1-based with slot 0 unused, and
 * must belong to the same data list.
 */
#include "optimisation/misfit.h"

#include <cmath>
#include <cstdlib>

#include "data/codes.h"
#include "geometry/common.h"

// A mode outside the range from modeSlipDeviation to modeNormalMax is handled as the composite
// mode.
int effectiveMode(int mode) {
    return mode >= modeSlipDeviation && mode <= modeNormalMax ? mode : modeComposite;
}

// These are the modes whose value keeps an angular part under selection 2. The mode is compared as
// given, so an out-of-range number gives false here.
bool ratioMode(int mode) {
    return mode == modeSlipDeviation || mode == modeSlipSine || mode == modeComposite;
}

// The angle comes from the shear left after cohesion: T 40, N 60 and cohesion 10 give atan(30 /
// 60), rounded to 26.6 degrees. The sign is dropped, and a zero normal stress gives 0 instead of a
// division by zero.
float frictionAngle(float Tmag, float Nmag, float cohesion) {
    return Nmag == 0 ? 0 : roundTo(std::fabs(radToDeg(std::atan((Tmag - cohesion) / Nmag))), 1);
}

bool maximisingMode(int mode) {
    return mode == modeFrictionMax || mode == modeShearMax || mode == modeNormalMax;
}

// Characters 4 to 6 are 1 to 3 for a plane below the friction angle. Other numbers give six
// blanks, which keep the column width.
std::string characterText(int character) {
    static const char* const texts[] = {"      ", "Tfault", "Sfault", "Cfault", "Tjoint", "Sjoint", "Cjoint"};
    return character >= 1 && character <= 6 ? texts[character] : texts[0];
}

namespace {

// Plunge 0 together with azimuth 0 is the mark of a datum without a measured line.
bool missingLine(const FaultDatum& d) {
    return d.linePlunge == 0 && d.lineAzimuth == 0;
}

// The sense letter of a code for its slip vector: first letter, or the second where the first is X, or N.
std::string senseLetter(int code) {
    std::string text = textFromCode(static_cast<float>(code));
    if (text[0] != 'X') return text.substr(0, 1);
    if (text[1] != 'X') return text.substr(1, 1);
    return "N";
}

float dot(const DirectionCosines& a, const DirectionCosines& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

PreparedData prepareData(const FaultDataList& list) {
    int n = list.count();
    PreparedData p;
    p.normals.assign(n + 1, DirectionCosines{});
    p.slipVectors.assign(n + 1, DirectionCosines{});
    for (int i = 1; i <= n; ++i) {
        const FaultDatum& d = list[i];
        // Data of weight 0 keep zero vectors; activeDatum rejects them before the vectors are
        // used.
        if (d.weight == 0) continue;
        // For a stylolite the line takes the place of the plane's pole, and the slip vector stays
        // zero.
        if (d.typeCode == codeStylolite) {
            p.normals[i] = toDirectionCosines(d.linePlunge, d.lineAzimuth);
            continue;
        }
        p.normals[i] = poleOfPlane(d.planeDip, d.planeDipDirection);
        // Without a line the slip vector stays exactly zero, which the scoring tests for as "no
        // slip".
        if (!missingLine(d)) {
            std::string dipSlip, strikeSlip;
            DirectionCosines slip;
            slipSense(d.planeDip, d.planeDipDirection, d.linePlunge, d.lineAzimuth, senseLetter(d.typeCode),
                      dipSlip, strikeSlip, slip);
            p.slipVectors[i] = slip;
        }
    }
    return p;
}

// Each normal lies in the S1-S3 plane at 60 degrees from the S1 axis, so the two planes contain S2
// and stand 30 degrees on either side of S1.
void conjugatePlaneNormals(const DirectionCosines& S1, const DirectionCosines& S3, DirectionCosines& normalA,
                           DirectionCosines& normalB) {
    float c = std::cos(degToRad(60)), s = std::sin(degToRad(60));
    for (int k = 1; k <= 3; ++k) {
        normalA[k] = c * S1[k] - s * S3[k];
        normalB[k] = -c * S1[k] - s * S3[k];
    }
    float la = dot(normalA, normalA), lb = dot(normalB, normalB);
    for (int k = 1; k <= 3; ++k) {
        if (la != 0) normalA[k] /= la;
        if (lb != 0) normalB[k] /= lb;
    }
}

bool slipEntersValue(int mode) {
    mode = effectiveMode(mode);
    return mode == modeSlipDeviation || mode == modeSlipSine || mode == modeComposite;
}

// Only fault codes can have an undefined slip, and only in modes that use alpha. relativeShear is
// the shear as a fraction of sigma1 - sigma3, so the limit does not depend on the size of the
// stresses.
bool undefinedSlip(int mode, int typeCode, const DirectionCosines& slip, float relativeShear) {
    if (!slipEntersValue(mode) || std::abs(typeCode) > codeLastFault) return false;
    return (slip.x == 0 && slip.y == 0 && slip.z == 0) || relativeShear < undefinedShearFraction;
}

int undefinedSlipCount(const std::vector<DatumScore>& scores) {
    int k = 0;
    for (size_t i = 1; i < scores.size(); ++i)
        k += scores[i].undefinedSlip;
    return k;
}

// Weighting "N" levels the weights to 1 but leaves 0 alone, so an excluded datum stays excluded.
float datumWeight(const FaultDatum& d, const OptimisationOptions& options) {
    if (options.weighting == "N" && d.weight != 0) return 1;
    return d.weight;
}

bool activeDatum(const FaultDatum& d, const OptimisationOptions& options) {
    return datumWeight(d, options) != 0 && d.typeCode != codeAxisUnknown && d.typeCode != codeJointUnknown;
}

// Selection 2 keeps only the angular part of a value, so the friction, shear and normal stress
// modes then give 0.
float datumValue(int mode, int selection, int typeCode, float Tmag, float Nmag, float sigma1, float sigma3,
                 float alpha, float phi) {
    mode = effectiveMode(mode);
    bool ratio = selection == 2;
    switch (mode) {
    case modeSlipDeviation:
        return alpha;
    case modeSlipSine: {
        // Small angles count less than in the plain deviation and large ones more: alpha 10 gives
        // about 2.7, 60 gives 90 and 180 gives 360.
        float s = std::sin(degToRad(alpha / 2));
        return 360 * s * s;
    }
    case modeFrictionMax:
    case modeFrictionMin:
        return ratio ? 0 : phi;
    case modeShearMax:
    case modeShearMin:
        return ratio ? 0 : Tmag;
    case modeNormalMin:
    case modeNormalMax:
        return ratio ? 0 : Nmag;
    default:
        break;
    }
    float d = sigma1 - sigma3;
    // Rescales the stresses to a sigma3 of 0 and a sigma1 of 100; the fixed 100 requires sigma1 to
    // be 100. With sigma3 20, N 60 becomes 100 - 40 * 100 / 80 = 50 and T 40 becomes 50. Equal
    // stresses give 0 instead of a division by zero.
    float nPercent = d == 0 ? 0 : 100 - (100 - Nmag) * 100 / d;
    float tPercent = d == 0 ? 0 : Tmag * 100 / d;
    int absCode = std::abs(typeCode);
    if (absCode <= codeLastFault) {
        float s = std::sin(degToRad(alpha / 2));
        float v = 360 * s * s;
        // High shear and low normal stress lower the value. With both percentages at 50 this adds
        // 20.3 / 5 = 4.06 to the angular part.
        if (!ratio) v += (nPercent - 29.7f + (50 - tPercent)) / 5;
        return v;
    }
    if (ratio) return 0;
    // A tension joint fits best with little shear and little normal stress, the next case with
    // little shear and a normal stress near sigma1.
    if (typeCode == codeTensionJoint) return (tPercent + nPercent) / 5;
    if (typeCode == codeCompressionJoint || typeCode == codeStylolite)
        return (sigma1 - nPercent + tPercent) / 5;
    if (absCode >= codeJointUnknown) return (nPercent - 29.7f + (50 - tPercent)) / 5;
    return 0;
}

DatumScore scoreDatum(const FaultDatum& datum, const DirectionCosines& normal, const DirectionCosines& slip,
                      const DirectionCosines axes[4], const StressMagnitudes& m,
                      const DirectionCosines conjugate[2], const OptimisationOptions& options) {
    DatumScore s;
    // Resolves the stress for a reduced tensor with sigma3 0 and sigma2 = R sigma1. An equal
    // stress on all axes and a positive scale do not turn the shear, so the direction also holds
    // for the full tensor.
    stressOnPlane(normal, axes[1], axes[2], axes[3], m.sigma1, m.R * m.sigma1, 0, s.shearDirection,
                  s.reducedShear, s.reducedNormal);
    toOrientation(s.shearDirection, s.shearPlunge, s.shearAzimuth);
    // A horizontal theoretical striation is shown with a plunge of one degree. Axes read from whole degrees
    // carry single-precision noise (cos 90 is not 0), so "horizontal" allows a thousandth of a degree.
    if (s.shearPlunge < 0.001f) {
        // keep the sense: a shear that noise tips upwards was reported by its downward opposite
        if (s.shearDirection.z > 0)
            s.shearAzimuth = s.shearAzimuth >= 180 ? s.shearAzimuth - 180 : s.shearAzimuth + 180;
        // The direction is rebuilt from the displayed plunge, so the sense code and alpha below
        // refer to it. evaluateTensor keeps the unadjusted shear, and its alpha can therefore
        // differ by about a degree.
        s.shearPlunge = 1;
        s.shearDirection = toDirectionCosines(s.shearPlunge, s.shearAzimuth);
    }
    DirectionCosines shear = s.shearDirection;
    s.theoreticalCode = codeFromText(senseFromSlipVector(datum.planeDip, datum.planeDipDirection, shear));

    float best = 0;
    // A plane's normal has no preferred end, so an angle of 170 counts as 10; the nearer conjugate
    // plane gives delta.
    for (int k = 0; k < 2; ++k) {
        float a = angleBetween(conjugate[k], normal);
        if (a > 90) a = 180 - a;
        if (k == 0 || a < best) best = a;
    }
    s.delta = roundTo(best, 1);
    bool noSlip = slip.x == 0 && slip.y == 0 && slip.z == 0;
    s.alpha = noSlip ? 0 : roundTo(angleBetween(s.shearDirection, slip), 1);
    // With an unknown sense either direction of the line is acceptable: 170 becomes 10.
    if (datum.typeCode == codeUnknownSense && s.alpha > 90) s.alpha = 180 - s.alpha;
    if (std::abs(datum.typeCode) > 20) s.alpha = 0;

    // Puts sigma3 back into the reduced stresses: with sigma3/sigma1 0.2 and sigma1 100, a reduced
    // normal of 50 becomes 20 + 0.8 * 50 = 60 and a reduced shear of 50 becomes 40.
    s.Nmag = m.ratioS3S1 * m.sigma1 + (1 - m.ratioS3S1) * s.reducedNormal;
    s.Tmag = (1 - m.ratioS3S1) * s.reducedShear;
    s.phi = frictionAngle(s.Tmag, s.Nmag, options.cohesion);

    float f = options.typeFactor;
    // The factor sets the width of the middle class. With sigma3 20, mean 60, sigma1 100 and
    // factor 0.5, N below 40 gives 1, above 80 gives 3, and between them 2.
    if (m.mean - f * (m.mean - m.sigma3) > s.Nmag)
        s.character = 1;
    else if (s.Nmag > m.mean + f * (m.sigma1 - m.mean))
        s.character = 3;
    else
        s.character = 2;
    if (s.phi < options.frictionAngle) s.character += 3;
    // For a plane below the friction angle these codes replace the sense computed above, so this
    // has to come after it.
    if (s.character == 4)
        s.theoreticalCode = 23;
    else if (s.character == 5)
        s.theoreticalCode = 35;
    else if (s.character == 6)
        s.theoreticalCode = -23;

    s.value = datumValue(options.optimisationMode, 1, datum.typeCode, s.Tmag, s.Nmag, m.sigma1, m.sigma3,
                         s.alpha, s.phi);
    float w = datumWeight(datum, options);
    // reducedShear / sigma1 equals the Tmag / (sigma1 - sigma3) of evaluateTensor, as both carry
    // the same factor 1 - sigma3/sigma1.
    s.undefinedSlip = undefinedSlip(options.optimisationMode, datum.typeCode, slip,
                                    m.sigma1 == 0 ? 0 : s.reducedShear / m.sigma1);
    // This weight serves the mean alpha only, so data whose angle means nothing are set to 0 here;
    // functionF uses the datum weight instead.
    s.effectiveWeight =
        (noSlip || s.undefinedSlip || std::abs(datum.typeCode) > 20 || s.phi < options.frictionAngle) ? 0 : w;
    return s;
}

std::vector<DatumScore> scoreData(const FaultDataList& list, const PreparedData& vectors,
                                  const DirectionCosines axes[4], const StressMagnitudes& m,
                                  const OptimisationOptions& options) {
    int n = list.count();
    // Inactive data keep a default score, so indexes still match the list.
    std::vector<DatumScore> scores(n + 1);
    DirectionCosines conjugate[2];
    conjugatePlaneNormals(axes[1], axes[3], conjugate[0], conjugate[1]);
    for (int i = 1; i <= n; ++i) {
        if (!activeDatum(list[i], options)) continue;
        scores[i] =
            scoreDatum(list[i], vectors.normals[i], vectors.slipVectors[i], axes, m, conjugate, options);
    }
    return scores;
}

// Writes the category into each score and gathers counts and means. The order of the tests
// matters: a plane below the friction angle is non-activated however small its alpha, and delta
// only separates data that already passed the alpha limit.
CategoryStatistics categoriseData(const FaultDataList& list, std::vector<DatumScore>& scores,
                                  const OptimisationOptions& options) {
    int n = list.count();
    CategoryStatistics st;
    double sumEw[5] = {}, sumW[5] = {}, sA[5] = {}, sP[5] = {}, sD[5] = {}, sN[5] = {}, sT[5] = {};
    for (int i = 1; i <= n; ++i) {
        DatumScore& s = scores[i];
        if (list[i].weight == 0) {
            s.category = categoryNone;
            continue;
        }
        if (s.phi < options.frictionAngle)
            s.category = categoryNonActivated;
        else if (s.alpha > options.alphaMax)
            s.category = categoryRejected;
        else if (s.delta > options.deltaMax)
            s.category = categoryReactivated;
        else
            s.category = categoryConjugated;
        // The category doubles as an index into the sums, so its values must stay within 1 to 4
        // here; 0 is kept for the totals.
        int k = s.category;
        float w = datumWeight(list[i], options);
        st.count[k] += 1;
        sumEw[k] += s.effectiveWeight;
        sA[k] += s.alpha * s.effectiveWeight;
        sumW[k] += w;
        sP[k] += s.phi * w;
        sD[k] += s.delta * w;
        sN[k] += s.Nmag * w;
        sT[k] += s.Tmag * w;
    }
    st.count[0] = st.count[1] + st.count[2] + st.count[3] + st.count[4];
    auto ratio = [](double a, double b) { return b == 0 ? 0.0f : static_cast<float>(a / b); };
    if (n > 1) {
        for (int k = 1; k <= 4; ++k) {
            st.meanAlpha[k] = ratio(sA[k], sumEw[k]);
            st.meanPhi[k] = ratio(sP[k], sumW[k]);
            st.meanDelta[k] = ratio(sD[k], sumW[k]);
            st.meanNmag[k] = ratio(sN[k], sumW[k]);
            st.meanTmag[k] = ratio(sT[k], sumW[k]);
        }
        // Category 3 is left out of the overall mean alpha, although it is counted in the total.
        st.meanAlpha[0] = ratio(sA[1] + sA[2] + sA[4], sumEw[1] + sumEw[2] + sumEw[4]);
    }
    std::vector<float> phi(n + 1), delta(n + 1), nmag(n + 1), tmag(n + 1), none(n + 1, 1);
    for (int i = 1; i <= n; ++i) {
        phi[i] = scores[i].phi;
        delta[i] = scores[i].delta;
        nmag[i] = scores[i].Nmag;
        tmag[i] = scores[i].Tmag;
    }
    float deviation = 0;
    if (n >= 1) {
        meanAndDeviation(n, "N", phi, none, st.meanPhi[0], deviation);
        meanAndDeviation(n, "N", delta, none, st.meanDelta[0], deviation);
        meanAndDeviation(n, "N", nmag, none, st.meanNmag[0], deviation);
        meanAndDeviation(n, "N", tmag, none, st.meanTmag[0], deviation);
    }
    return st;
}

// Averages the values already stored by scoreData. Data below the friction angle count here,
// whereas evaluateTensor leaves them out, so the two results can differ for the same tensor.
float functionF(const FaultDataList& list, const std::vector<DatumScore>& scores,
                const OptimisationOptions& options) {
    double sw = 0, sv = 0;
    for (int i = 1; i <= list.count(); ++i) {
        if (!activeDatum(list[i], options) || scores[i].undefinedSlip) continue;
        float w = datumWeight(list[i], options);
        sw += w;
        sv += w * scores[i].value;
    }
    return sw == 0 ? 0.0f : static_cast<float>(sv / sw);
}

float evaluateTensor(const DirectionCosines axes[4], float R, float ratioS3S1, const FaultDataList& list,
                     const PreparedData& vectors, const OptimisationOptions& options, int selection) {
    // R places sigma2 between the other two: a ratio of 0.2 and R 0.5 give sigma3 20 and sigma2
    // 60.
    const float sigma1 = 100, sigma3 = 100 * ratioS3S1, sigma2 = sigma3 + (100 - sigma3) * R;
    int mode = options.optimisationMode;
    mode = effectiveMode(mode);
    float sw = 0, sv = 0;
    for (int i = 1; i <= list.count(); ++i) {
        const FaultDatum& d = list[i];
        float w = datumWeight(d, options);
        if (!activeDatum(d, options)) continue;
        int absCode = std::abs(d.typeCode);
        // Under selection 2, data without an angular part are skipped entirely; their zero values
        // would otherwise pull the mean down.
        if (selection == 2 && !(mode == modeSlipDeviation || mode == modeSlipSine ||
                                (mode == modeComposite && absCode <= codeLastFault)))
            continue;
        DirectionCosines shear;
        float Tmag, Nmag;
        stressOnPlane(vectors.normals[i], axes[1], axes[2], axes[3], sigma1, sigma2, sigma3, shear, Tmag,
                      Nmag);
        // phi is already rounded to 0.1 when compared, so 29.96 passes a limit of 30.
        float phi = frictionAngle(Tmag, Nmag, options.cohesion);
        if (phi < options.frictionAngle) continue; // weight 0
        const DirectionCosines& slip = vectors.slipVectors[i];
        // Equal stresses have no shear direction; the 0 passed then avoids the division.
        if (undefinedSlip(mode, d.typeCode, slip, sigma1 > sigma3 ? Tmag / (sigma1 - sigma3) : 0))
            continue; // weight 0
        float alpha = 0;
        if (absCode <= codeAxisUnknown && !(slip.x == 0 && slip.y == 0 && slip.z == 0)) {
            alpha = angleBetween(shear, slip);
            if (d.typeCode == codeUnknownSense && alpha > 90) alpha = 180 - alpha;
        }
        sw += w;
        sv += w * datumValue(mode, selection, d.typeCode, Tmag, Nmag, sigma1, sigma3, alpha, phi);
    }
    // 0 is also the result when no datum counted, so it does not by itself prove a good fit.
    return sw == 0 ? 0.0f : sv / sw;
}
