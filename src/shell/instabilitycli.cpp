/*
 * Picks one of the two nodal planes of each focal mechanism by instability, finds the stress
 * tensor and friction that go with the choice, and prints them as JSON or text. The lines of the
 * chosen sets are read into a list, paired into events and inverted, and on request the events are
 * resampled for confidence limits. Both output branches then print from the same computed results.
 * Bad input is thrown as BadInput and becomes one line on err with status 2; these checks all come
 * before the first output, so a refused run leaves out empty.
 */
#include "shell/instabilitycli.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "data/datafile.h"
#include "data/datasets.h"
#include "inversion/shmax.h"
#include "platform/files.h"
#include "results/regime.h"
#include "shell/confidencekeys.h"

namespace {

// Carries the text of a refusal up to runInstability, which adds the program's prefix and the line
// end, so the message holds neither.
struct BadInput {
    std::string message;
};

// The data of the sets asked for (every set holding data without names), as batch runs read them.
FaultDataList dataList(const BatchOptions& o, std::vector<int>& setsUsed) {
    DataFile file;
    if (!o.catalogue.empty()) {
        std::string error = readCatalogue(o.file, o.catalogue, file);
        if (!error.empty()) throw BadInput{error};
    } else {
        if (int code = readDataFile(o.file, file))
            throw BadInput{fileErrorText("cannot read data file", o.file, code)};
        // The emptiness test has to come first, because lines[0] is read right after it.
        if (file.lines.empty() || !isDataFileLine(file.lines[0]))
            throw BadInput{o.file + " is not a data file"};
    }
    std::array<bool, 10> used{};
    // Set numbers index arrays of ten directly, so each must already lie between 0 and 9.
    for (int s : o.sets)
        used[s] = true;
    if (o.sets.empty()) used.fill(true);
    const std::array<int, 10> held = dataSetCounts(file, file.dataLineCount());
    // An empty set is an error only when it was asked for by number; without names it is passed
    // over below.
    for (int s : o.sets)
        if (held[s] == 0) throw BadInput{"data set " + std::to_string(s) + " holds no data in " + o.file};
    // Going through 0 to 9 gives the sets in ascending order and once each: 3, 1, 3 asked for
    // becomes 1, 3.
    for (int s = 0; s <= 9; ++s)
        if (used[s] && (!o.sets.empty() || held[s] > 0)) setsUsed.push_back(s);
    FaultDataList list;
    buildDataList(file, file.dataLineCount(), used, list);
    return list;
}

int instability(const InstabilityCommand& c, std::ostream& out) {
    const BatchOptions& o = c.batch;
    const InstabilityOptions& io = c.options;
    // Written as !(muLow > 0) so that a NaN is refused too, which muLow <= 0 would let through. LO
    // may equal HI, and a step of 0 is accepted.
    if (!(io.muLow > 0) || io.muHigh < io.muLow || io.muStep < 0 || io.muHigh > 10)
        throw BadInput{"--mu-range takes LO HI STEP with 0 < LO <= HI <= 10 and STEP >= 0"};
    std::vector<int> setsUsed;
    const FaultDataList list = dataList(o, setsUsed);
    int notDoubleCouple = 0;
    const std::vector<FocalEvent> events = focalEvents(list, nullptr, &notDoubleCouple);
    // Kept as one text because it serves twice: added to the refusal when too few events remain,
    // and as a line of its own in the text output. JSON gives the bare count instead.
    const std::string leftOut =
        notDoubleCouple == 0
            ? ""
            : std::to_string(notDoubleCouple) +
                  " pairs of lines left out: not the two nodal planes of one focal mechanism "
                  "(each slip within 10 degrees of the other plane's normal)";
    if (events.size() < 4)
        throw BadInput{"only " + std::to_string(events.size()) + " focal mechanisms in " + o.file +
                       " (both nodal planes, the first on an odd line and the second on the next, faults of "
                       "known sense with a weight): at least 4 are needed" +
                       (leftOut.empty() ? "" : "; " + leftOut)};
    const InstabilityResult r = instabilityInversion(events, io);
    if (!r.solved) throw BadInput{"the focal mechanisms of " + o.file + " leave the stress undetermined"};
    // Without a bootstrap this keeps its default state, so whatever is read from it or from
    // confidence further down must stay behind the test of o.bootstrap.
    InstabilityConfidence ic;
    if (o.bootstrap > 0) ic = instabilityBootstrap(events, r, io, o.bootstrap, o.seed);
    const Confidence& confidence = ic.confidence;

    const BestFitTensor& t = r.tensor;
    const Axis a[3] = {axisOf(t.S1), axisOf(t.S2), axisOf(t.S3)};
    const std::string regime =
        trimmed(stressRegime(static_cast<float>(a[0].plunge), static_cast<float>(a[1].plunge),
                             static_cast<float>(a[2].plunge), static_cast<float>(t.R))
                    .regimeText);
    const Shmax shmax = shmaxOf(t);
    double shmaxLow = 0, shmaxHigh = 0;
    // Without a bootstrap the && skips shmaxInterval, and both limits stay 0 with shmaxBounded
    // false; the flag is handed on with them wherever they are printed.
    const bool shmaxBounded = o.bootstrap > 0 && shmaxInterval(shmax, confidence, shmaxLow, shmaxHigh);
    int decided = 0;
    // Each comparison adds 0 or 1, so margins of 0.05, 0.2 and 0.4 give 2.
    for (const EventChoice& e : r.events)
        decided += e.margin > 0.1;
    const char* names[3] = {"S1", "S2", "S3"};
    // Must hold at least one value, since front() and back() are taken from it as the range; with
    // exactly one, the text calls mu fixed.
    const std::vector<double> tried = frictionValues(io);

    if (o.json) {
        using nlohmann::ordered_json;
        // An ordered_json keeps its keys in the order they are added, where the plain json type
        // would sort them by name.
        ordered_json j;
        j["file"] = o.file;
        j["sets"] = setsUsed;
        j["n"] = events.size();
        for (int k = 0; k < 3; ++k)
            j[names[k]] = {{"plunge", a[k].plunge}, {"azimuth", a[k].azimuth}};
        j["R"] = rounded(t.R, 3);
        // the unrounded tensor, as a batch run gives it: unit vectors east, north, up, pointing down
        auto downward = [](const double v[3]) {
            // An axis has no sense, so a vector pointing up is simply reversed: (0, 0.6, 0.8)
            // becomes (0, -0.6, -0.8). Adding 0.0 turns the -0.0 that the reversal makes of a zero
            // back into 0.0.
            const double s = v[2] > 0 ? -1 : 1;
            return ordered_json::array({s * v[0] + 0.0, s * v[1] + 0.0, s * v[2] + 0.0});
        };
        j["exact"] = {{"S1", downward(t.S1)}, {"S2", downward(t.S2)}, {"S3", downward(t.S3)}, {"R", t.R}};
        j["SHmax"] = shmaxJson(shmax, shmaxBounded, shmaxLow, shmaxHigh);
        j["regime"] = regime;
        j["mu"] = rounded(r.mu, 3);
        j["mu_range"] = {rounded(tried.front(), 3), rounded(tried.back(), 3), rounded(io.muStep, 3)};
        j["mean_instability"] = rounded(r.meanInstability, 3);
        j["shear"] = io.shearScaling ? "scaled" : "equal";
        j["passes"] = r.passes;
        j["converged"] = r.converged;
        j["decided"] = decided;
        j["not_double_couple"] = notDoubleCouple;
        ordered_json curve = ordered_json::array();
        for (const FrictionPoint& p : r.curve)
            curve.push_back({{"mu", rounded(p.mu, 3)}, {"mean_instability", rounded(p.meanInstability, 3)}});
        j["curve"] = curve;
        if (o.bootstrap > 0) {
            // An unresolved axis gives null instead of a radius, so that no number can be mistaken
            // for a limit; R below follows the same rule.
            auto cone = [&](int k) -> ordered_json {
                return confidence.cone[k].resolved ? ordered_json(rounded(confidence.cone[k].radius, 2))
                                                   : ordered_json(nullptr);
            };
            ordered_json b;
            b["S1"] = cone(0), b["S2"] = cone(1), b["S3"] = cone(2);
            b["R"] = confidence.RResolved
                         ? ordered_json::array({rounded(confidence.RLow, 3), rounded(confidence.RHigh, 3)})
                         : ordered_json(nullptr);
            b["resolved"] = {{"S1", confidence.cone[0].resolved},
                             {"S2", confidence.cone[1].resolved},
                             {"S3", confidence.cone[2].resolved},
                             {"R", confidence.RResolved}};
            b["mu"] = {rounded(ic.muLow, 3), rounded(ic.muHigh, 3)};
            b["friction_search"] = ic.frictionSearch;
            b["distinct_data"] = confidence.distinctData;
            b["few_distinct"] = confidence.fewDistinct;
            b["samples"] = confidence.samples;
            b["seed"] = confidence.seed;
            j["confidence"] = b;
        }
        ordered_json list = ordered_json::array();
        for (size_t e = 0; e < events.size(); ++e) {
            const EventChoice& ch = r.events[e];
            list.push_back({{"line", events[e].line[0]},
                            {"chosen", events[e].line[ch.chosen]},
                            {"instability", {rounded(ch.instability[0], 3), rounded(ch.instability[1], 3)}},
                            {"margin", rounded(ch.margin, 3)}});
        }
        j["events"] = list;
        // a file name that is no UTF-8 must not end the run
        out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }

    out << "file: " << o.file << "\nsets:";
    for (int s : setsUsed)
        out << " " << s;
    out << "\nfocal mechanisms: " << events.size() << "   clearly decided (margin > 0.1): " << decided
        << "\n";
    if (!leftOut.empty()) out << leftOut << "\n";
    // Planes that are still changing are not an error: the line says so and the status stays 0.
    out << "mu: " << number(r.mu, 2)
        << (tried.size() == 1 ? std::string(" (fixed)")
                              : " (searched " + number(tried.front(), 2) + " to " + number(tried.back(), 2) +
                                    " by " + number(io.muStep, 2) + ")")
        << "   mean instability: " << number(r.meanInstability, 3) << "   plane choices: " << r.passes
        << (r.converged ? "" : " (still changing: the best of the last ones kept)") << "\n";
    out << "S1: " << number(a[0].plunge, 2) << "/" << number(a[0].azimuth, 2)
        << "   S2: " << number(a[1].plunge, 2) << "/" << number(a[1].azimuth, 2)
        << "   S3: " << number(a[2].plunge, 2) << "/" << number(a[2].azimuth, 2) << "   R: " << number(t.R, 3)
        << "   (shear " << (io.shearScaling ? "scaled" : "equal") << ")\n";
    out << shmaxText(shmax, shmaxBounded, shmaxLow, shmaxHigh);
    out << "regime: " << regime << "\n";
    if (o.bootstrap > 0) {
        // The same rule as in the JSON branch, with words in place of null.
        auto cone = [&](int k) {
            return confidence.cone[k].resolved ? number(confidence.cone[k].radius, 2) + " deg"
                                               : std::string("not resolved");
        };
        out << "95% confidence (" << confidence.samples << " resamples of the events, seed "
            << confidence.seed << ", planes and mu chosen again): S1 " << cone(0) << ", S2 " << cone(1)
            << ", S3 " << cone(2) << ", R "
            << (confidence.RResolved ? number(confidence.RLow, 3) + " - " + number(confidence.RHigh, 3)
                                     : std::string("not resolved"))
            << ", mu " << number(ic.muLow, 2) << " - " << number(ic.muHigh, 2) << "\n";
        // This goes to out beside the limits it qualifies, and the status stays 0.
        if (confidence.fewDistinct) out << "warning: fewer than 6 distinct events in the resamples\n";
    }
    out << "mean instability by mu:";
    for (const FrictionPoint& p : r.curve)
        out << "  " << number(p.mu, 2) << " " << number(p.meanInstability, 3);
    out << "\n";
    out << "  line  plane  instability of both planes  margin\n";
    for (size_t e = 0; e < events.size(); ++e) {
        const EventChoice& ch = r.events[e];
        // A row takes 50 characters with its line end when every field keeps its width, and
        // snprintf cuts a longer one at the buffer's size. The strings returned by number live
        // until the statement ends, so their c_str() pointers hold during the call.
        char row[96];
        std::snprintf(row, sizeof row, "%6d %6d %12s %12s %9s\n", events[e].line[0],
                      events[e].line[ch.chosen], number(ch.instability[0], 3).c_str(),
                      number(ch.instability[1], 3).c_str(), number(ch.margin, 3).c_str());
        out << row;
    }
    return 0;
}

} // namespace

// Only BadInput becomes status 2; any other exception passes on to the caller.
int runInstability(const InstabilityCommand& command, std::ostream& out, std::ostream& err) {
    try {
        return instability(command, out);
    } catch (const BadInput& e) {
        err << "kestra: " << e.message << "\n";
        return 2;
    }
}
