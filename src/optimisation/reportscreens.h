#pragma once
// The result views of the optimisation screen: the information-file report (F5), the listing of the
// fractures by category (F6) and the display of the focal-plane separation.
#include <string>
#include <vector>

#include "optimisation/reports.h"

// F5: the detail menu, the comment prompt, then the report appended to the information file of the data
// file. comment keeps the text typed. Nothing is written after X or Esc.
void writeInformation(const std::string& dataFileName, const TensorTexts& fields, const std::string& modeText,
                      const FaultDataList& list, const std::vector<DatumScore>& scores,
                      const CategoryStatistics& statistics, const OptimisationOptions& options,
                      std::string& comment);

// F6: every scored datum with a weight, then category by category, 18 lines a page; X at a wait ends it.
void listFractures(const FaultDataList& list, const std::vector<DatumScore>& scores,
                   const std::string& regime);

// Asks the minimal function difference (kept in fctDiff), separates the nodal planes and shows the pairs.
// Returns the code of each datum (1-based; empty after a beep when there are no data).
std::vector<int> focalPlaneSeparation(const FaultDataList& list, const std::vector<DatumScore>& scores,
                                      float alphaMax, float& fctDiff);
