#pragma once
// The right-dihedron program: options, the execution on the selected data, the results screen and its keys
// (help, orthogonalisation, index setting, information file, deviation listing, counting net).
#include <string>
#include <vector>

#include "data/faultdata.h"
#include "dihedron/dieder.h"
#include "results/tensorlist.h"

// Runs until Esc; tensorTexts holds the last result (axes, magnitudes, R). The list's weights may be set to 0
// by the index setting (data of the incompatible classes).
void diederProgram(const std::string& fileName, FaultDataList& list, int initialDataCount,
                   const std::string& areaName, TensorTexts& tensorTexts);

// The options dialog; a cone angle of 0 means 16.7.
void diederOptions(std::string& weighting, std::string& countingDeviation, float& coneAngle);

// The lines the information file receives for one result (without the comment box).
std::vector<std::string> diederInformationLines(const std::string& comment, const FaultDataList& list,
                                                const DiederResult& result, const DiederOptions& options,
                                                float outputMode);
