/*
 * Builds the text of small data files and, where asked, parses it into a DataFile. A Line holds
 * the field values of one data line; text() lays them out at fixed columns through put(), header()
 * supplies the 20 lines that come before the data, and joined() adds the line ends. A test changes
 * just the fields it cares about and leaves the rest at defaults that form a complete line.
 */
#pragma once
// Small data files for tests, built column by column as the program's data files are laid out.
#include <string>
#include <vector>

#include "data/datafile.h"

namespace fixture {

// The orientations appear twice, as entered and as compiled, and neither follows the other: a test
// that changes ori1 must also set ori1c if it needs both to agree.
struct Line {
    int number = 1;
    char type = '1';
    std::string ori1 = "45/120", ori2 = "30/150"; // as entered
    char sense = 'N', certainty = 'C', weight = '1', activation = '0';
    std::string ori1c = "45/120", ori2c = "30/150", code = "NX";
    char inputIndex = '1', currentIndex = '0', resultIndex = '0';
    std::string remarks = "";
};

// Columns count from 1, so column 58 is s[57]. A short string is first padded with blanks: six
// characters put at column 8 of a five-character string make it 13 long, with columns 6 and 7
// blank. Text is not cut to a field width, so a long value runs into the columns after it.
inline void put(std::string& s, int column, const std::string& text) {
    if (s.size() < column - 1 + text.size()) s.resize(column - 1 + text.size(), ' ');
    s.replace(column - 1, text.size(), text);
}

inline std::string text(const Line& l) {
    std::string s;
    std::string n = std::to_string(l.number);
    // Right-aligns the number in four columns. The min keeps the unsigned blank count from
    // wrapping below zero when the number has more than four digits.
    put(s, 1, std::string(4 - std::min<size_t>(4, n.size()), ' ') + n);
    put(s, 5, std::string(1, l.type));
    put(s, 8, l.ori1);
    put(s, 16, l.ori2);
    put(s, 24, std::string(1, l.sense));
    put(s, 26, std::string(1, l.certainty));
    put(s, 28, std::string(1, l.weight));
    put(s, 31, std::string(1, l.activation));
    put(s, 37, l.ori1c);
    put(s, 45, l.ori2c);
    put(s, 53, l.code);
    put(s, 56, std::string(1, l.inputIndex));
    put(s, 58, std::string(1, l.currentIndex));
    put(s, 60, std::string(1, l.resultIndex));
    // Without remarks the line ends at column 60, with no trailing blanks.
    if (!l.remarks.empty()) put(s, 63, l.remarks);
    return s;
}

// Header line 9: declination from column 29, latitude from 40, longitude from 60.
inline std::string line9(const std::string& declination, const std::string& lat, const std::string& lon) {
    std::string s = " Magnetic N, lat., long.  : ";
    put(s, 29, declination);
    put(s, 40, lat);
    put(s, 60, lon);
    return s;
}

// The 20 header lines of a file named name (CP437 bytes), with a few field values.
inline std::vector<std::string> header(const std::string& name, const std::string& area = "Test area") {
    return {
        "Geological fracture Datafile : " + name,
        std::string(52, '-'),
        " Project code             : PRJ",
        " Outcrop code             : OC1",
        " Area name                : " + area,
        " Geologist                : X",
        " Field date               : 06-12-1991",
        " Incoding date            : 07-01-1992",
        line9("2W", "N 45.50", "E 6.25"),
        " Outcrop Quality          : good",
        " Outcrop Stratigraphy     : Jurassic",
        " Outcrop Lithology        : limestone",
        " Outcrop Structure        : fold limb",
        " Supposed age of movement : Oligocene",
        " Original / rotated data  : Original data",
        " Input mode               : 11",
        "",
        "N\xF8   | Inputed fracturation data  | Compiled data in standart format",
        " Type| Ori.1   Ori.2   S A W  A S | Ori.1c  Ori.2c  SS Ages | Remarks                            "
        "\xBA",
        std::string(78, '-'),
    };
}

inline std::string joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& l : lines)
        s += l + end;
    return s;
}

// A whole file: header and n standard data lines whose current index cycles through the given digits.
inline std::string file(const std::string& name, int n, const std::string& indexes = "0") {
    std::vector<std::string> lines = header(name);
    for (int i = 1; i <= n; ++i) {
        Line l;
        l.number = i;
        l.currentIndex = indexes[(i - 1) % indexes.size()];
        l.remarks = "line " + std::to_string(i);
        lines.push_back(text(l));
    }
    return joined(lines);
}

// The data file SITE.DAT of these lines, parsed.
inline DataFile parsedFile(const std::vector<Line>& lines) {
    std::vector<std::string> all = header("SITE.DAT");
    for (const auto& l : lines)
        all.push_back(text(l));
    DataFile f;
    parseDataFile(joined(all), f);
    return f;
}

} // namespace fixture
