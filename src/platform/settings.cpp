/*
 * Turns the settings record into ten lines of text and back. Reading passes the file's bytes
 * through parseSettings, which fills the fields by line position and then replaces empty or zero
 * values; writing builds the lines with settingsLines and swaps the file in through a temporary
 * one. Both directions depend on the same order of lines and numbers, so a change to one needs the
 * same change in the other. The record shared by the whole run and the hook that reports failed
 * writes are kept here too.
 */
#include "platform/settings.h"

#include "geometry/common.h"
#include "platform/files.h"

Settings firstStartSettings() {
    return Settings{};
}

namespace {
// A text field: the line with leading and trailing blanks dropped; a comma ends the field.
std::string textField(const std::string& line) {
    // Without a comma find gives npos and the whole line is taken. "  LOWER , x" becomes "LOWER".
    std::string t = line.substr(0, line.find(','));
    size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = t.find_last_not_of(" \t");
    return t.substr(b, e - b + 1);
}

// Numbers separated by blanks or commas.
std::vector<float> numberFields(const std::string& line) {
    std::vector<float> out;
    size_t i = 0;
    while (i < line.size()) {
        // A run of separators counts as one, so "11,,12" gives two numbers and a value cannot be
        // left out in the middle of a line.
        while (i < line.size() && (line[i] == ' ' || line[i] == ',' || line[i] == '\t'))
            ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != ',' && line[j] != '\t')
            ++j;
        out.push_back(textValue(line.substr(i, j - i)));
        i = j;
    }
    return out;
}

// Zero or empty counts as "not given", so these fields cannot hold such a value after a read.
// Cohesion is left alone because 0 is an ordinary value there. The replacements are not all
// first-start values: coneAngle starts at 15, but a zero becomes 16.7.
void substitute(Settings& s) {
    if (s.inputMode == 0) s.inputMode = 11;
    if (s.outputMode == 0) s.outputMode = 11;
    if (s.projection.empty()) s.projection = "SCHMIDT";
    if (s.hemisphere.empty()) s.hemisphere = "LOWER";
    if (s.plottingMode.empty()) s.plottingMode = "P";
    if (s.weighting.empty()) s.weighting = "Y";
    if (s.countingDeviation.empty()) s.countingDeviation = "Y";
    if (s.coneAngle == 0) s.coneAngle = 16.7f;
    if (s.frictionAngle == 0) s.frictionAngle = 16.7f;
    if (s.alphaMax == 0) s.alphaMax = 30;
    if (s.deltaMax == 0) s.deltaMax = 25;
    if (s.optimisationMode == 0) s.optimisationMode = 1;
    if (s.typeFactor == 0) s.typeFactor = 0.5f;
}
} // namespace

void parseSettings(const std::string& bytes, Settings& s) {
    std::vector<std::string> lines = splitLines(bytes);
    // A blank line that is present does overwrite the caller's value with ""; substitute then
    // fills in the fixed default, not what the caller had.
    auto text = [&](size_t i, std::string& field) {
        if (i < lines.size()) field = textField(lines[i]);
    };
    text(0, s.dataDirectory);
    text(1, s.dataFileName);
    text(2, s.printerDevice);
    // A missing line or number keeps the caller's value.
    if (lines.size() > 3) {
        std::vector<float> n = numberFields(lines[3]);
        // The count decides: a line holding one number sets inputMode and leaves outputMode as it
        // was.
        if (n.size() > 0) s.inputMode = n[0];
        if (n.size() > 1) s.outputMode = n[1];
    }
    text(4, s.projection);
    text(5, s.hemisphere);
    text(6, s.plottingMode);
    text(7, s.weighting);
    text(8, s.countingDeviation);
    if (lines.size() > 9) {
        std::vector<float> n = numberFields(lines[9]);
        // The order here must match the last zoneLine in settingsLines. Numbers after the seventh
        // are ignored, and a short line leaves the remaining fields unchanged.
        float* dst[] = {&s.coneAngle, &s.cohesion,         &s.frictionAngle, &s.alphaMax,
                        &s.deltaMax,  &s.optimisationMode, &s.typeFactor};
        for (size_t i = 0; i < 7 && i < n.size(); ++i)
            *dst[i] = n[i];
    }
    substitute(s);
}

int readSettings(Settings& settings) {
    std::string bytes;
    int err = readFileBytes(settingsFileName, bytes);
    if (err) {
        // The caller's values go through the same replacement when the file cannot be read, so an
        // empty plottingMode becomes "P" either way.
        substitute(settings);
        return err;
    }
    parseSettings(bytes, settings);
    return 0;
}

Settings withSettingsFile(Settings base) {
    static_cast<void>(readSettings(base)); // a missing file keeps base
    return base;
}

void saveSettings(const Settings& settings) {
    static_cast<void>(writeSettings(settings)); // the reporter has shown a failure
}

int storeDataFile(const Settings& base, const std::string& directory, const std::string& fileName) {
    // The file is read again first, so other fields changed in base during the run are not written
    // along with the directory and name.
    Settings file = withSettingsFile(base);
    file.dataDirectory = directory;
    file.dataFileName = fileName;
    return writeSettings(file);
}

std::vector<std::string> settingsLines(const Settings& s) {
    return {rightTrim(s.dataDirectory),
            rightTrim(s.dataFileName),
            rightTrim(s.printerDevice),
            zoneLine({s.inputMode, s.outputMode}),
            s.projection,
            s.hemisphere,
            s.plottingMode,
            s.weighting,
            s.countingDeviation,
            zoneLine({s.coneAngle, s.cohesion, s.frictionAngle, s.alphaMax, s.deltaMax, s.optimisationMode,
                      s.typeFactor})};
}

namespace {
void (*settingsWriteReporter)(int) = nullptr;
} // namespace

void setSettingsWriteReporter(void (*report)(int code)) {
    settingsWriteReporter = report;
}

int writeSettings(const Settings& settings) {
    int err = writeLinesAtomically(settingsFileName, settingsLines(settings), ".tmp");
    if (err && settingsWriteReporter) settingsWriteReporter(err);
    return err;
}

ProgramState& programState() {
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static ProgramState state;
    return state;
}
