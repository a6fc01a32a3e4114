#pragma once
// Small numeric and text functions used all over the program. Reals are single precision; angles given to the
// trigonometric helpers are radians; pi is the program's constant 3.141592654.
#include <string>
#include <vector>

constexpr float programPi = 3.141592654f;

float degToRad(float degrees);
float radToDeg(float radians);
// floor(x * 10^n + 0.5) / 10^n, halves upwards (-2.5 to 0 decimals gives -2). n < 1 is set to 0 in place.
float roundTo(float x, int& n);
float roundTo(float x, int&& n);
// Outside [-1, 1] gives 0 (no NaN); +-1 give +-pi/2.
float guardedArcSine(float x);
// Outside [-1, 1] gives 0; 0 gives 1.570796; otherwise atan(sqrt(1 - x^2) / x), negative for x < 0.
float guardedArcCosine(float x);
// The program-wide number text without the sign blank: shortest form, at most 7 significant digits, no zero
// before the point (0.5 is ".5"), exponent form "1.5E+07" / "1E-05" outside the plain range.
std::string numberText(float x);
// The number as a printed item: a leading blank for non-negative values, then numberText, then one blank.
std::string numberItem(float x);
// Items placed in print zones of 14 columns (columns 1, 15, 29, ...), as the settings and result files write
// numbers in a row.
std::string zoneLine(const std::vector<float>& values);
// width - length "0" characters before the text; a longer text unchanged.
std::string zeroPad(const std::string& text, int width);
// Largest of values[first..last] (1-based), the first of equal values; first <= 0 leaves result unchanged.
void maxOfRange(const std::vector<float>& values, int first, int last, float& result);
// Mean and standard deviation of values[1..n], skipping -999; weighted when flag is "Y".
void meanAndDeviation(int n, const std::string& weightedFlag, const std::vector<float>& values,
                      const std::vector<float>& weights, float& mean, float& deviation);
// Trimming and case helpers for the fixed-column texts.
std::string rightTrim(const std::string& s);
std::string leftTrim(const std::string& s);
std::string trim(const std::string& s);
std::string upperCase(std::string s);
// The number a text starts with (leading blanks skipped, then a sign, digits, a point and an exponent), 0
// when it starts with none: "12W" is 12, "W12" is 0.
float textValue(const std::string& text);
// v[i] of an array that may be shorter than the data it describes: 0 (T{}) outside it.
template <typename T> T valueAt(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : T{};
}
// The whole part of x (towards zero) as an int; 0 for a value no int can hold (a hand-edited "1E30"), where a
// plain cast would be undefined.
inline int wholeNumber(float x) {
    return x > -2e9f && x < 2e9f ? static_cast<int>(x) : 0;
}
// The number with its sign blank and without the trailing blank: " 11", "-3".
inline std::string signedNumberText(float x) {
    std::string t = numberItem(x);
    t.pop_back();
    return t;
}
