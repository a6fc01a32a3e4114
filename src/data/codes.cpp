/*
 * Translates fracture codes between text and number by scanning one table in either direction,
 * with XX and 0 as the fallback.
 */
#include "data/codes.h"

#include <cmath>
#include <cstdlib>

const FractureCode fractureCodes[18] = {
    {"XX", 0},   {"NX", 10}, {"ND", 11}, {"NS", 12}, {"IX", -10}, {"ID", -11},
    {"IS", -12}, {"XA", 20}, {"FA", 21}, {"TJ", 23}, {"CJ", -23}, {"SA", -24},
    {"XJ", 30},  {"DJ", 31}, {"SJ", 32}, {"NJ", 33}, {"IJ", 34},  {"MJ", 35},
};

int codeFromText(const std::string& text) {
    for (const auto& c : fractureCodes)
        if (text == c.text) return c.number;
    return 0;
}

std::string textFromCode(float number) {
    for (const auto& c : fractureCodes)
        if (number == static_cast<float>(c.number)) return c.text;
    return "XX";
}

int codeFamily(int number) {
    // Dividing before the sign is restored puts 12 in family 1 and -12 in family -1.
    int family = std::abs(number) / 10;
    return number < 0 ? -family : family;
}
