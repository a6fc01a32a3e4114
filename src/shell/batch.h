#pragma once
// The inversion without a terminal: one data file, its chosen data sets, the automatic optimisation as the
// screen runs it or the best fit, optionally the bootstrap confidence; printed as text or as one JSON object.
// Reads the settings of the current folder and the data file; writes no file.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "data/datafile.h"
#include "shell/batchresult.h"

// More resamples than this add nothing to a 95% interval but time and memory.
constexpr int maxBootstrapResamples = 100000;

struct BatchOptions {
    std::string file;
    std::vector<int> sets;            // empty: every set
    int mode = 0;                     // 0: the settings' optimisation mode
    std::string search = "specified"; // "specified" (the automatic optimisation, runs 1-4) or "best"
    int bootstrap = 0;                // resamples; 0: no confidence
    uint64_t seed = 1;
    bool json = false;
    std::string catalogue; // "": a data file; table, meca or grid: a catalogue of focal mechanisms
    std::string wsm;       // the stress-map record into this file (CSV), "" for none
    bool force = false;    // replace an existing record file
};

// A file name for JSON, whose strings are UTF-8: valid sequences kept, every other byte written as \xHH.
std::string jsonText(const std::string& s);

// Exit status: 0 done, 2 bad input (one line on err).
int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

// The same run as a record instead of text: 0, or 2 with error the reason (without the "kestra: ").
int computeBatch(const BatchOptions& options, BatchResult& result, std::string& error);

// A catalogue of focal mechanisms (layout table, meca or grid) as a data file in memory, both nodal planes of
// each event (the first on an odd line): "" or the reason it cannot be read.
std::string readCatalogue(const std::string& path, const std::string& layout, DataFile& file);
