/*
 * Splits the fault data of one data file into one to four stress states and reports the tensor,
 * regime, quality and confidence of each. The data are read, put in file order, reduced to the
 * usable ones and separated; each state is then evaluated on its own members, and text and JSON
 * are both printed from those same results. The index column is rewritten before anything is
 * printed, so a refused or failed write leaves the output stream empty. Bad input at any step is
 * thrown as BadInput, which runSeparate turns into one line and status 2.
 */
#include "shell/separatecli.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

#include "data/datafile.h"
#include "data/datasets.h"
#include "inversion/bootstrap.h"
#include "inversion/separation.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/optionsettings.h"
#include "optimisation/processing.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "results/regime.h"
#include "shell/confidencekeys.h"

namespace {

// Thrown from any depth of separate and caught in runSeparate, which adds the program name and the
// line end; the message carries neither.
struct BadInput {
    std::string message;
};

int separate(const SeparateCommand& c, std::ostream& out) {
    const BatchOptions& o = c.batch;
    if (c.states < 0 || c.states > 4) throw BadInput{"--separate takes 1 to 4 states or auto"};
    // The range is tested in negated form so that a NaN, which fails both comparisons, is refused
    // as well.
    if (!(c.threshold > 0 && c.threshold <= 180)) throw BadInput{"--threshold takes 0 to 180 degrees"};
    if (o.bootstrap < 0) throw BadInput{"--bootstrap must not be negative"};
    // Set numbers index this array directly, so o.sets must hold only 0 to 9 by the time it
    // arrives here.
    std::array<bool, 10> used{};
    for (int s : o.sets)
        used[s] = true;
    // No set named means all ten.
    if (o.sets.empty()) used.fill(true);
    DataFile file;
    if (int code = readDataFile(o.file, file))
        throw BadInput{fileErrorText("cannot read data file", o.file, code)};
    if (file.lines.empty() || !isDataFileLine(file.lines[0])) throw BadInput{o.file + " is not a data file"};
    // The data start at element 1: the sort below leaves element 0 in its place.
    FaultDataList list;
    buildDataList(file, file.dataLineCount(), used, list);
    // in file order: the list groups the data by set, and writing the states changes the sets, so the same
    // data must come out the same however they are indexed
    std::stable_sort(list.data.begin() + 1, list.data.end(),
                     [](const FaultDatum& a, const FaultDatum& b) { return a.lineNumber < b.lineNumber; });
    // the slip angle decides which state a datum belongs to, whatever mode the settings name
    OptimisationOptions options;
    options.optimisationMode = 1;
    // data holds the usable data only. data.index[j] leads from the j-th of them back to its place
    // in list, so the order of list must not change after this.
    FastData data = fastData(list, prepareData(list), options);
    SeparationOptions so;
    so.states = c.states;
    so.threshold = c.threshold;
    so.seed = o.seed;
    // Automatic mode (0 states) asks for the data of one state, hence the max with 1; three states
    // ask for three times minMembers.
    if (data.count() < so.minMembers * std::max(1, c.states))
        throw BadInput{"only " + std::to_string(data.count()) + " usable data in " + o.file +
                       ": each state needs " + std::to_string(so.minMembers)};
    // s.state runs parallel to data: 0 marks an unassigned datum, k + 1 a member of s.states[k].
    Separation s = separateStates(data, 0, so);
    if (!s.found)
        throw BadInput{"no separation of " + o.file + " gives every state " + std::to_string(so.minMembers) +
                       " data"};
    // the data line of each datum and its state
    std::map<int, int> stateOfLine;
    std::vector<std::vector<int>> members(s.states.size());
    // An unassigned datum still enters stateOfLine, with 0, so that its index column is written
    // too; it joins no member list. State 1 goes to members[0].
    for (int j = 0; j < data.count(); ++j) {
        const int line = list[data.index[j]].lineNumber;
        stateOfLine[line] = s.state[j];
        if (s.state[j] > 0) members[s.state[j] - 1].push_back(line);
    }
    for (std::vector<int>& m : members)
        std::sort(m.begin(), m.end());

    // Each state ranked as a single result is, on its own data: the options of the settings (a missing
    // settings file leaves the first-start values), the regime from the axes as printed. Its confidence
    // resamples its own data, scored by the slip angle as the separation scores them.
    OptimisationOptions ranking = optionsFromSettings(withSettingsFile(firstStartSettings()));
    // Overrides the mode of the settings, so that the rank rests on the slip angle as the
    // separation does.
    ranking.optimisationMode = 1;
    // Worked out once per state and read by both output formats; results[k] belongs to
    // s.states[k].
    struct StateResult {
        Axis axes[3];
        StressRegime regime;
        QualityRank quality;
        Confidence confidence;
        Shmax shmax;
        bool shmaxBounded = false;
        double shmaxLow = 0, shmaxHigh = 0;
    };
    std::vector<StateResult> results(s.states.size());
    for (size_t k = 0; k < s.states.size(); ++k) {
        const BestFitTensor& t = s.states[k].tensor;
        StateResult& r = results[k];
        r.axes[0] = axisOf(t.S1), r.axes[1] = axisOf(t.S2), r.axes[2] = axisOf(t.S3);
        r.regime = stressRegime(static_cast<float>(r.axes[0].plunge), static_cast<float>(r.axes[1].plunge),
                                static_cast<float>(r.axes[2].plunge), static_cast<float>(t.R));
        // These are indexes into list, not into data, because processPart and the copy below both
        // address list.
        std::vector<int> at;
        for (int j = 0; j < data.count(); ++j)
            if (s.state[j] == static_cast<int>(k) + 1) at.push_back(data.index[j]);
        r.quality = processPart(list, at, t, 0, ranking).quality;
        // Without a bootstrap the confidence keeps its default value, and neither output format
        // prints it.
        if (o.bootstrap > 0) {
            // A list of this state's data alone, so that the resampling cannot draw data of
            // another state.
            FaultDataList own;
            for (int i : at)
                own.add(list[i]);
            r.confidence =
                bootstrapConfidence(fastData(own, prepareData(own), options), t, 0, o.bootstrap, o.seed);
        }
        r.shmax = shmaxOf(t);
        // The && keeps shmaxInterval from running without a bootstrap; the bounds then stay 0 and
        // are marked as not valid.
        r.shmaxBounded = o.bootstrap > 0 && shmaxInterval(r.shmax, r.confidence, r.shmaxLow, r.shmaxHigh);
    }

    std::string written;
    if (c.writeIndex) {
        // w is the number of the data line, counted from 1. Lines that took no part, such as those
        // of sets not selected, come back unchanged. The others get their state as one digit in
        // column 58: state 2 writes '2', unassigned '0'. One character is enough because there are
        // at most 4 states.
        auto change = [&](int w, const std::string& line) {
            auto it = stateOfLine.find(w);
            return it == stateOfLine.end() ? line : withColumn(line, 58, static_cast<char>('0' + it->second));
        };
        int w = 0, changedLines = 0;
        // A trial pass whose resulting bytes are not used: it counts the lines that would change,
        // so that the refusal below comes before the file is touched.
        rewrittenDataBytes(file, file.dataLineCount(), [&](const std::string& line) {
            std::string n = change(++w, line);
            changedLines += n != line;
            return n;
        });
        if (changedLines > 0 && !c.force)
            throw BadInput{"--write-index would change the index of " + std::to_string(changedLines) +
                           " data lines of " + o.file + "; add --force to write them"};
        // When each line already holds its state, the file is not rewritten, even with --force.
        if (changedLines > 0) {
            // The count starts anew, so that the second pass gives each line the same number as
            // the trial pass did.
            int at = 0;
            if (int code = rewriteDataLines(o.file, file.dataLineCount(),
                                            [&](const std::string& line) { return change(++at, line); }))
                throw BadInput{fileErrorText("cannot write data file", o.file, code)};
        }
        // Changed and written differ: with 40 data of which 37 already held their state, this
        // reads 3 lines changed, 40 written.
        written = "index column of " + o.file + ": " + std::to_string(changedLines) +
                  " data lines changed (" + std::to_string(stateOfLine.size()) +
                  " written, 0 unassigned, 1 to " + std::to_string(s.states.size()) + " the states)";
    }

    const char* names[3] = {"S1", "S2", "S3"};
    if (o.json) {
        using nlohmann::ordered_json;
        // ordered_json keeps the keys in the order of assignment, so moving a line here moves its
        // key in the output.
        ordered_json j;
        j["n"] = data.count();
        j["unassigned"] = s.unassigned;
        j["threshold"] = c.threshold;
        j["total_misfit"] = rounded(s.totalMisfit, 3);
        ordered_json states = ordered_json::array();
        for (size_t k = 0; k < s.states.size(); ++k) {
            const BestFitTensor& t = s.states[k].tensor;
            const StateResult& r = results[k];
            ordered_json st;
            for (int i = 0; i < 3; ++i)
                st[names[i]] = {{"plunge", r.axes[i].plunge}, {"azimuth", r.axes[i].azimuth}};
            st["R"] = rounded(t.R, 3);
            st["F"] = rounded(t.F, 3);
            st["n"] = s.states[k].count;
            st["SHmax"] = shmaxJson(r.shmax, r.shmaxBounded, r.shmaxLow, r.shmaxHigh);
            st["regime"] = trimmed(r.regime.regimeText);
            st["quality"] = {{"QRw", trimmed(r.quality.QRw)}, {"QRt", trimmed(r.quality.QRt)}};
            if (o.bootstrap > 0) st["confidence"] = confidenceJson(r.confidence);
            st["members"] = members[k];
            states.push_back(st);
        }
        j["states"] = states;
        if (c.writeIndex) j["written"] = written;
        out << j.dump() << "\n";
        return 0;
    }
    out << "file: " << o.file << "   data: " << data.count() << "   states: " << s.states.size()
        << "   unassigned: " << s.unassigned << " (threshold " << number(c.threshold, 1) << " deg)\n";
    for (size_t k = 0; k < s.states.size(); ++k) {
        const BestFitTensor& t = s.states[k].tensor;
        const StateResult& r = results[k];
        out << "state " << k + 1 << ": n " << s.states[k].count;
        for (int i = 0; i < 3; ++i)
            out << "   " << names[i] << " " << number(r.axes[i].plunge, 2) << "/"
                << number(r.axes[i].azimuth, 2);
        out << "   R " << number(t.R, 3) << "   F " << number(t.F, 3) << "\n";
        out << "  " << shmaxText(r.shmax, r.shmaxBounded, r.shmaxLow, r.shmaxHigh);
        out << "  regime: " << trimmed(r.regime.regimeText) << "   QRw: " << trimmed(r.quality.QRw)
            << "   QRt: " << trimmed(r.quality.QRt) << "\n";
        if (o.bootstrap > 0) {
            const std::string text = confidenceText(r.confidence);
            // Indents each line of the block by two spaces. The text must end with a newline:
            // without one, find returns npos, end + 1 wraps to 0 and the loop starts over.
            for (size_t at = 0, end; at < text.size(); at = end + 1) {
                end = text.find('\n', at);
                out << "  " << text.substr(at, end - at) << "\n";
            }
        }
        out << "  lines:";
        for (int line : members[k])
            out << " " << line;
        out << "\n";
    }
    out << "total misfit: " << number(s.totalMisfit, 3) << "\n";
    if (c.writeIndex) out << written << "\n";
    return 0;
}

} // namespace

// Catches only BadInput; another exception, such as one from the library, passes on to the caller.
int runSeparate(const SeparateCommand& command, std::ostream& out, std::ostream& err) {
    try {
        return separate(command, out);
    } catch (const BadInput& e) {
        err << "kestra: " << e.message << "\n";
        return 2;
    }
}
