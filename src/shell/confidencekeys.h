#pragma once
// The numbers of a result as the script mode prints them, the same for a single result, each separated state
// and the instability choice: the bootstrap confidence (the JSON object under "confidence" and the text
// lines), SHmax with its interval, and the rounding of every printed number.
#include <nlohmann/json.hpp>
#include <string>

#include "inversion/bootstrap.h"
#include "inversion/shmax.h"

// x rounded half up to the decimals, never "-0"; and as text with those decimals.
double rounded(double x, int decimals);
std::string number(double x, int decimals);

// An axis as printed: plunge and azimuth (0-360) to 0.01 degree, from a unit vector (east, north, up).
struct Axis {
    double plunge = 0, azimuth = 0;
};
Axis axisOf(const double v[3]);

// s without its leading and trailing blanks (the fixed-width texts of regimes and ranks).
std::string trimmed(const std::string& s);

nlohmann::ordered_json confidenceJson(const Confidence& c);

// "95% confidence (N resamples, seed S): S1 ..., R ..." and the warnings, each line ending in "\n".
std::string confidenceText(const Confidence& c);

// SHmax as {"azimuth", "interval": [lo, hi] or null}, null where undefined; and as the line "SHmax: ...\n".
nlohmann::ordered_json shmaxJson(const Shmax& s, bool bounded, double lo, double hi);
std::string shmaxText(const Shmax& s, bool bounded, double lo, double hi);
