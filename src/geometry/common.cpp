#include "geometry/common.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

float degToRad(float degrees) { return degrees / 180.0f * programPi; }
float radToDeg(float radians) { return radians * 180.0f / programPi; }

float roundTo(float x, int& n) {
    if (n < 1) n = 0;
    if (x == 0.0f) return 0.0f;
    float scale = std::pow(10.0f, static_cast<float>(n));
    return std::floor(x * scale + 0.5f) / scale;
}
float roundTo(float x, int&& n) { return roundTo(x, n); }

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
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(x));
    std::string s = buf;
    std::string exponent;
    size_t e = s.find('e');
    if (e != std::string::npos) {
        exponent = s.substr(e);
        s = s.substr(0, e);
    }
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (!exponent.empty()) {
        // e+07 -> E+07, at least two exponent digits
        int ev = std::atoi(exponent.c_str() + 1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", ev < 0 ? '-' : '+', std::abs(ev));
        exponent = eb;
    }
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s + exponent;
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
std::string trim(const std::string& s) { return leftTrim(rightTrim(s)); }
std::string upperCase(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

float textValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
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
            } else break;
        } else break;
    }
    if (!digits) return 0.0f;
    float v = std::strtof(t.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;
}
