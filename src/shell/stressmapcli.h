#pragma once
// Stress maps from the command line: a catalogue of focal mechanisms (the first listed nodal plane of each
// event) read row by row, each event put into a cell (of a grid DX by DY, or named in a cells file), every
// cell holding enough events inverted by the damped linear inversion; printed as text or JSON, optionally
// written as a CSV row per cell, the trade-off curve as CSV, and a map figure.
#include <cstdint>
#include <iosfwd>
#include <string>

struct StressMapCommand {
    std::string file;   // the catalogue
    std::string layout; // table, meca or grid
    bool grid = false;  // cells from positions: floor(x / dx), floor(y / dy)
    double dx = 0, dy = 0;
    std::string cells; // otherwise a file of "ix iy" per event, in event order
    int minEvents = 20;
    double damping = -1; // negative: chosen on the trade-off curve
    int bootstrap = 0;
    uint64_t seed = 1;
    std::string csv, map, tradeoff; // outputs, "" for none
    bool force = false;
    bool json = false;
};

// Exit status: 0 done, 2 bad input or a refused write (one line on err).
int runStressMap(const StressMapCommand& command, std::ostream& out, std::ostream& err);
