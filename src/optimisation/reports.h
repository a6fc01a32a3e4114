#pragma once
// The texts of the scored data: one line per fracture as the listing and the information file show it, the
// information-file report of a processing, the stress regime beside the tensor, and the separation of the two
// nodal planes of focal mechanisms. Pure: the screens print and write these lines.
#include <string>
#include <vector>

#include "data/faultdata.h"
#include "optimisation/misfit.h"
#include "results/tensorlist.h"

// Items placed at columns: at column c of the current line, or of a new line when the line already reaches
// column c; a column below 1 counts as 1. newLine ends the current line.
struct TabLines {
    std::vector<std::string> lines{""};
    void at(int column, const std::string& item);
    void text(const std::string& t) { lines.back() += t; }
    void newLine() { lines.emplace_back(); }
};

// One fracture: line number, plane, line, code, theoretical striation and code, character, alpha, phi and
// delta; withValue adds the misfit value at column 72 (the listing). Usually one line; the tab rule may
// break an overlong one.
std::vector<std::string> fractureLines(const FaultDatum& d, const DatumScore& s, bool withValue);

// The regime text of the axis texts (fields 1-3) and R (field 9), e.g. "Pure EXTENSIVE".
std::string regimeOfFields(const TensorTexts& fields);

// The report of the last processing for the information file; detail 'A' general results, 'B' with every
// fracture, 'C' with the fractures by category. Each element is one line (written with CR LF).
std::vector<std::string> informationReport(const TensorTexts& fields, const std::string& comment,
                                           const std::string& modeText, const FaultDataList& list,
                                           const std::vector<DatumScore>& scores,
                                           const CategoryStatistics& statistics,
                                           const OptimisationOptions& options, char detail);

// The two nodal planes of a focal mechanism: the datum on an odd line number and the first datum on the next
// line number. code 1 movement plane, 2 auxiliary plane, 3 rejected, 4 not differentiated.
struct FocalPair {
    int first = 0, second = 0; // list indexes
    int firstCode = 0, secondCode = 0;
    float difference = 0; // |F(first) - F(second)|
};
struct FocalSeparation {
    std::vector<int> codes; // per datum, 1-based; 0 for a datum in no pair
    std::vector<FocalPair> pairs;
};
// The smaller misfit value marks the movement plane in every mode. Only scored data pair: a partner that was
// never scored (weight 0, or code XA or XJ) leaves its mate at 0.
FocalSeparation separateFocalPlanes(const FaultDataList& list, const std::vector<DatumScore>& scores,
                                    float alphaMax, float fctDiff);
