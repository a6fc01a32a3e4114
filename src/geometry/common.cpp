#include "geometry/common.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

float degToRad(float degrees) {
    return degrees / 180.0f * programPi;
}
float radToDeg(float radians) {
    return radians * 180.0f / programPi;
}

float roundTo(float x, int& n) {
    if (n < 1) n = 0;
    if (x == 0.0f) return 0.0f;
    float scale = std::pow(10.0f, static_cast<float>(n));
    return std::floor(x * scale + 0.5f) / scale;
}
float roundTo(float x, int&& n) {
    return roundTo(x, n);
}

float guardedArcSine(float x) {
    if (x < -1.0f || x > 1.0f) return 0.0f;
    if (x == 1.0f) return 1.570796327f;
    if (x == -1.0f) return -1.570796327f;
    return std::atan(x / std::sqrt(1.0f - x * x));
}

float guardedArcCosine(float x) {
    if (x < -1.0f || x > 1.0f) return 0.0f;
    if (x == 0.0f) return 1.570796f;
    return std::atan(std::sqrt(1.0f - x * x) / x);
}

std::string numberText(float x) {
    if (x == 0.0f || std::isnan(x)) return "0";
    if (std::isinf(x)) return x > 0 ? "1E+38" : "-1E+38";
    // The shortest digit string (at most 7 significant digits) that reads back as the same float.
    char buf[40];
    for (int precision = 1; precision <= 7; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(x));
        if (std::strtof(buf, nullptr) == x) break;
    }
    std::string e = buf; // [-]d.ddde+XX
    bool negative = e[0] == '-';
    if (negative) e.erase(0, 1);
    size_t ePos = e.find('e');
    int exponent = std::atoi(e.c_str() + ePos + 1);
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (e[i] != '.') digits += e[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string s;
    if (exponent < -4 || exponent >= 7) {
        s = digits.substr(0, 1);
        if (digits.size() > 1) s += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        s += eb;
    } else if (exponent < 0) {
        s = "." + std::string(-exponent - 1, '0') + digits; // no zero before the point
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
        s = digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
        s = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
    return negative ? "-" + s : s;
}

std::string numberItem(float x) {
    std::string t = numberText(x);
    return (t[0] == '-' ? "" : " ") + t + " ";
}

std::string zoneLine(const std::vector<float>& values) {
    std::string line;
    for (float v : values) {
        if (!line.empty()) {
            size_t next = (line.size() / 14 + 1) * 14;
            line.append(next - line.size(), ' ');
        }
        line += numberItem(v);
    }
    return line;
}

std::string zeroPad(const std::string& text, int width) {
    if (width <= static_cast<int>(text.size())) return text;
    return std::string(width - text.size(), '0') + text;
}

void maxOfRange(const std::vector<float>& values, int first, int last, float& result) {
    if (first <= 0 || first >= static_cast<int>(values.size())) return;
    result = values[first];
    for (int i = first + 1; i <= last && i < static_cast<int>(values.size()); ++i)
        if (values[i] > result) result = values[i];
}

void meanAndDeviation(int n, const std::string& weightedFlag, const std::vector<float>& values,
                      const std::vector<float>& weights, float& mean, float& deviation) {
    float s0 = 0, s1 = 0, s2 = 0;
    bool weighted = weightedFlag == "Y";
    for (int i = 1; i <= n && i < static_cast<int>(values.size()); ++i) {
        if (values[i] == -999.0f) continue;
        float w = weighted ? (i < static_cast<int>(weights.size()) ? weights[i] : 0.0f) : 1.0f;
        s0 += w;
        s1 += w * values[i];
        s2 += w * values[i] * values[i];
    }
    mean = s0 != 0 ? s1 / s0 : 0.0f;
    float variance = s0 != 0 ? (s2 - s1 * s1 / s0) / s0 : 0.0f;
    deviation = variance >= 0 ? std::sqrt(variance) : 0.0f;
}

std::string rightTrim(const std::string& s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? "" : s.substr(0, e + 1);
}
std::string leftTrim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}
std::string trim(const std::string& s) {
    return leftTrim(rightTrim(s));
}
std::string upperCase(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

float textValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string t;
    bool digits = false, point = false, exp = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) t += text[i++];
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            t += c;
            digits = true;
        } else if (c == '.' && !point && !exp) {
            t += c;
            point = true;
        } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && digits && !exp) {
            // an exponent counts only when digits follow
            size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
            if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
                t += 'e';
                exp = true;
                if (text[i + 1] == '+' || text[i + 1] == '-') t += text[++i];
            } else
                break;
        } else
            break;
    }
    if (!digits) return 0.0f;
    float v = std::strtof(t.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;
}
