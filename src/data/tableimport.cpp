#include "data/tableimport.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <new>
#include <optional>
#include <unistd.h>

#include "data/codes.h"
#include "data/csvtable.h"
#include "data/datacolumns.h"
#include "geometry/common.h"
#include "geometry/slipgeometry.h"
#include "geometry/vectors.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace {

// The values index the column map built in importTable, so they run from 0 without gaps, and
// columnCount stays last because it sizes that map.
enum Column {
    cDip,
    cDipDirection,
    cStrike,
    cPlunge,
    cTrend,
    cRake,
    cSense,
    cType,
    cCertainty,
    cWeight,
    cIndex,
    cRemark,
    columnCount
};

// Header names as spreadsheets spell them, after lower-casing and dropping everything but letters and digits.
const std::map<std::string, Column> columnNames = {
    {"dip", cDip},
    {"dipangle", cDip},
    {"dipdirection", cDipDirection},
    {"dipdir", cDipDirection},
    {"dipazimuth", cDipDirection},
    {"azimuthofdip", cDipDirection},
    {"dipaz", cDipDirection},
    {"dd", cDipDirection},
    {"strike", cStrike},
    {"strikerhr", cStrike},
    {"plunge", cPlunge},
    {"lineplunge", cPlunge},
    {"striationplunge", cPlunge},
    {"trend", cTrend},
    {"azimuth", cTrend},
    {"lineazimuth", cTrend},
    {"linetrend", cTrend},
    {"plungeazimuth", cTrend},
    {"plungedirection", cTrend},
    {"striationazimuth", cTrend},
    {"striationtrend", cTrend},
    {"rake", cRake},
    {"pitch", cRake},
    {"sense", cSense},
    {"senseofmovement", cSense},
    {"movement", cSense},
    {"slipsense", cSense},
    {"kinematics", cSense},
    {"code", cSense},
    {"type", cType},
    {"datatype", cType},
    {"kind", cType},
    {"certainty", cCertainty},
    {"confidence", cCertainty},
    {"weight", cWeight},
    {"index", cIndex},
    {"set", cIndex},
    {"dataset", cIndex},
    {"remark", cRemark},
    {"remarks", cRemark},
    {"comment", cRemark},
    {"comments", cRemark},
    {"note", cRemark},
    {"notes", cRemark},
};

// Reduces a header to lower-case letters and digits, the form of the keys in columnNames:
// "Dip_Dir" and "dip dir" both become "dipdir".
std::string normalisedName(const std::string& header) {
    std::string n;
    for (unsigned char c : header)
        if (std::isalnum(c)) n += static_cast<char>(std::tolower(c));
    // A unit after the name: "Dip (deg)", "strike_degrees".
    for (const char* unit : {"degrees", "deg"}) {
        std::string u = unit;
        if (n.size() > u.size() && n.compare(n.size() - u.size(), u.size(), u) == 0) {
            std::string base = n.substr(0, n.size() - u.size());
            // The unit is cut off only when a known name remains: "dipdeg" gives "dip", while an
            // unknown name that happens to end in "deg" is returned whole.
            if (columnNames.count(base)) return base;
        }
    }
    return n;
}

// A cell's text in a message: control bytes (a zero byte, a tab) shown as "?" so the message stays one line.
std::string shownCell(std::string t) {
    for (char& ch : t)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
    return t;
}

// The value of a cell only when all of it is a decimal number: a sign, digits with one decimal point or
// comma (as tables written with semicolons carry), an exponent. Hexadecimal, "inf", "nan", blanks or a zero
// byte inside are no number; a reader that stops at the first byte it cannot take would cut "6\0" "0" to 6.
std::optional<double> decimalValue(const std::string& cell) {
    std::string t = cell;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    auto isDigit = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    while (isDigit(i))
        ++i, ++digits;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        t[i] = '.';
        ++i;
        while (isDigit(i))
            ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!isDigit(i)) return std::nullopt;
        while (isDigit(i))
            ++i;
    }
    if (i != t.size()) return std::nullopt;
    // from_chars reads the same text in every locale (the terminal sets the user's) and takes no "+".
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    double v = 0;
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

struct RowReader {
    const CsvRow& row;
    const std::vector<int>& at; // column -> field index, -1 when the table has no such column
    const std::vector<std::string>& header;
    std::vector<ImportProblem>& problems;
    // Set by a failed check and never cleared, so the importers can run several checks and test it
    // once before they append data.
    bool bad = false;

    std::string text(Column c) const {
        int i = at[c];
        if (i < 0 || static_cast<size_t>(i) >= row.fields.size()) return "";
        return trim(row.fields[i]);
    }
    void fail(Column c, const std::string& reason) {
        problems.push_back({row.lineNumber, at[c] >= 0 ? header[at[c]] : std::string(), reason});
        bad = true;
    }
    // A number within lo..hi, or nothing when the cell is empty.
    std::optional<double> number(Column c, const char* what, double lo, double hi) {
        std::string t = text(c);
        if (t.empty()) return std::nullopt;
        std::optional<double> v = decimalValue(t);
        if (!v) {
            fail(c, std::string(what) + " \"" + shownCell(t) + "\" is not a number");
            return std::nullopt;
        }
        if (*v < lo || *v > hi) {
            fail(c, std::string(what) + " " + t + " is outside " + numberText(static_cast<float>(lo)) + "-" +
                        numberText(static_cast<float>(hi)));
            return std::nullopt;
        }
        return v;
    }
};

// Halves go upwards for negative values too: 44.5 gives 45 and -0.5 gives 0.
int whole(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
// Rounding comes before the modulus, so 359.6 becomes 360 and then 0, never 360. The remainder of
// a negative number is negative in C++, hence the added turn: -60 gives 300.
int wholeAzimuth(double v) {
    int a = whole(v) % 360;
    return a < 0 ? a + 360 : a;
}
std::string orientationField(int first, int second) {
    return zeroPad(std::to_string(first), 2) + "/" + zeroPad(std::to_string(second), 3);
}

// One datum as the importer writes it (the sense letter follows from the code).
using Datum = DataLineFields;

// The sense letter of the line (column 24): the first letter of the code, or the second where it is X; X for
// a code without a sense of movement.
char senseLetter(const std::string& code) {
    // "NX" gives N, while "TJ" gives X because T is no sense of movement. "XJ" looks at its second
    // letter, J, and gives X as well.
    char c = code[0] != 'X' ? code[0] : code[1];
    return std::string("NIDS").find(c) != std::string::npos ? c : 'X';
}

// The sense letter is set here from the code, over whatever the datum held, so the two cannot
// disagree in the written line.
std::string dataLine(int number, const Datum& d) {
    DataLineFields f = d;
    f.sense = senseLetter(d.code);
    return composeDataLine(number, f);
}

// Recognises a code by a round trip: the text is turned into its number and back, and only a known
// code returns unchanged.
bool isCode(const std::string& t) {
    return t.size() == 2 && textFromCode(static_cast<float>(codeFromText(t))) == t;
}

// The sense cell: a fault sense letter (N, I, D, S, X), a joint kind (T, C) or a whole code.
bool readSense(const std::string& cell, std::string& sense) {
    // An empty cell, and so a table without a sense column, counts as unknown sense X. Case does
    // not matter. On failure the caller's sense keeps its value.
    std::string t = upperCase(cell);
    static const std::map<std::string, std::string> words = {{"", "X"},
                                                             {"N", "N"},
                                                             {"I", "I"},
                                                             {"R", "I"},
                                                             {"D", "D"},
                                                             {"S", "S"},
                                                             {"X", "X"},
                                                             {"T", "T"},
                                                             {"C", "C"},
                                                             {"NORMAL", "N"},
                                                             {"REVERSE", "I"},
                                                             {"INVERSE", "I"},
                                                             {"THRUST", "I"},
                                                             {"DEXTRAL", "D"},
                                                             {"RIGHT", "D"},
                                                             {"RIGHTLATERAL", "D"},
                                                             {"RIGHT-LATERAL", "D"},
                                                             {"SINISTRAL", "S"},
                                                             {"LEFT", "S"},
                                                             {"LEFTLATERAL", "S"},
                                                             {"LEFT-LATERAL", "S"},
                                                             {"UNKNOWN", "X"},
                                                             {"TENSION", "T"},
                                                             {"COMPRESSION", "C"}};
    auto w = words.find(t);
    if (w != words.end()) {
        sense = w->second;
        return true;
    }
    if (isCode(t)) {
        sense = t;
        return true;
    }
    return false;
}

// Takes a digit 1-9 as it stands or a word in either case. On failure type is left alone, so the
// caller's default survives.
bool readType(const std::string& cell, char& type) {
    std::string t = upperCase(cell);
    if (t.size() == 1 && t[0] >= '1' && t[0] <= '9') {
        type = t[0];
        return true;
    }
    static const std::map<std::string, char> words = {
        {"FAULT", '1'},          {"FAULTS", '1'},          {"JOINT", '4'}, {"JOINTS", '4'},
        {"STYLOLITE", '5'},      {"STYLOLITES", '5'},      {"FOCAL", '6'}, {"MECHANISM", '6'},
        {"FOCALMECHANISM", '6'}, {"FOCAL MECHANISM", '6'}, {"NODAL", '6'}, {"NODALPLANE", '6'}};
    auto w = words.find(t);
    if (w == words.end()) return false;
    type = w->second;
    return true;
}

// A text for a data line or a header field: control characters (tabs, line ends, zero bytes) would break the
// fixed columns or the lines, so they become blanks; UTF-8 becomes CP437.
std::string fileText(const std::string& utf8) {
    // The blanks are put in while the text is still UTF-8. The unsigned comparison matters: bytes
    // of multi-byte characters are 0x80 and above, and as signed chars they would be negative and
    // be blanked too.
    std::string t = utf8;
    for (char& ch : t)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
    return trim(cp437(trim(t)));
}

// The optional cells every datum carries.
void readExtras(RowReader& r, Datum& d, bool senseKnown) {
    // Without a certainty cell the datum is certain (C) when its sense is known, otherwise X. A
    // bad cell does not stop the function, so certainty, weight and index can each report a
    // problem for the same row.
    std::string c = upperCase(r.text(cCertainty));
    if (c.empty())
        d.certainty = senseKnown ? 'C' : 'X';
    else if (c.size() == 1 && std::string("CPSX").find(c[0]) != std::string::npos)
        d.certainty = c[0];
    else
        r.fail(cCertainty, "certainty \"" + c + "\" is not C, P, S or X");
    // Text and values outside 0-9 have been reported by number() already. A fraction such as 2.5
    // must be refused here, since the field holds a single digit. An empty cell keeps the default
    // weight.
    if (auto w = r.number(cWeight, "weight", 0, 9)) {
        if (*w != std::floor(*w))
            r.fail(cWeight, "weight " + r.text(cWeight) + " is not a whole number 0-9");
        else
            d.weight = static_cast<char>('0' + static_cast<int>(*w));
    }
    std::string i = upperCase(r.text(cIndex));
    if (i.size() == 1 && (std::isdigit(static_cast<unsigned char>(i[0])) || i[0] == 'X'))
        d.index = i[0];
    else if (!i.empty())
        r.fail(cIndex, "index \"" + i + "\" is not 0-9 or X");
    d.remark = fileText(r.text(cRemark));
}

// The code of a datum from its sense and what it has: a slip line orients a fault, a plane alone is a joint.
std::string codeOf(const std::string& sense, bool hasLine, bool joint) {
    // A whole code from the sense cell is taken over unchanged; the caller checks later whether it
    // fits the plane, line and type of the row.
    if (sense.size() == 2) return sense;
    char s = sense[0];
    if (joint || !hasLine) {
        switch (s) {
        case 'T':
            return "TJ";
        case 'C':
            return "CJ";
        case 'X':
            return "XJ";
        default:
            return std::string(1, s) + "J";
        }
    }
    switch (s) {
    case 'N':
        return "NX";
    case 'I':
        return "IX";
    // D and S end here as well. importFaultRow then replaces the code: by strikeSlipCode when the
    // row has a plane, by "XA" when it has none.
    default:
        return "XX";
    }
}

// The code of a fault given as dextral or sinistral with a plunging slip line. The codes carry a strike-slip
// letter only beside a dip-slip one (ND, NS, ID, IS), so the line's plunge gives the other letter.
std::string strikeSlipCode(char sense, double dipDirection, double plunge, double trend) {
    Vector3 l = lineVector(plunge, trend);
    // l runs down its plunge; the hanging wall moves along it or against it as the sense says.
    bool alongStrike = dot(l, strikeVector(dipDirection)) > 0;
    bool hangingWallAlongL = sense == 'S' ? alongStrike : !alongStrike;
    bool down = hangingWallAlongL ? l.z < 0 : l.z > 0;
    return std::string(1, down ? 'N' : 'I') + sense;
}

// The hanging wall's slip of a dextral or sinistral fault whose slip line is horizontal: along the strike
// for sinistral (left seen from the footwall), against it for dextral.
Vector3 horizontalHangingWallSlip(char sense, double dipDirection) {
    Vector3 s = strikeVector(dipDirection);
    return sense == 'S' ? s : Vector3{-s.x, -s.y, -s.z};
}

// The code of a slip line the file holds as horizontal (plunge 00), for the hanging wall's slip u. The reader
// orients such a line by its azimuth and the code's first letter: the slip vector it takes (the footwall's
// movement, against the hanging wall's) runs toward the azimuth for I and away from it for N; the strike-slip
// letter follows from which side of the dip direction the azimuth lies. So the first letter is the one that
// makes the written azimuth give -u, and the second is the one the reader finds for it. Azimuth 000 at
// plunge 00 is the file's missing line: the opposite azimuth with the other letter is the same slip.
std::string horizontalSlipCode(int dip, int dipDirection, const Vector3& u, char strikeSlip, int& azimuth) {
    char first = dot(lineVector(0, azimuth), u) > 0 ? 'N' : 'I';
    if (azimuth == 0) {
        azimuth = 180;
        first = first == 'N' ? 'I' : 'N';
    }
    std::string dipSlipLetter, strikeSlipLetter;
    DirectionCosines v;
    slipSense(static_cast<float>(dip), static_cast<float>(dipDirection), 0, static_cast<float>(azimuth),
              std::string(1, first), dipSlipLetter, strikeSlipLetter, v);
    // A vertical or horizontal plane leaves the sense undetermined for the reader; the code still says it.
    char second = strikeSlipLetter == "D" || strikeSlipLetter == "S" ? strikeSlipLetter[0] : strikeSlip;
    return std::string(1, first) + second;
}

// The line field; a horizontal line toward 000 would read as no line, so it is written toward 180, and a
// fault code's dip-slip letter turned with it, which keeps the slip the reader takes.
std::string lineField(int plunge, int azimuth, std::string& code) {
    if (plunge == 0 && azimuth == 0) {
        azimuth = 180;
        if (std::abs(codeFromText(code)) <= 12 && (code[0] == 'N' || code[0] == 'I'))
            code[0] = code[0] == 'N' ? 'I' : 'N';
    }
    return orientationField(plunge, azimuth);
}

// The code of a slip given by its rake; without a dip-slip component no code shows the sense (see above).
std::string rakeCode(const PlaneWithSlip& p) {
    return p.dipSlip == 'X' ? std::string("XX") : std::string(1, p.dipSlip) + p.strikeSlip;
}

// The line and code of a slip given by strike, dip and rake: a slip the file holds as horizontal gets the
// code that keeps its sense.
void rakeSlip(const StrikeDipRake& q, const PlaneWithSlip& p, std::string& line, std::string& code) {
    int plunge = whole(p.plunge), azimuth = wholeAzimuth(p.azimuth);
    code = rakeCode(p);
    if (plunge == 0 && p.strikeSlip != 'X')
        code = horizontalSlipCode(whole(p.dip), wholeAzimuth(p.dipDirection), hangingWallSlip(q),
                                  p.strikeSlip, azimuth);
    line = lineField(plunge, azimuth, code);
}

// A fault sense letter against the letters computed from the rake.
bool senseAgrees(const std::string& sense, const PlaneWithSlip& p) {
    // X claims nothing and so agrees with any rake. A single letter is compared with its own
    // component alone: N says nothing about dextral or sinistral.
    if (sense == "X") return true;
    if (sense == "N" || sense == "I") return sense[0] == p.dipSlip;
    if (sense == "D" || sense == "S") return sense[0] == p.strikeSlip;
    const std::string& code = sense;
    // What is left must be a two-letter fault code. The letters T and C and the codes ending in J
    // or A describe no slip in a plane, so they cannot go with a rake.
    if (code.size() != 2 || code[1] == 'J' || code[1] == 'A') return false;
    bool dipOk = code[0] == 'X' || code[0] == p.dipSlip;
    bool strikeOk = code[1] == 'X' || code[1] == p.strikeSlip;
    return dipOk && strikeOk;
}

// The plane of a row: dip with dip direction or strike. False when the row has none.
bool readPlane(RowReader& r, double& dip, double& dipDirection, bool& hasStrike) {
    // All three cells are read before anything is decided, so every bad one among them is
    // reported.
    auto d = r.number(cDip, "dip", 0, 90);
    auto dd = r.number(cDipDirection, "dip direction", 0, 360);
    auto st = r.number(cStrike, "strike", 0, 360);
    // A dip direction takes precedence; the strike is used only when that cell gave no value.
    hasStrike = !dd && st;
    if (!d || (!dd && !st)) return false;
    dip = *d;
    // Right-hand rule: the plane dips to the right of its strike, so strike 300 gives dip
    // direction 30.
    dipDirection = dd ? *dd : std::fmod(*st + 90, 360);
    return true;
}

void importFaultRow(RowReader& r, std::vector<Datum>& out) {
    Datum d;
    double dip = 0, dipDirection = 0;
    bool hasStrike = false;
    bool hasPlane = readPlane(r, dip, dipDirection, hasStrike);
    std::string sense = "X";
    if (!readSense(r.text(cSense), sense)) r.fail(cSense, "sense \"" + r.text(cSense) + "\" is not known");
    char type = 0;
    if (!r.text(cType).empty() && !readType(r.text(cType), type))
        r.fail(cType, "type \"" + r.text(cType) + "\" is not a digit 1-9 or fault, joint, stylolite, focal");
    auto plunge = r.number(cPlunge, "plunge", 0, 90);
    auto trend = r.number(cTrend, "trend", 0, 360);
    auto rake = r.number(cRake, "rake", -360, 360);
    if (r.bad) return;
    bool hasLine = plunge && trend;
    if (!hasPlane && !r.text(cDip).empty()) {
        r.fail(cDipDirection, "the plane has a dip but neither dip direction nor strike");
        return;
    }
    if ((plunge && !trend) || (!plunge && trend)) {
        r.fail(plunge ? cTrend : cPlunge, "the slip line needs both plunge and trend");
        return;
    }
    if (!hasPlane && !hasLine) {
        r.fail(cDip, "the row has neither a plane nor a line");
        return;
    }
    if (hasPlane) d.plane = orientationField(whole(dip), wholeAzimuth(dipDirection));
    if (rake && hasPlane && !hasLine) {
        double strike = hasStrike ? std::fmod(dipDirection + 270, 360) : dipDirection - 90;
        PlaneWithSlip p = planeWithSlip({strike, dip, *rake});
        if (!senseAgrees(sense, p)) {
            r.fail(cSense, "sense " + sense + " does not agree with rake " + r.text(cRake));
            return;
        }
        if (sense.size() == 2) {
            d.code = sense;
            d.line = lineField(whole(p.plunge), wholeAzimuth(p.azimuth), d.code);
        } else {
            rakeSlip({strike, dip, *rake}, p, d.line, d.code);
        }
        hasLine = true;
    } else {
        bool joint = type == '4';
        d.code = codeOf(sense, hasLine, joint);
        if (!hasPlane && sense.size() == 1) d.code = "XA";
        if (hasLine) {
            int linePlunge = whole(*plunge), lineAzimuth = wholeAzimuth(*trend);
            if (hasPlane && !joint && (sense == "D" || sense == "S")) {
                d.code = linePlunge > 0
                             ? strikeSlipCode(sense[0], dipDirection, linePlunge, *trend)
                             : horizontalSlipCode(whole(dip), wholeAzimuth(dipDirection),
                                                  horizontalHangingWallSlip(sense[0], dipDirection), sense[0],
                                                  lineAzimuth);
            }
            d.line = lineField(linePlunge, lineAzimuth, d.code);
        }
        // Only a slip line must lie in its plane; the line of an axis datum (stylolite peaks) does not.
        if (hasLine && hasPlane && std::abs(codeFromText(d.code)) <= 12) {
            double off = lineOffPlane(dip, dipDirection, *plunge, *trend);
            if (off > 10) {
                r.fail(cPlunge, "the slip line is " + std::to_string(whole(off)) + " degrees off its plane");
                return;
            }
        }
    }
    int code = codeFromText(d.code);
    bool faultCode = std::abs(code) <= 12;
    if (faultCode && code != 0 && !hasLine) {
        r.fail(cSense, "the fault sense " + d.code + " needs a slip line (plunge and trend, or rake)");
        return;
    }
    if (type == '4' && faultCode && hasLine) {
        r.fail(cType, "type 4 (joint) with the fault code " + d.code);
        return;
    }
    if (!hasPlane && std::abs(code) != codeAxisUnknown && std::abs(code) != codeAxisExtensional &&
        code != codeStylolite) {
        r.fail(cDip, "a line without a plane needs an axis code (SA, FA, XA), not " + d.code);
        return;
    }
    d.type = type ? type : (d.code[1] == 'J' ? '4' : d.code == "SA" ? '5' : '1');
    readExtras(r, d, d.code != "XX" && d.code != "XJ" && d.code != "XA");
    if (r.bad) return;
    out.push_back(d);
}

void importMechanismRow(RowReader& r, std::vector<Datum>& out) {
    double dip = 0, dipDirection = 0;
    bool hasStrike = false;
    bool hasPlane = readPlane(r, dip, dipDirection, hasStrike);
    auto rake = r.number(cRake, "rake", -360, 360);
    if (r.bad) return;
    if (!hasPlane) {
        r.fail(cDip, "a focal mechanism needs strike (or dip direction) and dip");
        return;
    }
    if (!rake) {
        r.fail(cRake, "a focal mechanism needs a rake");
        return;
    }
    double strike = std::fmod(dipDirection + 270, 360);
    StrikeDipRake first{strike, dip, *rake};
    StrikeDipRake second = auxiliaryPlane(first);
    const char* names[2] = {"plane A", "plane B"};
    int k = 0;
    for (const StrikeDipRake& q : {first, second}) {
        PlaneWithSlip p = planeWithSlip(q);
        Datum d;
        d.plane = orientationField(whole(p.dip), wholeAzimuth(p.dipDirection));
        rakeSlip(q, p, d.line, d.code);
        d.type = '6';
        if (!r.text(cType).empty() && !readType(r.text(cType), d.type))
            r.fail(cType,
                   "type \"" + r.text(cType) + "\" is not a digit 1-9 or fault, joint, stylolite, focal");
        readExtras(r, d, true);
        if (!d.remark.empty()) d.remark += ' ';
        d.remark += names[k++];
        if (r.bad) return;
        out.push_back(d);
    }
}

} // namespace

std::string problemText(const ImportProblem& p) {
    std::string where = "line " + std::to_string(p.line);
    if (!p.column.empty()) where += ", column " + p.column;
    return where + ": " + p.reason;
}

namespace {

// The import proper; a lack of memory leaves it by bad_alloc.
void importRows(CsvReader& table, const ImportOptions& options, ImportResult& result) {
    std::string fault = readCsvHeader(table);
    if (!fault.empty()) {
        result.error = "not a table: " + fault;
        return;
    }
    std::vector<int> at(columnCount, -1);
    for (size_t i = 0; i < table.header.size(); ++i) {
        auto c = columnNames.find(normalisedName(table.header[i]));
        if (c != columnNames.end() && at[c->second] < 0) at[c->second] = static_cast<int>(i);
    }
    bool mechanisms = options.kind == ImportKind::mechanisms;
    // Refused before a single row is read: a table without these columns gives nothing, however long.
    if (at[cDip] < 0)
        result.error = "the table has no dip column";
    else if (at[cDipDirection] < 0 && at[cStrike] < 0)
        result.error = "the table has no dip direction or strike column";
    else if (mechanisms && at[cRake] < 0)
        result.error = "a table of focal mechanisms needs a rake column";
    if (!result.error.empty()) return;

    DataFileHeader h;
    h[3] = fileText(options.area);
    h[6] = options.encodingDate;
    h[15] = "Original data";
    h[16] = "11";
    for (int n = 1; n <= headerLineCount; ++n)
        result.bytes += headerLine(n, h, options.fileName) + "\r\n";
    // Each row's data lines go straight into the file's bytes: nothing of the table is kept but them.
    CsvRow row;
    std::vector<Datum> data;
    std::vector<ImportProblem> problems;
    while (nextCsvRow(table, row, fault)) {
        data.clear();
        problems.clear();
        RowReader r{row, at, table.header, problems};
        if (mechanisms)
            importMechanismRow(r, data);
        else
            importFaultRow(r, data);
        if (r.bad) {
            ++result.badRows;
            for (ImportProblem& p : problems)
                if (result.problems.size() < maxListedProblems) result.problems.push_back(std::move(p));
            continue;
        }
        ++result.rows;
        for (const Datum& d : data)
            result.bytes += dataLine(++result.dataLines, d) + "\r\n";
    }
    if (!fault.empty()) result.error = "not a table: " + fault;
}

} // namespace

ImportResult importTable(CsvReader& table, const ImportOptions& options) {
    ImportResult result;
    try {
        importRows(table, options, result);
    } catch (const std::bad_alloc&) {
        result = ImportResult{};
        result.error = "the table is too large for the memory left";
    }
    if (!result.error.empty()) {
        // A refused table writes nothing, and what it had made is given back at once.
        result.bytes = std::string();
        result.dataLines = 0;
    }
    return result;
}

ImportResult importTable(const std::string& bytes, const ImportOptions& options) {
    CsvReader reader = csvReaderOf(bytes);
    return importTable(reader, options);
}

ImportResult importTableFile(const std::string& path, const ImportOptions& options) {
    ImportResult result;
    std::string real = resolveFileName(path);
    int fd = openRegularFile(real, O_RDONLY);
    if (fd < 0) {
        result.fileError = -fd;
        result.error = "cannot read the table (error " + std::to_string(-fd) + ")";
        return result;
    }
    bool failed = false;
    CsvReader reader;
    reader.read = [fd, &failed](char* into, size_t room) -> size_t {
        for (;;) {
            ssize_t n = ::read(fd, into, room);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno == EINTR) continue;
            errorCodeFromErrno(errno); // kept for the error box
            failed = true;
            return 0;
        }
    };
    result = importTable(reader, options);
    ::close(fd);
    if (failed) {
        result = ImportResult{};
        result.fileError = errDeviceIo;
        result.error = "cannot read the table (error " + std::to_string(errDeviceIo) + ")";
    }
    return result;
}

std::string beyondLoadedText(int dataLines) {
    if (dataLines <= maxDataLines) return "";
    int beyond = dataLines - maxDataLines;
    return "the " + std::to_string(beyond) + (beyond == 1 ? " data line" : " data lines") + " beyond " +
           std::to_string(maxDataLines) + (beyond == 1 ? " is" : " are") +
           " kept in the file; the interactive screens use the first " + std::to_string(maxDataLines);
}

std::string exportTable(const DataFile& file) {
    std::string out = "dip,dip_direction,plunge,azimuth,sense,type,certainty,weight,index,remark\r\n";
    char previousType = '1';
    auto pair = [](const std::string& field, bool line) {
        if (!field.empty() && field[0] == 'X') return std::string(",");
        float a = 0, b = 0;
        readCompiledField(field, a, b);
        // A line 00/000 is the file's missing line; in a table it would be a line toward north.
        if (line && a == 0 && b == 0) return std::string(",");
        return std::to_string(static_cast<int>(a)) + "," + std::to_string(static_cast<int>(b));
    };
    for (int w = 1; w <= file.dataLineCount(); ++w) {
        const std::string& line = file.dataLine(w);
        char type = columnChar(line, column::dataType);
        // A blank or 0 type is the type of the line before.
        if (type < '1' || type > '9') type = previousType;
        previousType = type;
        std::string code = textFromCode(
            static_cast<float>(codeFromText(columns(line, column::typeCode, column::typeCodeEnd))));
        std::string remark = line.size() > 62 ? rightTrim(line.substr(62)) : std::string();
        auto cell = [&](int c) {
            char ch = columnChar(line, c);
            return ch == ' ' ? std::string() : std::string(1, ch);
        };
        out += pair(columns(line, column::planeCompiled, column::planeCompiledEnd), false) + "," +
               pair(columns(line, column::lineCompiled, column::lineCompiledEnd), true) + "," + code + "," +
               std::string(1, type) + "," + cell(26) + "," + cell(28) + "," + cell(58) + "," +
               csvField(utf8FromCp437(remark), ',') + "\r\n";
    }
    return out;
}
