#pragma once
// The fault plane of each focal mechanism chosen by its instability, jointly with the stress (Vavrycuk
// 2014): start from the linear inversion of both nodal planes; under the current stress and a friction
// coefficient mu take, per event, the nodal plane of higher instability, invert again with the planes taken,
// and repeat until no choice changes. mu is searched over a range for the largest mean instability of the
// planes taken. The linear system assumes the same shear magnitude on every fault; on request each inversion
// is repeated with every fault's slip scaled by its shear magnitude under the tensor just found, until the
// tensor stops changing. That is exact on noiseless data, but on the public sets it moves away from their
// published results, which the equal-shear inversion gives to the printed digits; so that one is the
// default. Stresses are reduced with compression negative: sigma1 = -1, sigma3 = +1, sigma2 = 1 - 2 R
// (R of KESTRA, (S2 - S3) / (S1 - S3) of compressive magnitudes). The instability of a plane, I = (tau + mu
// (sigma + 1)) / (sqrt(1 + mu^2) + mu), is 1 on the most unstable plane and 0 where the Coulomb stress equals
// that of a plane normal to sigma1. Pure computation, double precision; the inversion runs on one core.
#include <array>
#include <cstdint>
#include <vector>

#include "data/faultdata.h"
#include "inversion/bestfit.h"
#include "inversion/bootstrap.h"

struct FocalEvent {
    double normal[2][3];  // upward unit normal of each nodal plane (east, north, up)
    double slip[2][3];    // unit slip of its hanging wall
    int line[2] = {0, 0}; // the data lines of the two planes (reports only)
};

// The focal mechanisms of a list: a datum on an odd line number and the datum on the next line, both faults
// of known sense with a weight (as the linear inversion takes them), in the order of their lines. members
// gets the list indexes of the two. A pair that is not one double couple (the slip of each plane within
// doubleCoupleTolerance degrees of the other's normal, the same motion) is left out and counted in
// notDoubleCouple: its second plane is not the auxiliary plane the method swaps in.
constexpr double doubleCoupleTolerance = 10;
std::vector<FocalEvent> focalEvents(const FaultDataList& list,
                                    std::vector<std::array<int, 2>>* members = nullptr,
                                    int* notDoubleCouple = nullptr);

struct InstabilityOptions {
    double muLow = 0.2, muHigh = 1.0, muStep = 0.05; // muLow == muHigh: mu fixed
    bool shearScaling = false; // true: every inversion iterated with the shear magnitudes (see above)
    int maxChoicePasses = 50;  // plane choices that keep changing stop here (converged false)
};

struct EventChoice {
    int chosen = 0;                 // 0 or 1: the nodal plane taken as the fault
    double instability[2] = {0, 0}; // of each plane under the result
    double margin = 0;              // instability of the plane taken minus that of the other
};

struct FrictionPoint {
    double mu = 0, meanInstability = 0;
};

struct InstabilityResult {
    bool solved = false;  // false with fewer than 4 events or a degenerate system
    BestFitTensor tensor; // axes and R (KESTRA's); F unused
    double mu = 0, meanInstability = 0;
    int passes = 0;         // plane choices at the mu found
    bool converged = false; // the last pass changed no choice
    std::vector<EventChoice> events;
    std::vector<FrictionPoint> curve; // the mean instability at every mu tried
};

// The values of mu tried: muLow, muLow + muStep, ... up to muHigh (within a thousandth of a step).
std::vector<double> frictionValues(const InstabilityOptions& options);

InstabilityResult instabilityInversion(const std::vector<FocalEvent>& events,
                                       const InstabilityOptions& options = {});

// The instability of a plane of reduced normal stress sigma and shear stress tau (sigma1 = -1, sigma3 = 1).
double instabilityValue(double sigma, double tau, double mu);
// The instability of the plane of unit normal n under the tensor (axes and R).
double planeInstability(const BestFitTensor& t, const double n[3], double mu);

// Resampling events with replacement, the plane choice redone on each resample, and with frictionSearch the
// friction search too (mu fixed at the result's otherwise). The cones, the R interval and what they resolve
// as the bootstrap of the best fit reports them (fits: each resample's tensor), and the interval of mu.
struct InstabilityConfidence {
    Confidence confidence;
    double muLow = 0, muHigh = 0; // 95% interval of the resampled mu
    bool frictionSearch = true;
};
InstabilityConfidence instabilityBootstrap(const std::vector<FocalEvent>& events,
                                           const InstabilityResult& found, const InstabilityOptions& options,
                                           int samples, uint64_t seed, bool frictionSearch = true,
                                           int threads = 0);
