/*
 * Builds a data line by writing each field at its fixed column into a string that grows with
 * blanks as needed.
 */
#include "data/datacolumns.h"

namespace {

void put(std::string& s, int at, const std::string& text) {
    // Columns count from 1, hence the -1. Padding first keeps replace within the string, and gaps
    // between fields become blanks.
    if (s.size() < at - 1 + text.size()) s.resize(at - 1 + text.size(), ' ');
    s.replace(at - 1, text.size(), text);
}

// An orientation field of 7 columns and its separating blank.
std::string orientation(const std::string& f) {
    // Both forms fill 7 characters when f has six, as 45/120 does.
    return f == "X" ? std::string("X      ") : f + " ";
}

} // namespace

std::string composeDataLine(int number, const DataLineFields& f) {
    std::string s;
    std::string n = std::to_string(number);
    // Only the last four digits fit: 7 becomes three blanks and 7, 12345 becomes 2345.
    put(s, 1, n.size() < 4 ? std::string(4 - n.size(), ' ') + n : n.substr(n.size() - 4));
    put(s, column::dataType, std::string(1, f.type));
    put(s, column::planeInput, orientation(f.plane));
    put(s, column::lineInput, orientation(f.line));
    put(s, column::sense, std::string(1, f.sense));
    put(s, column::senseCertainty, std::string(1, f.certainty));
    put(s, column::weight, std::string(1, f.weight));
    put(s, column::activation, std::string(1, f.activation));
    put(s, column::planeCompiled, orientation(f.plane));
    put(s, column::lineCompiled, orientation(f.line));
    put(s, column::typeCode, f.code);
    put(s, column::inputIndex, std::string(1, f.index));
    put(s, column::currentIndex, std::string(1, f.index));
    put(s, column::resultIndex, "0");
    if (!f.remark.empty()) put(s, column::remarks, f.remark);
    return s;
}
