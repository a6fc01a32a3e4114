#pragma once
// The right-dihedron method: each datum divides the directions into compressional (0) and extensional (100)
// parts; averaged over the data at the 384 directions of the counting grid, the lowest values give S1, the
// highest S3. Pure computation: records in, records out, progress through a callback.
#include <functional>
#include <string>
#include <vector>

#include "data/faultdata.h"
#include "geometry/vectors.h"

constexpr int gridDirectionCount = 384;
// Degrees to radians in this method: the single-precision value of 3.1416 / 180, which stored grids rely on.
constexpr float diederDegree = 0.017453333f;
constexpr float deviationNotApplicable = -999;
// Error codes of a damaged grid file (a missing one is errGridMissing of the file layer): too short, not
// numbers.
constexpr int errGridTooShort = 62;
constexpr int errGridNotNumbers = 13;

// Directions 1-384 (element 0 unused), radians.
struct CountingGrid {
    std::vector<float> azimuth = std::vector<float>(gridDirectionCount + 1);
    std::vector<float> plunge = std::vector<float>(gridDirectionCount + 1);
};

struct DiederOptions {
    std::string weighting = "Y";
    std::string countingDeviation = "Y";
    float coneAngle = 15;
};

struct DiederResult {
    std::vector<float> counting = std::vector<float>(gridDirectionCount + 1); // 1-384, 0-100
    std::vector<float> deviation = std::vector<float>(1);                     // 1-n, percent, or -999
    int lowCount = 0, highCount = 0;                                          // at most 192 each
    float lowValue = 0, highValue = 0;
    AxisOrientation mean[4];       // S1-S3 as found (degrees); element 0 unused
    AxisOrientation orthogonal[4]; // after orthogonalisation (whole degrees)
    float valueAtS2 = 0, R = 0;
    float meanDeviation = 0, deviationSpread = 0;
    int usedCount = 0;
};

// The passes report (pass, direction): pass 1 counting, 2 checking; direction 1-384.
using DiederProgress = std::function<void(int pass, int direction)>;

// Grid file bytes: 5 free lines, then 384 pairs azimuth, plunge (radians) separated by blanks, commas or line
// ends. 0, errGridTooShort (fewer numbers) or errGridNotNumbers (a field that is not a number, a plunge
// outside 0 to pi/2, an azimuth beyond two turns).
int parseCountingGrid(const std::string& bytes, CountingGrid& grid);
// Reads "griddata.def" from the start directory (else the installed share folder): 0, errGridMissing, or a
// parse error.
int readCountingGrid(CountingGrid& grid);

// Data that take part: code not 0 and below 30, weight not 0.
int usedDataCount(const FaultDataList& data);
// True for the data the passes count: weight not 0 and a fault (+-10..12) or TJ, CJ, SA (23, -23, -24).
bool countedDatum(const FaultDatum& d);
// Value 0, 50 or 100 of datum d at grid direction i (0 for data that are not counted).
float dihedronValue(const FaultDatum& d, float coneAngle, const CountingGrid& grid, int i);

// Counting values 1-384. A cone angle of 0 counts as 16.7 (the caller writes that back to the setting).
std::vector<float> countingPass(const FaultDataList& data, const DiederOptions& options,
                                const CountingGrid& grid, const DiederProgress& progress = {});
// Counting deviation per datum (1-n): mean |counting - own value| over the grid; -999 for codes 0 and 30+.
std::vector<float> checkingPass(const FaultDataList& data, const DiederOptions& options,
                                const CountingGrid& grid, const std::vector<float>& counting,
                                const DiederProgress& progress = {});
// Both passes at once (the values of each datum computed once): what an execution runs.
void runPasses(const FaultDataList& data, const DiederOptions& options, const CountingGrid& grid,
               DiederResult& result, const DiederProgress& progress = {});
void deviationStatistics(const std::vector<float>& deviations, const FaultDataList& data,
                         const std::string& weighting, float& mean, float& spread);
// Extremes and mean axes. False (axes and counts left as they were) when the grid is uniform.
bool extractAxes(const CountingGrid& grid, DiederResult& result);
// Value at the orthogonalised S2 and R, from result.orthogonal.
void estimateRatio(const CountingGrid& grid, DiederResult& result);

// The grid direction i in degrees.
AxisOrientation gridDirection(const CountingGrid& grid, int i);

// What a counting-net plot needs: every grid direction with its counting value and symbol class (0 a point,
// 1-10 discs of that radius, 11 for 100), and the four counting-deviation classes per datum.
struct CountingNetPoint {
    AxisOrientation direction;
    float value = 0;
    int symbolClass = 0;
};
std::vector<CountingNetPoint> countingNetPoints(const CountingGrid& grid, const DiederResult& result);
// Index 1-4 of a counting deviation: 1 up to mean + s/2 (and -999), 2 up to mean + s, 3 up to mean + 2s, 4
// above.
int deviationClass(float deviation, float mean, float spread);
