#pragma once
// The result views of the optimisation screen: the information-file report (F5), the listing of the
// fractures by category (F6) and the display of the focal-plane separation.
#include <array>
#include <string>
#include <vector>

#include "graphics/stereogramdata.h"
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

// The Mohr diagram of the last processing, for the graphics menu: the datum weights, Nmag, Tmag and category
// of each datum, the cohesion and friction angle of the options and the magnitudes of the table. choice and
// shown are the answer of the data selection (1 all in one colour, 2 the shown categories, 3 by category, 27
// none). tensor: the tensor of the table, for the figure of Ctrl+S.
void mohrOfResults(const std::string& title, const FaultDataList& list, const std::vector<DatumScore>& scores,
                   const OptimisationOptions& options, const StressMagnitudes& magnitudes, int choice,
                   const std::array<bool, 5>& shown, const StereogramTensor* tensor = nullptr);
