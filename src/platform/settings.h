#pragma once
// The persistent settings, file "Default.def" in the start directory, and the few values shared by the whole
// run.
#include <string>
#include <vector>

struct Settings {
    std::string dataDirectory; // ends with "/" when longer than 2 characters
    std::string dataFileName;
    std::string printerDevice = "LPT1:";
    float inputMode = 11;
    float outputMode = 11;
    std::string projection = "SCHMIDT";
    std::string hemisphere = "LOWER";
    std::string plottingMode;
    std::string weighting = "Y";
    std::string countingDeviation = "Y";
    float coneAngle = 15;
    float cohesion = 0;
    float frictionAngle = 16.7f;
    float alphaMax = 30;
    float deltaMax = 25;
    float optimisationMode = 5;
    float typeFactor = 0.5f;
};

// The first-start values (those of a default-constructed record).
Settings firstStartSettings();

constexpr const char* settingsFileName = "Default.def";

// Reads the fields in file order; a missing line keeps the caller's value; then the substitution column.
// Returns the error code of opening the file (0 when it was read).
[[nodiscard]] int readSettings(Settings& settings);
// The settings of the file over base, for the screens that go on with base when there is no file (a first
// start, a folder without one): readSettings without its error code.
Settings withSettingsFile(Settings base);
// Parses the bytes of a settings file into settings (the pure part of readSettings).
void parseSettings(const std::string& bytes, Settings& settings);
// The 10 lines of the file, without line ends.
std::vector<std::string> settingsLines(const Settings& settings);
// Creates the file anew (through a temporary file). Returns the error code, 0 on success; a failure is also
// handed to the reporter, so that no screen goes on as if the file had been written.
[[nodiscard]] int writeSettings(const Settings& settings);
// writeSettings for the screens that carry on whatever happens: a failure goes to the reporter only.
void saveSettings(const Settings& settings);
// The settings file with the run's data directory and file name (and nothing else) changed: the file's other
// fields as it holds them, or base's where it holds none. The error code of the write, also reported.
[[nodiscard]] int storeDataFile(const Settings& base, const std::string& directory,
                                const std::string& fileName);
// The program installs its error dialog here (none: failures are only returned).
void setSettingsWriteReporter(void (*report)(int code));

// Shared program state of the run.
struct ProgramState {
    Settings settings;          // lines 1-6 are the run's shared fields
    bool fileNotOpened = false; // set by the error handlers for 52, 53, 55, 64, 76 and missing help/grid/list
    bool readingStoppedEarly = false;
    bool settingsMissing = false;
};
ProgramState& programState();
inline Settings& shared() {
    return programState().settings;
}
