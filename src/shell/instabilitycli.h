#pragma once
// The fault plane of each focal mechanism by instability from the command line (--planes instability): the
// mechanisms of a data file or catalogue, the plane of each, mu, the tensor and on request its bootstrap
// confidence, printed as text or JSON. Writes no file.
#include <iosfwd>

#include "inversion/instability.h"
#include "shell/batch.h"

struct InstabilityCommand {
    BatchOptions batch; // file, sets, catalogue, bootstrap, seed, json
    InstabilityOptions options;
};

// Exit status: 0 done, 2 bad input (one line on err).
int runInstability(const InstabilityCommand& command, std::ostream& out, std::ostream& err);
