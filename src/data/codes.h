#pragma once
// Fracture type and movement-sense codes: the two-letter text of a data line and its signed number.
#include <string>

struct FractureCode {
    const char* text;
    int number;
};

// The eighteen codes, in table order.
extern const FractureCode fractureCodes[18];

// Number of a code text, exact and case-sensitive, no trimming; any unknown text gives 0 (as "XX").
int codeFromText(const std::string& text);
// Text of a code number, which must match exactly; any other value (22, 24, -20, -21, -22, 1.5 ...) gives
// "XX".
std::string textFromCode(float number);
// The family of a code: the tens digit of |number| with the sign of the number (-24 gives -2, 35 gives 3,
// 0 gives 0).
int codeFamily(int number);
