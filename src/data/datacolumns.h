#pragma once
// The columns of a data line (1-based, as the file's heading shows them).
#include <string>
namespace column {
constexpr int dataType = 5;   // one digit; 4 marks a joint; 0 or blank continues the line above
constexpr int planeInput = 8; // 8-14, the plane as entered
constexpr int planeInputEnd = 14;
constexpr int lineInput = 16; // 16-22, the line as entered
constexpr int lineInputEnd = 22;
constexpr int sense = 24;          // the line's sense letter: N, I, D, S or X
constexpr int senseCertainty = 26; // C, P, S or X
constexpr int weight = 28;         // one digit
constexpr int activation = 31;     // 0 non activated, 1 conjugated, 2 reactivated
constexpr int planeCompiled = 37;  // 37-43, "dd/ddd"
constexpr int planeCompiledEnd = 43;
constexpr int lineCompiled = 45; // 45-51
constexpr int lineCompiledEnd = 51;
constexpr int typeCode = 53; // 53-54, the two-letter fracture code
constexpr int typeCodeEnd = 54;
constexpr int inputIndex = 56;   // given by the data base
constexpr int currentIndex = 58; // the data set, 0-9 or X
constexpr int resultIndex = 60;  // written with the results
constexpr int remarks = 63;
} // namespace column

// The fields of one data line as a new file holds them: the compiled orientations also stand as the entered
// ones, "X" for a missing orientation.
struct DataLineFields {
    char type = '1'; // ' ' continues the line above
    std::string plane = "X", line = "X";
    char sense = 'X', certainty = 'C', weight = '1', activation = '0';
    std::string code = "XX";
    char index = '1'; // input and current index
    std::string remark;
};

// The line numbered number (right-aligned in 4 columns), without its line end.
std::string composeDataLine(int number, const DataLineFields& f);
