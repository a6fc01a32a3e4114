#pragma once
// Scoring of fault-slip data against a reduced stress tensor: per-datum slip deviation, friction angle,
// stresses and conjugacy deviation, the mechanical character and category, the misfit value of the chosen
// mode, and the function F that the optimisation minimises or maximises. Degrees and single precision
// throughout.
#include <functional>
#include <string>
#include <vector>

#include "data/faultdata.h"
#include "geometry/stress.h"
#include "geometry/vectors.h"

// The options of the scoring, kept in the settings file between runs.
struct OptimisationOptions {
    std::string weighting = "Y";
    float cohesion = 0;
    float frictionAngle = 16.7f; // "Omega Min": below it a fault is not activated
    float alphaMax = 30;
    float deltaMax = 25;
    int optimisationMode = 5; // 1-9; anything else behaves as 5
    float typeFactor = 0.5f;
};

// The optimisation modes: what the misfit value of a datum measures, 1-5 for fault-slip data, 6-9 for
// tension and compression fractures.
enum OptimisationMode : int {
    modeSlipDeviation = 1, // alpha, minimised
    modeSlipSine = 2,      // sin^2(alpha/2), minimised
    modeFrictionMax = 3,   // friction angle, maximised
    modeShearMax = 4,      // shear stress, maximised
    modeComposite = 5,     // the composite function, minimised
    modeFrictionMin = 6,
    modeShearMin = 7,
    modeNormalMin = 8,
    modeNormalMax = 9,
};
// The mode that applies: any value outside 1-9 behaves as the composite function.
int effectiveMode(int mode);
// The modes whose ratio search scores only the fault-slip data (1, 2 and 5).
bool ratioMode(int mode);

// The modes whose value takes the slip deviation (1, 2 and 5).
bool slipEntersValue(int mode);

// Below this fraction of S1 - S3 the resolved shear has no direction of its own (a plane normal to an axis):
// single-precision axes and data turn it at will.
constexpr float undefinedShearFraction = 1e-6f;

// A fault whose slip direction is undefined, in a mode that scores the slip: its line missing (00/000) or its
// sense not to be oriented (slip vector zero), or its plane normal to an axis (resolved shear below
// undefinedShearFraction of S1 - S3, shear given over that difference). Such a datum would score a perfect or
// an arbitrary slip deviation; it is left out of F and counted apart.
bool undefinedSlip(int mode, int typeCode, const DirectionCosines& slip, float relativeShear);

// True for the modes whose F is maximised (3, 4, 9).
bool maximisingMode(int mode);

enum DatumCategory : int {
    categoryNone = 0, // weight 0: counted nowhere
    categoryConjugated = 1,
    categoryReactivated = 2,
    categoryNonActivated = 3,
    categoryRejected = 4,
};

struct DatumScore {
    float reducedNormal = 0, reducedShear = 0;
    DirectionCosines shearDirection;
    float shearPlunge = 0, shearAzimuth = 0; // the theoretical striation
    int theoreticalCode = 0;
    float Nmag = 0, Tmag = 0;
    float alpha = 0;   // 0-180, one decimal
    float phi = 0;     // 0-90, one decimal
    float delta = 0;   // 0-90, one decimal
    int character = 0; // 1 Tfault ... 6 Cjoint; 0 never scored
    int category = categoryNone;
    float effectiveWeight = 0;
    float value = 0;
    bool undefinedSlip = false; // left out of F (see undefinedSlip)
};

// The friction angle Phi of a plane, 0-90 to one decimal: atan((Tmag - cohesion) / Nmag), 0 when Nmag is 0.
float frictionAngle(float Tmag, float Nmag, float cohesion);

// "Tfault" ... "Cjoint" for 1-6, six blanks otherwise.
std::string characterText(int character);

// Means per category, k = 0 (all) and 1-4.
struct CategoryStatistics {
    int count[5] = {0, 0, 0, 0, 0};
    float meanAlpha[5] = {0, 0, 0, 0, 0};
    float meanPhi[5] = {0, 0, 0, 0, 0};
    float meanDelta[5] = {0, 0, 0, 0, 0};
    float meanNmag[5] = {0, 0, 0, 0, 0};
    float meanTmag[5] = {0, 0, 0, 0, 0};
};

// Plane normals and slip vectors, element 0 unused; zero vectors for data of weight 0.
struct PreparedData {
    std::vector<DirectionCosines> normals;
    std::vector<DirectionCosines> slipVectors;
};
PreparedData prepareData(const FaultDataList& list);

// The normals of the two ideal conjugate shear planes (containing S2, 30 degrees from S1).
void conjugatePlaneNormals(const DirectionCosines& S1, const DirectionCosines& S3, DirectionCosines& normalA,
                           DirectionCosines& normalB);

// The datum weight w: its weight, or 1 for every non-zero weight when weighting is "N".
float datumWeight(const FaultDatum& d, const OptimisationOptions& options);
// w not 0 and code neither 20 (XA) nor 30 (XJ).
bool activeDatum(const FaultDatum& d, const OptimisationOptions& options);

// Misfit value of one datum; selection 2 (the ratio search) leaves the values marked so at 0.
float datumValue(int mode, int selection, int typeCode, float Tmag, float Nmag, float sigma1, float sigma3,
                 float alpha, float phi);

// Full scoring of one active datum against tensor axes[1..3] with magnitudes m (sigma1, R, ratioS3S1 and the
// derived values); conjugate holds the two conjugate plane normals. Category is left to categoriseData.
DatumScore scoreDatum(const FaultDatum& datum, const DirectionCosines& normal, const DirectionCosines& slip,
                      const DirectionCosines axes[4], const StressMagnitudes& m,
                      const DirectionCosines conjugate[2], const OptimisationOptions& options);

// Categories of the data with a non-zero weight (scores[1..n]) and their statistics.
// How many scored data have an undefined slip (scores[1..n]).
int undefinedSlipCount(const std::vector<DatumScore>& scores);

CategoryStatistics categoriseData(const FaultDataList& list, std::vector<DatumScore>& scores,
                                  const OptimisationOptions& options);

// Weighted mean of the values of the active data (non activated ones included, those of undefined slip left
// out), 0 when the weights sum to 0.
float functionF(const FaultDataList& list, const std::vector<DatumScore>& scores,
                const OptimisationOptions& options);

// Scores every active datum; the others keep a zero score. scores[0] unused.
std::vector<DatumScore> scoreData(const FaultDataList& list, const PreparedData& vectors,
                                  const DirectionCosines axes[4], const StressMagnitudes& m,
                                  const OptimisationOptions& options);

// Called once per tensor evaluation with the evaluation index, the number of data and the three magnitudes;
// returning false asks the search to stop (the evaluation still completes).
using EvaluationProgress = std::function<bool(int evaluation, int datum, float s1, float s2, float s3)>;

// The lighter evaluation of the searches: sigma1 100, sigma3 100 ratioS3S1, sigma2 from R; non activated data
// and data of undefined slip weigh 0; alpha unrounded. Returns F (0 when no datum counts).
float evaluateTensor(const DirectionCosines axes[4], float R, float ratioS3S1, const FaultDataList& list,
                     const PreparedData& vectors, const OptimisationOptions& options, int selection);
