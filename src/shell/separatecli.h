#pragma once
// The separation of mixed stress states from the command line: the data of a batch run split into states,
// printed as text or JSON, and optionally each state's number written into the index column of the data file.
#include <iosfwd>
#include <string>

#include "shell/batch.h"

struct SeparateCommand {
    BatchOptions batch; // file, sets, seed, json
    int states = 0;     // 0: automatic
    double threshold = 30;
    bool writeIndex = false;
    bool force = false;
};

// Exit status: 0 done, 2 bad input or a refused write (one line on err).
int runSeparate(const SeparateCommand& command, std::ostream& out, std::ostream& err);
