#pragma once
// Stress maps: the linear inversion of focal mechanisms cell by cell, damped between neighbouring cells. Each
// cell c has the five unknowns m_c of the linear inversion (its deviatoric tensor); the grid minimises
//   sum_c |G_c m_c - d_c|^2 + e^2 sum_{neighbours a, b} |m_a - m_b|^2,
// the neighbours being the inverted cells that share an edge. e = 0 is each cell's own linear inversion. The
// cells joined by neighbours form groups that are solved apart, each by a banded Cholesky factorisation of
// its normal equations with the cells in rows along the group's shorter side, so the band is one row of cells
// wide. The damping is chosen on the trade-off curve unless given; the bootstrap resamples the events within
// each cell and solves the whole damped system again with the same damping. Memory: the events and 20
// numbers per event, plus five per cell and resample.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "inversion/bootstrap.h"
#include "inversion/shmax.h"

struct GridEvent {
    double normal[3] = {0, 0, 1}; // upward unit normal of the plane used
    double slip[3] = {1, 0, 0};   // unit slip of its hanging wall, in the plane
    int ix = 0, iy = 0;           // the event's cell
};

struct StressGridOptions {
    int minEvents = 20;  // a cell with fewer events is left out (and is nobody's neighbour)
    double damping = -1; // e; negative: chosen at the corner of the trade-off curve
    int samples = 0;     // bootstrap resamples; 0: no confidence
    uint64_t seed = 1;
    int threads = 0; // 0: every core
};

// More cells times resamples than this would not fit the memory of an ordinary machine.
constexpr double maxCellResamples = 25e6;

struct GridCell {
    int ix = 0, iy = 0;
    int n = 0;                 // events in the cell
    std::array<double, 5> m{}; // s11 - s33, s12, s13, s22 - s33, s23 (tension positive)
    BestFitTensor tensor;      // the axes of m as unit vectors and R (F and found unused)
    Shmax shmax;               // of the tensor
    double misfit = 0;         // mean angle between each slip and the tensor's shear on its plane, degrees
    float planeLength = 0;     // resultant length of the planes (meanOrientation "P")
    float lineLength = 0;      // and of the slip lines, for the quality ranking's spread
    Confidence confidence;     // with the bootstrap: cones, R interval (fits not kept)
    bool shmaxBounded = false; // the SHmax interval below is defined
    double shmaxLow = 0, shmaxHigh = 0;
};

struct TradeoffPoint {
    double damping = 0;
    double misfit = 0;    // the residual norm, sqrt(sum_c |G_c m_c - d_c|^2)
    double roughness = 0; // the norm of the neighbour differences, sqrt(sum |m_a - m_b|^2)
};

struct StressGrid {
    std::string error;           // "" or why nothing was inverted
    std::vector<GridCell> cells; // the inverted cells, by iy then ix
    int events = 0;              // events given
    int cellsWithEvents = 0;
    int belowMinimum = 0; // cells holding fewer than minEvents events, left out
    int unresolved = 0;   // cells whose events (with their group's) fix no tensor, left out
    int pairs = 0;        // neighbour pairs among the inverted cells
    double damping = 0;
    bool dampingChosen = false;          // chosen on the trade-off curve (not given)
    std::vector<TradeoffPoint> tradeoff; // the curve, by increasing damping (empty without neighbours)
    int samples = 0;
};

StressGrid invertStressGrid(const std::vector<GridEvent>& events, const StressGridOptions& options);

// The pieces, for checking them alone. The normal equations [A | b] of each cell (as addToNormalEquations
// makes them), the damped system of the cells at (ix, iy) solved: false when a group of neighbours is
// singular (m then unchanged for its cells).
using CellNormal = std::array<std::array<double, 6>, 5>;
bool solveDampedGrid(const std::vector<std::array<int, 2>>& cells, const std::vector<CellNormal>& normal,
                     double damping, std::vector<std::array<double, 5>>& m);

// The damping values of the trade-off curve for cells of meanEvents events each: 41 log-spaced from 0.01 to
// 100 times sqrt(meanEvents) (e^2 against the size of a cell's G'G: the range spans undamped to one tensor).
std::vector<double> tradeoffDampings(double meanEvents);

// The knee of a trade-off curve (points by log-spaced damping): with misfit and roughness each scaled to 0-1
// over the curve, the inner point of largest curvature, from central differences in the curve's parameter;
// 0 for fewer than three points.
size_t tradeoffCorner(const std::vector<TradeoffPoint>& curve);

// The axes and R of the five unknowns (S1 the most compressive, tension positive as in the linear
// inversion); false when the tensor is isotropic.
bool gridTensor(const std::array<double, 5>& m, BestFitTensor& t);
