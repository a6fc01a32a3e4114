#pragma once
// Saving results into data files, with its dialogs: the class dialog of the index modes, the file dialog of
// the new files, the confirmations and the progress box.
#include <array>
#include <string>
#include <vector>

// mode "A", "B", "M", "AR": each selected datum's class (1-4) gets the index value the user gives it, in the
// data file itself (column 58, "B" column 60); afterwards the weights of the data of set classes 3 and 4 (and
// 2 for "M") are 0. "C": the theoretical shears (values3/values4, typeCodes, class in column 60) into a new
// file, ".bak" proposed; "R": the rotated data (plane values1/values2, line values3/values4, typeCodes) alone
// into a new file, ".rot" proposed. Neither may take the data file's own name. note goes to header line 15.
// Arrays are indexed 1..count. An empty mode does nothing.
void saveResults(const std::string& fileName, int count, const std::vector<int>& lineNumbers,
                 const std::vector<int>& classes, const std::vector<float>& values1,
                 const std::vector<float>& values2, const std::vector<float>& values3,
                 const std::vector<float>& values4, const std::vector<int>& typeCodes,
                 std::vector<float>& weights, const std::string& note, const std::string& mode);

// The box of a writer at work: one row a label ("  Saving :"), the file names printed after it by the caller.
void showProgressBox(const std::vector<std::string>& labels);

// " Same name as the original DATA file ! ": a file may not take the name of the data file it comes from.
void showSameNameBox();

// The class dialog alone: edits values[1..4] (one character each, upper-cased), labels of the mode's set.
void classValuesDialog(const std::string& mode, std::array<std::string, 5>& values);
