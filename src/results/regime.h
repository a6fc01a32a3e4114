#pragma once
// Two classifications of a result: the tectonic regime of a reduced tensor (from its axis plunges and R) with
// the arrows of its stress symbol, and the World Stress Map quality rank of an optimisation result.
#include <string>

struct StressRegime {
    std::string regimeText; // qualifier + " " + regime word ("Pure EXTENSIVE", "Oblique ", " ")
    int regimeIndex = 0;    // 1 extensive, 2 strike-slip, 3 compressive, 0 none
    float symbolS1 = 0;     // 1 compressional arrow, -1 extensional, between: shorter arrows, 0 none
    float symbolS2 = 0;
    float symbolS3 = 0;
};

// Plunges in degrees (0-90, downwards); the first rule that applies decides.
StressRegime stressRegime(float s1Plunge, float s2Plunge, float s3Plunge, float R);

struct QualityRank {
    std::string QRw; // "A" (best) to "E"
    std::string QRt; // QRw, or the spread limit of the data when that is worse
    float QI = 0;    // two decimals
};

// n: active data; nT: initial data count (0 means n); CLw, DTw: weighted sense and type reliability; alpha:
// the mean slip deviation in degrees; Plen, Slen: resultant lengths of the planes and the lines (0-1). With n
// and nT both 0 the ratio n/nT is taken as 0 rather than 0/0.
QualityRank qualityRanking(int n, int nT, float CLw, float alpha, float DTw, float Plen, float Slen);

// Type weight t of a datum for DTw, from its data type (column 5) and fracture code. Types outside 1-7 carry
// the weight of the previous datum, which the caller passes as previous (0 for the first).
float typeWeight(int dataType, int typeCode, float previous);

// The stress regime of the World Stress Map scheme from the plunges of S1, S2, S3: NF, NS, SS, TS, TF or U.
std::string stressMapRegime(double plunge1, double plunge2, double plunge3);
