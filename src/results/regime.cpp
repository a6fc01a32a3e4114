/*
 * Classifies a stress result by fixed thresholds, keeping no state between calls. One function
 * turns axis plunges and R into a regime text with arrow lengths, another applies a separate set
 * of limits to plunges alone. The quality rank compares count, reliabilities and deviation with a
 * table, then lowers the letter when the data are too clustered. Tests run from top to bottom and
 * the first match wins, so their order is part of the rules.
 */
#include "results/regime.h"

#include <cmath>

#include "data/codes.h"
#include "geometry/common.h"

// Axes at right angles cannot have two plunges of 50 or more, so the first three branches do not
// compete. The later ones handle oblique tensors, where each plunge is at most 50.
StressRegime stressRegime(float s1Plunge, float s2Plunge, float s3Plunge, float R) {
    StressRegime r;
    std::string qualifier, word;
    if (s1Plunge > 50) {
        word = "EXTENSIVE";
        qualifier = R < 0.25f ? "Radial" : R > 0.75f ? "Strike-slip" : "Pure";
        r.regimeIndex = 1;
        float s2 = 2 * R - 1;
        // Halving above 0.5 keeps the intermediate arrow short on the compressional side: R 0.25
        // gives -0.5, but R 0.75 gives 0.25. The compressive branch halves the other side instead.
        if (R > 0.5f) s2 /= 2;
        r.symbolS1 = 1, r.symbolS2 = s2, r.symbolS3 = -1;
    } else if (s2Plunge >= 50) {
        word = "STRIKE-SLIP";
        qualifier = R < 0.3f ? "Compressive" : R > 0.7f ? "Extensive" : "Pure";
        r.regimeIndex = 2;
        // One arrow shrinks as R leaves 0.5 while the other stays full: R 0.7 gives S1 0.8 and S3
        // -1, R 0.3 gives S1 1 and S3 -0.8.
        r.symbolS1 = R > 0.5f ? 1.5f - R : 1;
        r.symbolS2 = 0;
        r.symbolS3 = R < 0.5f ? -0.5f - R : -1;
    } else if (s3Plunge >= 50) {
        word = "COMPRESSIVE";
        qualifier = R < 0.25f ? "Strike-slip" : R > 0.75f ? "radial" : "Pure";
        r.regimeIndex = 3;
        float s2 = 2 * R - 1;
        if (R < 0.5f) s2 /= 2;
        r.symbolS1 = 1, r.symbolS2 = s2, r.symbolS3 = -1;
    } else if (s1Plunge <= 30) {
        word = "COMPRESSIVE", qualifier = "Oblique", r.regimeIndex = 3;
        r.symbolS1 = 1, r.symbolS2 = 0, r.symbolS3 = 0;
    } else if (s2Plunge > 30 && s3Plunge <= 30) {
        word = "EXTENSIVE", qualifier = "Oblique", r.regimeIndex = 1;
        r.symbolS1 = 1, r.symbolS2 = 0, r.symbolS3 = -1;
    } else if (s2Plunge > 30) {
        // All three plunges exceed 30 here, so no regime is named: the text is a lone space and
        // the arrows stay 0.
        r.regimeIndex = 0;
    } else if (R < 0.2f) {
        word = "radial EXTENSIVE", qualifier = "Oblique", r.regimeIndex = 1;
        r.symbolS1 = 1, r.symbolS2 = 0, r.symbolS3 = -1;
    } else if (R > 0.8f) {
        word = "radial COMPRESSIVE", qualifier = "Oblique", r.regimeIndex = 3;
        r.symbolS1 = 1, r.symbolS2 = -1, r.symbolS3 = 0;
    } else {
        qualifier = "Oblique", r.regimeIndex = 0;
    }
    r.regimeText = qualifier + " " + word;
    return r;
}

namespace {
// The later (worse) of two rank letters.
std::string worse(const std::string& a, const std::string& b) {
    return a >= b ? a : b;
}
} // namespace

QualityRank qualityRanking(int n, int nT, float CLw, float alpha, float DTw, float Plen, float Slen) {
    if (nT == 0) nT = n;
    float ratio = nT == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(nT);
    struct Row {
        const char* letter;
        int n;
        float ratio, CLw, alpha, DTw;
    };
    // Rows run from best to worst and every limit of a row must hold: a single alpha of 13 brings
    // an otherwise perfect result down to C.
    static const Row rows[] = {{"A", 25, 0.6f, 0.7f, 9, 0.9f},
                               {"B", 15, 0.4f, 0.55f, 12, 0.75f},
                               {"C", 10, 0.3f, 0.4f, 15, 0.5f},
                               {"D", 6, 0.15f, 0.25f, 18, 0.25f}};
    QualityRank q;
    q.QRw = "E";
    for (const Row& row : rows) {
        if (n >= row.n && ratio >= row.ratio && CLw >= row.CLw && alpha <= row.alpha && DTw >= row.DTw) {
            q.QRw = row.letter;
            break;
        }
    }
    std::string limit = "E";
    // Resultant lengths near 1 mean nearly parallel data, so the larger of the two caps the rank:
    // Plen 0.9 with Slen 0.5 limits an A to C.
    if (Plen <= 0.75f && Slen <= 0.75f)
        limit = "A";
    else if (Plen <= 0.85f && Slen <= 0.85f)
        limit = "B";
    else if (Plen <= 0.92f && Slen <= 0.92f)
        limit = "C";
    else if (Plen <= 0.95f && Slen <= 0.95f)
        limit = "D";
    q.QRt = worse(q.QRw, limit);
    // Guards the division below; with alpha 0, QI keeps its default 0.
    if (alpha != 0) {
        // Rises with the count but levels off below 90 degrees: 10 data give 45.
        float spread = radToDeg(std::atan(static_cast<float>(n) / 10.0f));
        float qi = (1 - Plen) * (1 - Slen) * CLw * DTw / alpha * spread * ratio * 100;
        q.QI = roundTo(qi, 2);
    }
    return q;
}

float typeWeight(int dataType, int typeCode, float previous) {
    switch (dataType) {
    case 1:
        return 1.0f;
    case 2:
    case 3:
        return 0.5f;
    case 4:
        if (typeCode == codeTensionJoint || typeCode == codeCompressionJoint || typeCode == codeStylolite)
            return 0.5f;
        // Relies on the numeric order of the codes, so renumbering them changes weights.
        if (typeCode > codeJointUnknown) return 0.25f;
        return 0.0f;
    case 5:
    case 6:
    case 7:
        return 0.75f;
    default:
        return previous;
    }
}

// The ranges leave gaps: plunges p1 45 and p3 30 satisfy no rule and give U.
std::string stressMapRegime(double p1, double p2, double p3) {
    if (p1 >= 52 && p3 <= 35) return "NF";
    if (p1 >= 40 && p1 < 52 && p3 <= 20) return "NS";
    if ((p1 < 40 && p2 >= 45 && p3 <= 20) || (p1 <= 20 && p2 >= 45 && p3 < 40)) return "SS";
    if (p1 <= 20 && p3 >= 40 && p3 < 52) return "TS";
    if (p1 <= 35 && p3 >= 52) return "TF";
    return "U";
}
