/*
 * Turns a bootstrap confidence and an SHmax result into two printed forms, JSON and text, and
 * passes the measured values of both through the same rounding so that they agree. What is not
 * resolved or not defined becomes null in the JSON and words in the text. The functions keep no
 * state and can be called in any order.
 */
#include "shell/confidencekeys.h"

#include <cmath>
#include <cstdio>

double rounded(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double r = std::floor(x * scale + 0.5) / scale;
    return r == 0 ? 0 : r; // no "-0"
}

// Rounds before formatting, so printf does not decide the exact halves: 0.125 to 2 decimals gives
// 13 / 100 and prints 0.13. Text beyond 31 characters is cut.
std::string number(double x, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded(x, decimals));
    return buf;
}

Axis axisOf(const double v[3]) {
    Axis a;
    axisOrientation(v, a.plunge, a.azimuth);
    a.plunge = rounded(a.plunge, 2), a.azimuth = rounded(a.azimuth, 2);
    // Rounding can reach the full circle: 359.996 becomes 360.00 and is printed as 0, which keeps
    // the azimuth below 360.
    if (a.azimuth >= 360) a.azimuth -= 360;
    return a;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

nlohmann::ordered_json shmaxJson(const Shmax& s, bool bounded, double lo, double hi) {
    using nlohmann::ordered_json;
    if (!s.defined) return nullptr;
    return {{"azimuth", rounded(s.azimuth, 2)},
            {"interval",
             bounded ? ordered_json::array({rounded(lo, 2), rounded(hi, 2)}) : ordered_json(nullptr)}};
}

std::string shmaxText(const Shmax& s, bool bounded, double lo, double hi) {
    if (!s.defined) return "SHmax: undefined (every horizontal direction carries the same stress)\n";
    std::string text = "SHmax: " + number(s.azimuth, 2);
    if (bounded) text += "   (95%: " + number(lo, 2) + " - " + number(hi, 2) + ")";
    return text + "\n";
}

nlohmann::ordered_json confidenceJson(const Confidence& c) {
    using nlohmann::ordered_json;
    auto cone = [&](int k) -> ordered_json {
        return c.cone[k].resolved ? ordered_json(rounded(c.cone[k].radius, 2)) : ordered_json(nullptr);
    };
    ordered_json j;
    j["S1"] = cone(0), j["S2"] = cone(1), j["S3"] = cone(2);
    j["R"] =
        c.RResolved ? ordered_json::array({rounded(c.RLow, 3), rounded(c.RHigh, 3)}) : ordered_json(nullptr);
    j["resolved"] = {{"S1", c.cone[0].resolved},
                     {"S2", c.cone[1].resolved},
                     {"S3", c.cone[2].resolved},
                     {"R", c.RResolved}};
    // Unlike "R" above, these limits are written even when R is not resolved; the "resolved"
    // object tells the reader which case it is.
    j["R_bca"] = ordered_json::array({rounded(c.RBcaLow, 3), rounded(c.RBcaHigh, 3)});
    j["R_bias"] = rounded(c.RBias, 3);
    j["R_acceleration"] = rounded(c.RAcceleration, 3);
    j["distinct_data"] = c.distinctData;
    j["few_distinct"] = c.fewDistinct;
    j["sense_unknown"] = c.senseUnknown;
    j["samples"] = c.samples;
    j["seed"] = c.seed;
    return j;
}

std::string confidenceText(const Confidence& c) {
    auto cone = [&](int k) {
        return c.cone[k].resolved ? number(c.cone[k].radius, 2) + " deg" : std::string("not resolved");
    };
    std::string text =
        "95% confidence (" + std::to_string(c.samples) + " resamples, seed " + std::to_string(c.seed) +
        "): S1 " + cone(0) + ", S2 " + cone(1) + ", S3 " + cone(2) + ", R " +
        (c.RResolved ? number(c.RLow, 3) + " - " + number(c.RHigh, 3) : std::string("not resolved")) + "\n";
    // The 6 here is text only. The flag is set with the confidence, so a change of the limit there
    // needs this line changed too.
    if (c.fewDistinct) text += "warning: fewer than 6 distinct data in the resamples\n";
    if (c.senseUnknown) text += "warning: sense unknown for all data: S1 and S3 may swap\n";
    return text;
}
