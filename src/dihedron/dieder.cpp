/*
 * Sorts each direction of the counting grid into compression or extension for each datum, averages
 * those values over the data, and reads the stress axes and the ratio R from the extremes. Data
 * and grid are turned into vectors before the loops, which are then left with dot products and
 * angle tests. The counting pass fills the mean values, and the checking pass measures how far
 * each datum lies from them. extractAxes needs that counting; estimateRatio needs the extremes it
 * finds and also the orthogonal axes, which the caller must put in the result in between.
 * Directions and data are numbered from 1.
 */
#include "dihedron/dieder.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "data/codes.h"
#include "geometry/common.h"
#include "platform/files.h"

namespace {

// What one datum needs at every grid direction, computed once per pass.
struct PreparedDatum {
    int kind = 0; // 0 not counted, 1 fault, 2 joint or stylolite
    // For a fault the sign, 1 or -1, that valueAt multiplies in; for kind 2 the value 2 marks
    // tension and another value the opposite.
    int family = 0;
    double upward[2][3] = {{0, 0, 0}, {0, 0, 0}}; // upward normals of the fault plane and the auxiliary plane
    // Axis from which the cone test measures its angle; set for kind 2 only.
    DirectionCosines reference;
};

// The same directions in two forms: down serves the side-of-plane test of faults and avoids the
// rounding of a trip through degrees, vector serves the cone test of joints and stylolites.
struct PreparedGrid {
    std::vector<std::array<double, 3>> down; // unit vectors of the radians as stored
    std::vector<DirectionCosines> vector;
};

// With a cone of 0 the cone test would give 50 at every direction, as no angle is below 0 and none
// above 90; 16.7 is used instead.
float effectiveCone(float coneAngle) {
    return coneAngle == 0 ? 16.7f : coneAngle;
}

PreparedGrid prepareGrid(const CountingGrid& grid) {
    PreparedGrid g;
    g.down.resize(gridDirectionCount + 1);
    g.vector.resize(gridDirectionCount + 1);
    for (int i = 1; i <= gridDirectionCount; ++i) {
        double plunge = grid.plunge[i], azimuth = grid.azimuth[i];
        // x points east, y north and z up, so a plunging direction has a negative z: plunge 45
        // degrees towards azimuth 90 gives about (0.71, 0, -0.71). The normals in prepareDatum use
        // the same axes, which the dot products in valueAt rely on.
        g.down[i] = {std::sin(azimuth) * std::cos(plunge), std::cos(azimuth) * std::cos(plunge),
                     -std::sin(plunge)};
        AxisOrientation a = gridDirection(grid, i);
        g.vector[i] = toDirectionCosines(a.plunge, a.azimuth);
    }
    return g;
}

PreparedDatum prepareDatum(const FaultDatum& d) {
    PreparedDatum p;
    // Kind 0 stays for a datum that does not count; valueAt answers 0 for it and both passes skip
    // it.
    if (!countedDatum(d)) return p;
    p.family = codeFamily(d.typeCode);
    if (p.family == 1 || p.family == -1) {
        p.kind = 1;
        float auxiliaryDirection = d.lineAzimuth >= 180 ? d.lineAzimuth - 180 : d.lineAzimuth + 180;
        float dips[2] = {d.planeDip * diederDegree, (90 - d.linePlunge) * diederDegree};
        float directions[2] = {d.planeDipDirection * diederDegree, auxiliaryDirection * diederDegree};
        // A direction lies above a plane when it makes an angle of at most 90 degrees with the plane's
        // upward normal: the tangent of the apparent dip says the same but fails at dip 90 (and plunge 0).
        for (int k = 0; k < 2; ++k) {
            double dip = dips[k], direction = directions[k];
            p.upward[k][0] = std::sin(dip) * std::sin(direction);
            p.upward[k][1] = std::sin(dip) * std::cos(direction);
            p.upward[k][2] = std::cos(dip);
        }
    } else {
        p.kind = 2;
        // Code -24 is measured from its own line; the other codes that get here have a plane,
        // whose reference is derived from its dip vector.
        if (d.typeCode == -24)
            p.reference = toDirectionCosines(d.linePlunge, d.lineAzimuth);
        else
            p.reference = verticalPerpendicular(toDirectionCosines(d.planeDip, d.planeDipDirection));
    }
    return p;
}

// Expects i within 1 to gridDirectionCount and a cone that has been through effectiveCone.
inline float valueAt(const PreparedDatum& p, float cone, const PreparedGrid& g, int i) {
    if (p.kind == 1) {
        int side[2];
        const std::array<double, 3>& u = g.down[i];
        for (int k = 0; k < 2; ++k) {
            const double* n = p.upward[k];
            // A direction exactly on a plane counts as above it, so side is never 0 and the
            // product below is always 1 or -1.
            side[k] = u[0] * n[0] + u[1] * n[1] + u[2] * n[2] >= 0 ? 1 : -1;
        }
        // The product of the sides is 1 in two opposite quadrants and -1 in the other two.
        // Straight down lies below two inclined planes, so -1 times -1 is 1: family 1 gives 0
        // there, family -1 gives 100.
        return side[0] * side[1] * p.family >= 1 ? 0.0f : 100.0f;
    }
    if (p.kind == 2) {
        float t = angleBetween(p.reference, g.vector[i]);
        // An axis has two ends, so 130 degrees from one of them is 50 from the other.
        if (t > 90) t = 180 - t;
        bool tension = p.family == 2;
        // With a cone of 15 and tension, 10 degrees gives 100, 40 gives 50 and 80 gives 0; without
        // tension 0 and 100 change places. Both limits, 15 and 75, fall to the neutral 50.
        if (cone > t) return tension ? 100.0f : 0.0f;
        if (t <= 90 - cone) return 50.0f;
        return tension ? 0.0f : 100.0f;
    }
    return 0;
}

float datumWeight(const FaultDatum& d, const DiederOptions& options) {
    return options.weighting == "N" ? 1.0f : d.weight;
}

bool deviationApplies(const FaultDatum& d) {
    return !(d.typeCode == 0 || d.typeCode >= 30);
}

} // namespace

// Returns at the first fault found; numbers after the 768th are not looked at.
int parseCountingGrid(const std::string& bytes, CountingGrid& grid) {
    size_t pos = 0;
    for (int skipped = 0; skipped < 5 && pos < bytes.size(); ++skipped) {
        size_t nl = bytes.find('\n', pos);
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
    }
    // Filled apart from the caller's grid, which stays as it was when an error is returned.
    CountingGrid read;
    int numbers = 0;
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; };
    while (numbers < 2 * gridDirectionCount) {
        // A run of separators counts as one, so two commas in a row do not make an empty field.
        while (pos < bytes.size() && separator(bytes[pos]))
            ++pos;
        if (pos >= bytes.size()) return errGridTooShort;
        size_t end = pos;
        while (end < bytes.size() && !separator(bytes[end]))
            ++end;
        std::string field = bytes.substr(pos, end - pos);
        pos = end;
        char* stop = nullptr;
        errno = 0;
        float value = std::strtof(field.c_str(), &stop);
        // The number must use up the whole field, so "1.2x" is refused; isfinite turns away "inf",
        // "nan" and values too large for a float.
        if (stop != field.c_str() + field.size() || !std::isfinite(value)) return errGridNotNumbers;
        // A direction off the lower hemisphere, or an angle of no turn at all, is not a grid's.
        bool plunge = numbers % 2 == 1;
        if (plunge ? (value < 0 || value > 1.5709f) : (value < -6.2832f || value > 12.5664f))
            return errGridNotNumbers;
        // Numbers 0 and 1 are azimuth and plunge of direction 1, numbers 766 and 767 those of
        // direction 384.
        int i = numbers / 2 + 1;
        if (numbers % 2 == 0)
            read.azimuth[i] = value;
        else
            read.plunge[i] = value;
        ++numbers;
    }
    grid = read;
    return 0;
}

int readCountingGrid(CountingGrid& grid) {
    std::string bytes;
    // Whatever the reason for a failed read, the caller gets errGridMissing.
    if (readFileBytes(installationFile("griddata.def"), bytes) != 0) return errGridMissing;
    return parseCountingGrid(bytes, grid);
}

// Divides by the method's own constant so that a stored 1.5708 comes back as about 90 degrees.
AxisOrientation gridDirection(const CountingGrid& grid, int i) {
    return {grid.plunge[i] / diederDegree, grid.azimuth[i] / diederDegree};
}

// Wider than countedDatum: a weighted datum whose code is below 30 but not in that function's list
// is included here, though it adds nothing to the passes.
int usedDataCount(const FaultDataList& data) {
    int used = 0;
    for (int j = 1; j <= data.count(); ++j)
        if (data[j].typeCode != 0 && data[j].typeCode < 30 && data[j].weight != 0) ++used;
    return used;
}

// A code added to this list must also suit prepareDatum, where a family other than 1 or -1 is
// treated as a joint or stylolite.
bool countedDatum(const FaultDatum& d) {
    if (d.weight == 0) return false;
    switch (d.typeCode) {
    case 10:
    case 11:
    case 12:
    case -10:
    case -11:
    case -12:
    case 23:
    case -23:
    case -24:
        return true;
    default:
        return false;
    }
}

// Prepares the whole grid for a single value, so it suits single queries; loops should prepare
// once as the passes do.
float dihedronValue(const FaultDatum& d, float coneAngle, const CountingGrid& grid, int i) {
    PreparedGrid g = prepareGrid(grid);
    return valueAt(prepareDatum(d), effectiveCone(coneAngle), g, i);
}

void runPasses(const FaultDataList& data, const DiederOptions& options, const CountingGrid& grid,
               DiederResult& result, const DiederProgress& progress) {
    const int n = data.count();
    const float cone = effectiveCone(options.coneAngle);
    PreparedGrid g = prepareGrid(grid);
    std::vector<PreparedDatum> prepared(n + 1);
    std::vector<float> weights(n + 1, 0);
    double weightSum = 0;
    std::vector<int> counted;
    for (int j = 1; j <= n; ++j) {
        prepared[j] = prepareDatum(data[j]);
        // Data that do not count get no place in counted and no share in weightSum, so they cannot
        // pull the mean towards 0.
        if (prepared[j].kind == 0) continue;
        counted.push_back(j);
        weights[j] = datumWeight(data[j], options);
        weightSum += weights[j];
    }
    // The values of every counted datum at every direction, kept for the checking pass (0, 50, 100 fit a
    // byte).
    std::vector<uint8_t> values(counted.size() * gridDirectionCount);
    result.counting.assign(gridDirectionCount + 1, 0);
    for (int i = 1; i <= gridDirectionCount; ++i) {
        if (progress) progress(1, i);
        double sum = 0;
        // One row per direction and one column per counted datum: direction 1 starts at byte 0,
        // and with 50 counted data direction 2 starts at byte 50.
        uint8_t* row = values.data() + static_cast<size_t>(i - 1) * counted.size();
        for (size_t k = 0; k < counted.size(); ++k) {
            int j = counted[k];
            float v = valueAt(prepared[j], cone, g, i);
            row[k] = static_cast<uint8_t>(v);
            sum += weights[j] * v;
        }
        // Weighted mean: values 0, 50 and 100 with weights 1, 1 and 2 give 250 / 4 = 62.5. A
        // weight sum of 0, as when nothing counts, gives 0 instead of a division by zero.
        result.counting[i] = weightSum == 0 ? 0.0f : static_cast<float>(sum / weightSum);
    }
    // Returns before the deviation fields are touched, so a reused result keeps the ones it had.
    if (options.countingDeviation != "Y") return;
    std::vector<float> deviation(n + 1, 0);
    for (int i = 1; i <= gridDirectionCount; ++i) {
        if (progress) progress(2, i);
        const uint8_t* row = values.data() + static_cast<size_t>(i - 1) * counted.size();
        for (size_t k = 0; k < counted.size(); ++k)
            deviation[counted[k]] += std::fabs(result.counting[i] - row[k]);
    }
    for (int j = 1; j <= n; ++j) {
        // A datum of weight 0 keeps deviation 0; the mark -999 goes to weighted data of code 0 or
        // of 30 and above.
        if (data[j].weight == 0) continue;
        deviation[j] = deviationApplies(data[j]) ? deviation[j] / gridDirectionCount : deviationNotApplicable;
    }
    result.deviation = deviation;
    deviationStatistics(result.deviation, data, options.weighting, result.meanDeviation,
                        result.deviationSpread);
}

std::vector<float> countingPass(const FaultDataList& data, const DiederOptions& options,
                                const CountingGrid& grid, const DiederProgress& progress) {
    // Works on a copy of the options with the deviation switched off, so runPasses stops after
    // pass 1.
    DiederOptions countingOnly = options;
    countingOnly.countingDeviation = "N";
    DiederResult result;
    runPasses(data, countingOnly, grid, result, progress);
    return result.counting;
}

// Gives the deviations runPasses would, but works the values out afresh because only the counting
// is handed in, which must reach element 384. The mean and spread are left to deviationStatistics.
std::vector<float> checkingPass(const FaultDataList& data, const DiederOptions& options,
                                const CountingGrid& grid, const std::vector<float>& counting,
                                const DiederProgress& progress) {
    const int n = data.count();
    const float cone = effectiveCone(options.coneAngle);
    PreparedGrid g = prepareGrid(grid);
    std::vector<PreparedDatum> prepared(n + 1);
    for (int j = 1; j <= n; ++j)
        prepared[j] = prepareDatum(data[j]);
    std::vector<float> deviation(n + 1, 0);
    for (int i = 1; i <= gridDirectionCount; ++i) {
        if (progress) progress(2, i);
        for (int j = 1; j <= n; ++j)
            if (prepared[j].kind != 0)
                deviation[j] += std::fabs(counting[i] - valueAt(prepared[j], cone, g, i));
    }
    for (int j = 1; j <= n; ++j) {
        if (data[j].weight == 0) continue;
        deviation[j] = deviationApplies(data[j]) ? deviation[j] / gridDirectionCount : deviationNotApplicable;
    }
    return deviation;
}

void deviationStatistics(const std::vector<float>& deviations, const FaultDataList& data,
                         const std::string& weighting, float& mean, float& spread) {
    int n = data.count();
    std::vector<float> weights(n + 1, 0);
    for (int j = 1; j <= n; ++j)
        weights[j] = data[j].weight;
    std::vector<float> values = deviations;
    // Fits the vector to the list: missing deviations become 0, surplus ones are dropped.
    values.resize(n + 1, 0);
    meanAndDeviation(n, weighting, values, weights, mean, spread);
}

bool extractAxes(const CountingGrid& grid, DiederResult& result) {
    float high = 0, low = 100;
    for (int i = 1; i <= gridDirectionCount; ++i) {
        if (result.counting[i] >= high) high = result.counting[i];
        if (result.counting[i] <= low) low = result.counting[i];
    }
    // Nothing has been written yet at this point, which is how a uniform grid leaves the earlier
    // axes and counts in place.
    if (high <= low) return false;
    // The directions holding one extreme value, at most 192: a further one takes the last place.
    auto meanOf = [&](float value, int& count) {
        std::vector<float> plunges(193), azimuths(193);
        count = 0;
        for (int i = 1; i <= gridDirectionCount; ++i) {
            // Exact comparison is sound here, as value was copied from this same array.
            if (result.counting[i] != value) continue;
            if (count < 192) ++count;
            AxisOrientation a = gridDirection(grid, i);
            plunges[count] = a.plunge;
            azimuths[count] = a.azimuth;
        }
        DirectionCosines mean;
        float length = 0, spread = 0;
        meanOrientation(count, "L", plunges, azimuths, mean, length, spread);
        return mean;
    };
    DirectionCosines s3 = meanOf(high, result.highCount);
    DirectionCosines s1 = meanOf(low, result.lowCount);
    // S2 is taken perpendicular to both means, but S1 and S3 are averaged separately and need not
    // be at right angles; the three become orthogonal later, outside this function.
    DirectionCosines s2 = unitCross(s1, s3);
    result.highValue = high;
    result.lowValue = low;
    result.mean[1] = toOrientation(s1);
    result.mean[2] = toOrientation(s2);
    result.mean[3] = toOrientation(s3);
    return true;
}

void estimateRatio(const CountingGrid& grid, DiederResult& result) {
    float value[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 3; ++k) {
        const AxisOrientation& axis = result.orthogonal[k];
        int nearest = 1;
        float nearestDistance = 0;
        for (int i = 1; i <= gridDirectionCount; ++i) {
            AxisOrientation g = gridDirection(grid, i);
            float dp = g.plunge - axis.plunge, da = g.azimuth - axis.azimuth;
            float distance = std::sqrt(dp * dp + da * da);
            // Distance is measured on plunge and azimuth as plain numbers: 3 and 4 degrees off
            // make 5. The first direction nearer than 7 ends the search, so grid order matters;
            // otherwise the closest one is kept.
            if (distance < 7) {
                nearest = i;
                break;
            }
            if (i == 1 || distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        value[k] = result.counting[nearest];
    }
    // The extremes replace the values looked up for S1 and S3, so only the one at S2 comes from
    // the search.
    value[1] = result.lowValue;
    value[3] = result.highValue;
    result.valueAtS2 = value[2];
    if (value[1] < value[2]) {
        float span = value[3] - value[1];
        // With extremes 10 and 90 and 42 at S2, R is (90 - 42) / 80 = 0.6. A value at S2 no higher
        // than the lowest gives 1.
        result.R = span > 0 ? roundTo((value[3] - value[2]) / span, 2) : 0.0f;
    } else {
        result.R = 1;
    }
}

std::vector<CountingNetPoint> countingNetPoints(const CountingGrid& grid, const DiederResult& result) {
    std::vector<CountingNetPoint> points;
    points.reserve(gridDirectionCount);
    for (int i = 1; i <= gridDirectionCount; ++i) {
        float v = result.counting[i];
        // The cast cuts the fraction, so 1 and 10 fall in class 1, 11 in class 2 and 95 in class
        // 10.
        int k = v <= 0 ? 0 : v >= 100 ? 11 : static_cast<int>((v + 9) / 10);
        points.push_back({gridDirection(grid, i), v, k});
    }
    return points;
}

// Upper limits belong to the lower class: with mean 30 and spread 10 the limits are 35, 40 and 50,
// so 38 gives 2 and 51 gives 4.
int deviationClass(float deviation, float mean, float spread) {
    if (deviation == deviationNotApplicable || deviation <= mean + 0.5f * spread) return 1;
    if (deviation <= mean + spread) return 2;
    if (deviation <= mean + 2 * spread) return 3;
    return 4;
}
