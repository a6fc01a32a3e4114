#pragma once
// The command line. Without options the program starts on the terminal as always; the options choose another
// way to run (a batch inversion, the usage text, the version). A new way is one more option in
// parseCommandLine and one more case in runCommandLine.
#include <string>

#include "shell/batch.h"
#include "shell/figurecli.h"
#include "shell/importcli.h"
#include "shell/instabilitycli.h"
#include "shell/separatecli.h"
#include "shell/stressmapcli.h"

struct CommandLine {
    enum class Action {
        interactive,
        batch,
        separate,
        map,
        instability,
        figure,
        import,
        exportCsv,
        help,
        version,
        error
    };
    Action action = Action::interactive;
    BatchOptions batch;
    SeparateCommand separate;             // --batch with --separate
    StressMapCommand stressMap;           // --batch with --grid or --cells
    InstabilityCommand instability;       // --batch with --planes instability
    FigureCommand figure;                 // --figure (its data file and options in batch)
    ImportCommand import;                 // --import
    std::string exportFile, exportTarget; // --export-csv
    bool force = false;
    std::string text; // the usage text (help) or the one-line error (error)
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// Runs a non-interactive action and returns the exit status: 0 done, 2 bad command line or input.
int runCommandLine(const CommandLine& command);

extern const char* const kestraVersion;
