#include "optimisation/separationscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "data/datafile.h"
#include "data/datasets.h"
#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "graphics/stereogramscreen.h"
#include "inversion/bootstrap.h"
#include "inversion/separation.h"
#include "inversion/shmax.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/optionsettings.h"
#include "optimisation/processing.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/regime.h"
#include "results/tensorlist.h"
#include "ui/box.h"
#include "ui/errordialog.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace {

constexpr size_t columnWidth = 19;
constexpr size_t inner = 4 * columnWidth;

struct Outcome {
    Separation separation;
    int usable = 0;
    int minMembers = 0;
    std::map<int, int> stateOfLine;   // data line of each separated datum: 0 unassigned, 1..K
    FaultDataList list;               // the data in file order
    std::vector<int> at;              // the list index of each separated datum
    std::vector<QualityRank> quality; // per state, ranked on its own data
};

// "pp/aaa" in whole degrees; an azimuth that rounds to 360 is north.
std::string axisOf(const double v[3]) {
    double plunge = 0, azimuth = 0;
    axisOrientation(v, plunge, azimuth);
    if (std::floor(azimuth + 0.5) >= 360) azimuth -= 360;
    return axisText(static_cast<float>(plunge), static_cast<float>(azimuth));
}

StressRegime regimeOf(const BestFitTensor& t) {
    float p[3];
    const double* axes[3] = {t.S1, t.S2, t.S3};
    for (int i = 0; i < 3; ++i) {
        double plunge = 0, azimuth = 0;
        axisOrientation(axes[i], plunge, azimuth);
        p[i] = static_cast<float>(plunge);
    }
    return stressRegime(p[0], p[1], p[2], static_cast<float>(t.R));
}

Outcome separate(const FaultDataList& selected) {
    // in file order, as the command line takes them: the same data give the same states however the
    // selection grouped them
    FaultDataList list = selected;
    std::stable_sort(list.data.begin() + 1, list.data.end(),
                     [](const FaultDatum& a, const FaultDatum& b) { return a.lineNumber < b.lineNumber; });
    OptimisationOptions options;
    options.optimisationMode = 1; // the slip angle decides the state, whatever mode the settings name
    FastData data = fastData(list, prepareData(list), options);
    Outcome o;
    SeparationOptions so;
    o.usable = data.count();
    o.minMembers = so.minMembers;
    o.list = list;
    o.at = data.index;
    if (data.count() < so.minMembers) return o;
    o.separation = separateStates(data, 0, so);
    if (!o.separation.found) return o;
    for (int j = 0; j < data.count(); ++j)
        o.stateOfLine[list[data.index[j]].lineNumber] = o.separation.state[j];
    // each state ranked as a single result is, on its own data, with the options of the settings
    OptimisationOptions ranking = optionsFromSettings(withSettingsFile(shared()));
    ranking.optimisationMode = 1;
    for (size_t k = 0; k < o.separation.states.size(); ++k) {
        std::vector<int> members;
        for (int j = 0; j < data.count(); ++j)
            if (o.separation.state[j] == static_cast<int>(k) + 1) members.push_back(data.index[j]);
        o.quality.push_back(processPart(list, members, o.separation.states[k].tensor, 0, ranking).quality);
    }
    return o;
}

// A column of UTF-8 text padded by screen columns, not bytes ("°" is two bytes and one column).
std::string cell(const std::string& text) {
    std::string c = " " + text;
    size_t width = 0;
    for (unsigned char ch : c)
        width += (ch & 0xC0) != 0x80;
    return width < columnWidth ? c + std::string(columnWidth - width, ' ') : c;
}

void drawTitle(const std::string& fileName) {
    setColor(15, 3);
    clearScreen();
    locate(1, 5);
    print("Separation of stress states     (File: " + upperCase(shared().dataDirectory) + fileName + ")");
}

// The rows are UTF-8, as the box kit takes them.
void drawStates(const Outcome& o) {
    const Separation& s = o.separation;
    std::vector<std::string> rows;
    if (!s.found) {
        rows.push_back(boxRule("╔", "═", "╗", "═ No separation ", inner));
        char text[100];
        if (o.usable < o.minMembers)
            std::snprintf(text, sizeof text, " Only %d usable data: each state needs %d.", o.usable,
                          o.minMembers);
        else
            std::snprintf(text, sizeof text, " No separation of the %d data gives every state %d data.",
                          o.usable, o.minMembers);
        rows.push_back(boxRow(text, inner));
    } else {
        char title[60];
        std::snprintf(title, sizeof title, "═ %d state%s in %d data ", static_cast<int>(s.states.size()),
                      s.states.size() == 1 ? "" : "s", o.usable);
        rows.push_back(boxRule("╔", "═", "╗", title, inner));
        std::vector<std::string> lines(11);
        for (size_t k = 0; k < s.states.size(); ++k) {
            const BestFitTensor& t = s.states[k].tensor;
            const StressRegime r = regimeOf(t);
            const std::string regime = trim(r.regimeText);
            const size_t space = regime.find(' ');
            char text[40];
            lines[0] += cell("State " + std::to_string(k + 1));
            std::snprintf(text, sizeof text, "n  %d", s.states[k].count);
            lines[1] += cell(text);
            lines[2] += cell("S1 " + axisOf(t.S1));
            lines[3] += cell("S2 " + axisOf(t.S2));
            lines[4] += cell("S3 " + axisOf(t.S3));
            std::snprintf(text, sizeof text, "R  %.2f", t.R);
            lines[5] += cell(text);
            std::snprintf(text, sizeof text, "F  %.1f", t.F);
            lines[6] += cell(text + std::string("°"));
            const Shmax shmax = shmaxOf(t);
            std::snprintf(text, sizeof text, shmax.defined ? "SHmax %.0f" : "SHmax undef.", shmax.azimuth);
            lines[7] += cell(text + std::string(shmax.defined ? "°" : ""));
            // two rows: "Oblique radial COMPRESSIVE" is wider than a column
            lines[8] += cell(regime.substr(0, space));
            lines[9] += cell(space == std::string::npos ? "" : regime.substr(space + 1));
            lines[10] += cell("QRw " + trim(o.quality[k].QRw) + "  QRt " + trim(o.quality[k].QRt));
        }
        for (const std::string& l : lines)
            rows.push_back(boxRow(l, inner));
        rows.push_back(boxRow("", inner));
        char text[100];
        std::snprintf(text, sizeof text, " Unassigned: %d data (slip angle above %.0f%s to every state)",
                      s.unassigned, SeparationOptions{}.threshold, "°");
        rows.push_back(boxRow(text, inner));
    }
    rows.push_back(boxRule("╚", "═", "╝", "", inner));
    setColor(1, 15);
    printBox(3, 1, rows);
    setColor(15, 1);
    const std::string keys = s.found
                                 ? " <W>=Write index  <T>=Tensor list  <G>=Stereogram  <F1>=Help  <Esc>=Exit"
                                 : " <F1>=Help  <Esc>=Exit";
    printBox(22, 2, {boxRule("╔", "═", "╗", "", 74), boxRow(keys, 74), boxRule("╚", "═", "╝", "", 74)});
}

// The states into column 58 of the separated data lines, after the user agreed to replace the indexes.
void writeIndex(const std::string& fileName, const Outcome& o) {
    saveScreen("pictureS.pic");
    const std::vector<std::string> lines{" Replace the indexes ", "  <C>: Cancel              ",
                                         "  <R>: Replace             "};
    MenuBoxResult chosen = menuBox(
        {.colours = {4, 15}, .place = {13, 22, 2, 30}, .lines = lines, .itemCount = 2, .mode = menuModeKeys});
    restoreScreen("pictureS.pic");
    if (chosen.escaped() || chosen.chosenText != "R") return;
    const std::string path = shared().dataDirectory + fileName;
    DataFile file;
    int code = readDataFile(path, file);
    if (code == 0 && (file.lines.empty() || !isDataFileLine(file.lines[0]))) code = errNotDataFile;
    if (code == 0) {
        int w = 0;
        code = rewriteDataLines(path, file.dataLineCount(), [&](const std::string& line) {
            auto it = o.stateOfLine.find(++w);
            return it == o.stateOfLine.end() ? line
                                             : withColumn(line, 58, static_cast<char>('0' + it->second));
        });
    }
    if (code != 0) {
        showErrorDialog(code);
        noteOnBottomRow(fileName + ": index column not written");
        return;
    }
    noteOnBottomRow(fileName + ": index of " + std::to_string(o.stateOfLine.size()) +
                    " data lines set to the states");
}

// The tensor texts of state k (0-based) as the list keeps them, and the label and remark of its entry (the
// entry keeps 13 characters of the label: the remark carries the state's number as well).
struct StateEntry {
    TensorTexts texts{};
    std::string label, remark;
};
StateEntry stateEntry(const Outcome& o, size_t k) {
    const BestFitTensor& t = o.separation.states[k].tensor;
    StateEntry e;
    e.texts[1] = axisOf(t.S1);
    e.texts[2] = axisOf(t.S2);
    e.texts[3] = axisOf(t.S3);
    e.texts[9] = numberText(roundTo(static_cast<float>(t.R), 2));
    e.texts[10] = "0";
    e.label = "Separation: state " + std::to_string(k + 1);
    e.remark = "state " + std::to_string(k + 1);
    return e;
}

// True when the list already holds the entry of every state: pressing T again (or after W, which changes
// the indexes but not the states) would store the same tensors twice.
bool alreadyListed(const std::string& fileName, const Outcome& o, int initialCount) {
    std::vector<std::string> entries;
    if (readTensorEntries(shared().dataDirectory, fileName, entries) != 0) return false;
    for (size_t k = 0; k < o.separation.states.size(); ++k) {
        StateEntry e = stateEntry(o, k);
        const std::string line =
            tensorEntryLine(e.label, o.separation.states[k].count, initialCount, e.texts,
                            static_cast<float>(o.separation.states[k].tensor.F), 0, e.remark)
                .substr(0, 76);
        if (std::find(entries.begin(), entries.end(), line) == entries.end()) return false;
    }
    return true;
}

void appendTensors(const std::string& fileName, const Outcome& o, int initialCount) {
    const std::vector<SeparatedState>& states = o.separation.states;
    if (alreadyListed(fileName, o, initialCount)) {
        beep();
        noteOnBottomRow(tensorListName(fileName) +
                        ": these states are already in the list, nothing appended");
        return;
    }
    for (size_t k = 0; k < states.size(); ++k) {
        const BestFitTensor& t = states[k].tensor;
        StateEntry e = stateEntry(o, k);
        int code = appendTensorEntry(shared().dataDirectory, fileName, e.label, states[k].count, initialCount,
                                     e.texts, static_cast<float>(t.F), 0, e.remark);
        if (code != 0) {
            showErrorDialog(code);
            noteOnBottomRow(tensorListName(fileName) + ": " + std::to_string(k) + " of " +
                            std::to_string(states.size()) + " tensors appended");
            return;
        }
    }
    noteOnBottomRow(tensorListName(fileName) + ": " + std::to_string(states.size()) +
                    (states.size() == 1 ? " tensor" : " tensors") + " of the separation appended");
}

// The stereogram of the separated data, each state's data in the colour of its number (0 the unassigned) and
// its axes in the same colour; the data that took no part are not shown.
void showStates(const std::string& fileName, const Outcome& o) {
    StereogramData d = stereogramDataOf(o.list);
    for (int i = 1; i <= o.list.count(); ++i)
        d.weight[i] = 0;
    for (size_t j = 0; j < o.at.size(); ++j) {
        d.index[o.at[j]] = o.separation.state[j];
        d.weight[o.at[j]] = 1;
    }
    for (size_t k = 0; k < o.separation.states.size(); ++k) {
        const BestFitTensor& t = o.separation.states[k].tensor;
        StereogramData::IndexAxes a;
        a.index = static_cast<int>(k) + 1;
        const double* axes[3] = {t.S1, t.S2, t.S3};
        for (int i = 0; i < 3; ++i) {
            double plunge = 0, azimuth = 0;
            axisOrientation(axes[i], plunge, azimuth);
            a.axis[i] = {static_cast<float>(plunge), static_cast<float>(azimuth)};
        }
        d.indexAxes.push_back(a);
    }
    saveScreen("pictureS.pic");
    showStereogram(fileName, "stress states", d, o.list.count(), StereogramTensor{}, 3, 1, "N", "");
    restoreScreen("pictureS.pic");
}

} // namespace

void separationProgram(const std::string& fileName, const FaultDataList& list, int initialCount) {
    drawTitle(fileName);
    setColor(15, 3);
    locate(12, 33);
    print("Separating ...");
    refreshScreen();
    const Outcome o = separate(list);
    drawTitle(fileName);
    drawStates(o);
    for (;;) {
        const int key = keyNumberUpper(waitKey());
        if (key == keyEsc) return;
        if (key == keyF1) {
            saveScreen("pictureS.pic");
            helpViewer("SEPARATE.txt", 0);
            restoreScreen("pictureS.pic");
        } else if ((key == 'W' || key == 'T' || key == 'G') && !o.separation.found) {
            beep();
        } else if (key == 'W') {
            writeIndex(fileName, o);
        } else if (key == 'T') {
            appendTensors(fileName, o, initialCount);
        } else if (key == 'G') {
            showStates(fileName, o);
        }
    }
}
