// The common numeric and text functions: number texts, rounding, guarded arc functions, padding, statistics.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/common.h"
#include "geometry/tolerance.h"

// Checks the common number and text functions against fixed expected values, largely through local
// case tables looped over with a trace naming the failing row. Text results are compared exactly,
// while computed floats get a tolerance where rounding can intrude. Number texts are also read
// back through textValue, so the two functions must agree on one format. Functions that return
// results through reference arguments are given start values that reveal whether they wrote
// anything. Arrays passed to the statistics functions count from 1, with element 0 as filler.
TEST(NumberText, ProgramWideFormat) {
    struct Case {
        float x;
        const char* text;
    } cases[] = {
        {0.5f, ".5"},
        {-0.5f, "-.5"},
        {12.5f, "12.5"},
        {-3, "-3"},
        {0, "0"},
        {-0.0f, "0"},
        {16.7f, "16.7"},
        {100, "100"},
        {0.1f, ".1"},
        {0.3f, ".3"},
        {1.0f / 3, ".3333333"},
        {-2.0f / 3, "-.6666667"},
        {1234567, "1234567"},
        {9999999, "9999999"},
        {12345678, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, ".0001"},
        {0.00001f, "1E-05"},
        {-0.000015f, "-1.5E-05"},
        {123.4567f, "123.4567"},
        {1e20f, "1E+20"},
        {5e-10f, "5E-10"},
        // Shortest form: 6 digits suffice to name this float, so the seventh is not written.
        {0.000986612053f, ".000986612"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberText(c.x), c.text);
    }
}

TEST(NumberText, ReadsBackAsTheSameFloat) {
    // Within 7 significant digits every float between 1e-4 and 1e7 that has a 7-digit name reads back.
    for (float x : {0.1f, 2.675f, 99.99999f, 1234.567f, 0.0123456f, 45.12346f}) {
        // Exact equality is intended: a text naming even a neighbouring float would fail.
        EXPECT_EQ(textValue(numberText(x)), x) << numberText(x);
    }
}

TEST(NumberItem, SignBlankAndTrailingBlank) {
    EXPECT_EQ(numberItem(0.5f), " .5 ");
    EXPECT_EQ(numberItem(-0.5f), "-.5 ");
    EXPECT_EQ(numberItem(0), " 0 ");
}

// Halves go towards plus infinity, not away from zero: -2.5 becomes -2, and -1.25 to one place
// becomes -1.2. A negative digit count is raised to 0 in the caller's variable, so 7.6 with -1
// gives 8.
TEST(RoundTo, HalvesUpwards) {
    struct Case {
        float x;
        int n;
        float expected;
        int nAfter;
    } cases[] = {
        {2.345f, 2, 2.35f, 2}, {-2.5f, 0, -2, 0},         {2.5f, 0, 3, 0},
        {1.25f, 1, 1.3f, 1},   {-1.25f, 1, -1.2f, 1},     {7.6f, -1, 8, 0},
        {0, 3, 0, 3},          {0.98481f, 4, 0.9848f, 4}, {123.456f, 1, 123.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " to " << c.n);
        // Needs a modifiable copy, because roundTo may change its second argument and the table
        // row is const.
        int n = c.n;
        EXPECT_FLOAT_EQ(roundTo(c.x, n), c.expected);
        EXPECT_EQ(n, c.nAfter);
    }
}

TEST(GuardedArcFunctions, EdgesAndBeyond) {
    const double pi = 3.14159265358979;
    struct Case {
        float x;
        double asin, acos;
    } cases[] = {
        {1.0000001f, 0, 0},
        {-1.0000001f, 0, 0},
        {2, 0, 0},
        {1, 1.570796327, 0},
        {-1, -1.570796327, 0}, // arccos(-1) - pi: 0, not negative
        {0, 0, 1.570796},
        {0.5f, pi / 6, pi / 3},
        {-0.5f, -pi / 6, 2 * pi / 3 - pi}, // negative arccosine: callers add pi
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(guardedArcSine(c.x), c.asin, unitTolerance);
        EXPECT_NEAR(guardedArcCosine(c.x), c.acos, unitTolerance);
        EXPECT_FALSE(std::isnan(guardedArcSine(c.x)));
    }
    EXPECT_EQ(guardedArcSine(1), 1.570796327f);
}

TEST(DegreesAndRadians, ProgramPi) {
    EXPECT_FLOAT_EQ(degToRad(180), 3.141592654f);
    EXPECT_FLOAT_EQ(radToDeg(3.141592654f), 180);
    EXPECT_FLOAT_EQ(degToRad(90), 1.5707963f);
}

// The width is a minimum: longer texts are not cut, and a zero or negative width adds nothing.
TEST(ZeroPad, Widths) {
    struct Case {
        const char* text;
        int width;
        const char* padded;
    } cases[] = {{"5", 2, "05"},      {"123", 3, "123"}, {"", 3, "000"},
                 {"1234", 3, "1234"}, {"7", 0, "7"},     {"7", -2, "7"}};
    for (const auto& c : cases)
        EXPECT_EQ(zeroPad(c.text, c.width), c.padded);
}

TEST(MaxOfRange, RangeAndGuard) {
    std::vector<float> v{0, 3, 9, 2, 9, 1};
    float r = -1;
    maxOfRange(v, 1, 5, r);
    EXPECT_EQ(r, 9);
    maxOfRange(v, 3, 4, r);
    EXPECT_EQ(r, 9);
    maxOfRange(v, 4, 5, r);
    EXPECT_EQ(r, 9);
    // The range includes both ends, so this reads just element 3. Getting 2 while r still holds 9
    // shows that the old result is replaced, not taken into the maximum.
    maxOfRange(v, 3, 3, r);
    EXPECT_EQ(r, 2);
    r = -1;
    maxOfRange(v, 0, 5, r); // first <= 0: result left alone
    EXPECT_EQ(r, -1);
}

// Deviations divide by the count or weight sum, not by one less. In the weighted row the mean is
// (3*1 + 1*3)/4 = 1.5 and the variance (3*0.25 + 1*2.25)/4 = 0.75. Values of -999 are skipped, and
// with nothing left to average both results are 0.
TEST(MeanAndDeviation, Cases) {
    struct Case {
        const char* name;
        std::vector<float> values, weights;
        const char* flag;
        double mean, deviation;
    } cases[] = {
        {"single value", {0, 10}, {0, 1}, "N", 10, 0},
        {"only missing values", {0, -999, -999}, {0, 1, 1}, "N", 0, 0},
        {"population deviation", {0, 2, 4, 4, 4, 5, 5, 7, 9}, {}, "N", 5, 2},
        {"missing value skipped", {0, 2, -999, 4}, {0, 1, 1, 1}, "N", 3, 1},
        {"weighted", {0, 1, 3}, {0, 3, 1}, "Y", 1.5, std::sqrt(0.75)},
        {"weights ignored unless Y", {0, 1, 3}, {0, 3, 1}, "y", 2, 1},
        {"zero weights", {0, 1, 3}, {0, 0, 0}, "Y", 0, 0},
        {"equal values never NaN", {0, 0.1f, 0.1f, 0.1f}, {}, "N", 0.1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects -5, so an output left unwritten fails.
        float mean = -5, deviation = -5;
        meanAndDeviation(static_cast<int>(c.values.size()) - 1, c.flag, c.values, c.weights, mean, deviation);
        EXPECT_NEAR(mean, c.mean, scaledTolerance(10));
        EXPECT_NEAR(deviation, c.deviation, 1e-3); // sqrt of a float difference of squares
        EXPECT_FALSE(std::isnan(deviation));
    }
}

// Reading stops at the first character that cannot continue the number, so "12x3" gives 12 and an
// exponent without digits is dropped. Text with no leading number gives 0.
TEST(TextValue, NumericPrefix) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"30", 30}, {" 5/", 5},   {"5/", 5},    {"ab", 0}, {"", 0},
                 {"-5", -5}, {".5", 0.5f}, {"1E2", 100}, {"1E", 1}, {"12x3", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(textValue(c.text), c.value) << c.text;
}
