// Fracture type and movement-sense codes.
#include <gtest/gtest.h>

#include "data/codes.h"

TEST(FractureCodes, TableRoundTrips) {
    struct Case {
        const char* text;
        int number, family;
    } cases[] = {
        {"XX", 0, 0},    {"NX", 10, 1}, {"ND", 11, 1}, {"NS", 12, 1}, {"IX", -10, -1}, {"ID", -11, -1},
        {"IS", -12, -1}, {"XA", 20, 2}, {"FA", 21, 2}, {"TJ", 23, 2}, {"CJ", -23, -2}, {"SA", -24, -2},
        {"XJ", 30, 3},   {"DJ", 31, 3}, {"SJ", 32, 3}, {"NJ", 33, 3}, {"IJ", 34, 3},   {"MJ", 35, 3},
    };
    // In each row the family is the number divided by ten with the fraction dropped: SA, -24,
    // gives -2 and MJ, 35, gives 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(codeFromText(c.text), c.number);
        EXPECT_EQ(textFromCode(static_cast<float>(c.number)), c.text);
        EXPECT_EQ(codeFamily(c.number), c.family);
    }
}

TEST(FractureCodes, UnknownTextsLoadAsZero) {
    // Matching is exact: a different letter case, a blank before or after, or a third character
    // makes a text unknown.
    for (const char* t : {"", " ", "  ", "N", "nx", "Nx", "ZZ", "NXX", " NX", "SA ", "22", "\xff\xfe"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(codeFromText(t), 0);
        EXPECT_EQ(textFromCode(static_cast<float>(codeFromText(t))), "XX"); // written back normalised
    }
}

TEST(FractureCodes, NumbersWithoutACodeWriteXX) {
    // Covers gaps such as 22, a sign without a code such as -21 (21 is FA), and fractions: 10.5
    // becomes neither NX (10) nor ND (11).
    for (float n : {22.0f, 24.0f, -20.0f, -21.0f, -22.0f, 13.0f, 36.0f, 10.5f, -23.5f, 1e9f}) {
        EXPECT_EQ(textFromCode(n), "XX") << n;
    }
}
