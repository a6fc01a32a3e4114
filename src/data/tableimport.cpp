/*
 * Turns a spreadsheet table into the bytes of a fixed-column data file, and a data file back into
 * a comma-separated table. importTable maps header names to columns, then passes the rows one by
 * one to the fault or the mechanism importer through a RowReader, which checks cells and adds to
 * one shared problem list. A row importer appends its data after the row has passed its checks, so
 * a bad row leaves problems but no data line. Lines are composed and numbered at the end, from the
 * accepted data. exportTable must walk the lines in order, because a line without a type takes
 * that of the line before.
 */
#include "data/tableimport.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "data/codes.h"
#include "data/csvtable.h"
#include "data/datacolumns.h"
#include "geometry/common.h"
#include "geometry/slipgeometry.h"
#include "platform/cp437.h"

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

// View of one row for the importers. It holds references to the row, the column map, the header
// and the problem list, so it must not outlive them; importTable fills the members by position,
// which fixes their order.
struct RowReader {
    const CsvRow& row;
    const std::vector<int>& at; // column -> field index, -1 when the table has no such column
    const std::vector<std::string>& header;
    std::vector<ImportProblem>& problems;
    // Set by a failed check and never cleared, so the importers can run several checks and test it
    // once before they append data.
    bool bad = false;

    // A column the table lacks, a row shorter than the header and a blank cell all give the same
    // empty text, so callers need not tell them apart.
    std::string text(Column c) const {
        int i = at[c];
        if (i < 0 || static_cast<size_t>(i) >= row.fields.size()) return "";
        return trim(row.fields[i]);
    }
    // Records the problem and returns; the caller decides whether to go on. Going on lets one row
    // report several bad cells. A column missing from the table gives an empty column name, which
    // problemText leaves out.
    void fail(Column c, const std::string& reason) {
        problems.push_back({row.lineNumber, at[c] >= 0 ? header[at[c]] : std::string(), reason});
        bad = true;
    }
    // A number within lo..hi, or nothing when the cell is empty.
    std::optional<double> number(Column c, const char* what, double lo, double hi) {
        std::string t = text(c);
        if (t.empty()) return std::nullopt;
        // A decimal comma, as tables written with semicolons carry.
        if (t.find(',') != std::string::npos && t.find('.') == std::string::npos) t[t.find(',')] = '.';
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        // The number must use up the whole cell: "45E" is refused, and so is "1,234,5", where only
        // the first comma became a point. strtod also accepts "inf" and "nan", hence the test for
        // a finite value.
        if (end == t.c_str() || *end != 0 || !std::isfinite(v)) {
            fail(c, std::string(what) + " \"" + t + "\" is not a number");
            return std::nullopt;
        }
        // Both limits belong to the range, so a dip of 0 or 90 passes.
        if (v < lo || v > hi) {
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

// The code of a fault given as dextral or sinistral. The codes carry a strike-slip letter only beside a
// dip-slip one (ND, NS, ID, IS), so the line's plunge gives the other letter; a slip line horizontal to the
// file's whole degree cannot show either and stays of unknown sense (XX).
std::string strikeSlipCode(char sense, double dipDirection, int plunge, double trend) {
    // The plunge arrives already rounded, so a line plunging 0.4 degrees counts as horizontal
    // here, just as it is written to the file.
    if (plunge == 0) return "XX";
    Vector3 l = lineVector(plunge, trend);
    // l runs down its plunge; the hanging wall moves along it or against it as the sense says.
    bool alongStrike = dot(l, strikeVector(dipDirection)) > 0;
    bool hangingWallAlongL = sense == 'S' ? alongStrike : !alongStrike;
    bool down = hangingWallAlongL ? l.z < 0 : l.z > 0;
    return std::string(1, down ? 'N' : 'I') + sense;
}

// The code of a slip given by its rake; without a dip-slip component no code shows the sense (see above).
std::string rakeCode(const PlaneWithSlip& p) {
    return p.dipSlip == 'X' ? std::string("XX") : std::string(1, p.dipSlip) + p.strikeSlip;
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

// Builds one datum from a row in stages: read the cells, settle plane and line, derive the code,
// check that code, type, plane and line fit together, then add the optional cells. A failure at
// any stage leaves out unchanged.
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
    // The checks below take an absent value to mean an empty cell. That holds only if no cell
    // failed to parse, so a bad row must end here.
    if (r.bad) return;
    bool hasLine = plunge && trend;
    // The dip itself was readable, so a missing plane means that both direction cells were empty.
    if (!hasPlane && !r.text(cDip).empty()) {
        r.fail(cDipDirection, "the plane has a dip but neither dip direction nor strike");
        return;
    }
    // The problem is reported against the cell that is missing, not the one that is filled.
    if ((plunge && !trend) || (!plunge && trend)) {
        r.fail(plunge ? cTrend : cPlunge, "the slip line needs both plunge and trend");
        return;
    }
    if (!hasPlane && !hasLine) {
        r.fail(cDip, "the row has neither a plane nor a line");
        return;
    }
    if (hasPlane) d.plane = orientationField(whole(dip), wholeAzimuth(dipDirection));
    // The rake serves only when the row has no plunge and trend. If both are given, the measured
    // line is used and the rake is checked for its range alone.
    if (rake && hasPlane && !hasLine) {
        // Undoes the quarter turn of readPlane: strike 300 was stored as dip direction 30, and 30
        // + 270 gives 300 again.
        double strike = hasStrike ? std::fmod(dipDirection + 270, 360) : dipDirection - 90;
        PlaneWithSlip p = planeWithSlip({strike, dip, *rake});
        if (!senseAgrees(sense, p)) {
            r.fail(cSense, "sense " + sense + " does not agree with rake " + r.text(cRake));
            return;
        }
        d.line = orientationField(whole(p.plunge), wholeAzimuth(p.azimuth));
        // A full code from the cell is kept even if it says less than the rake: NX stays NX where
        // the rake alone would give ND or NS.
        d.code = sense.size() == 2 ? sense : rakeCode(p);
        hasLine = true;
    } else {
        if (hasLine) d.line = orientationField(whole(*plunge), wholeAzimuth(*trend));
        bool joint = type == '4';
        d.code = codeOf(sense, hasLine, joint);
        if (hasLine && hasPlane && !joint && (sense == "D" || sense == "S"))
            d.code = strikeSlipCode(sense[0], dipDirection, whole(*plunge), *trend);
        // A line on its own is an axis. Without a full code its kind is unknown, so a single sense
        // letter is not carried over.
        if (!hasPlane && sense.size() == 1) d.code = "XA";
        // Only a slip line must lie in its plane; the line of an axis datum (stylolite peaks) does not.
        if (hasLine && hasPlane && std::abs(codeFromText(d.code)) <= 12) {
            // The angle is taken from the unrounded table values, so rounding to whole degrees
            // cannot push a line over the limit. Exactly 10 degrees still passes.
            double off = lineOffPlane(dip, dipDirection, *plunge, *trend);
            if (off > 10) {
                r.fail(cPlunge, "the slip line is " + std::to_string(whole(off)) + " degrees off its plane");
                return;
            }
        }
    }
    // The number is taken again from the final code, since the branches above may have replaced
    // it. Codes from -12 to 12 are treated as fault codes.
    int code = codeFromText(d.code);
    bool faultCode = std::abs(code) <= 12;
    // A known sense says how the block moved along a line, so it means nothing without one. Code 0
    // claims no sense and may stand with a plane alone.
    if (faultCode && code != 0 && !hasLine) {
        r.fail(cSense, "the fault sense " + d.code + " needs a slip line (plunge and trend, or rake)");
        return;
    }
    if (type == '4' && faultCode && hasLine) {
        r.fail(cType, "type 4 (joint) with the fault code " + d.code);
        return;
    }
    // Reached without a plane only when there is a line, and then just the three axis codes make
    // sense.
    if (!hasPlane && std::abs(code) != codeAxisUnknown && std::abs(code) != codeAxisExtensional &&
        code != codeStylolite) {
        r.fail(cDip, "a line without a plane needs an axis code (SA, FA, XA), not " + d.code);
        return;
    }
    // A type cell wins. Otherwise the code decides: a code ending in J gives 4, SA gives 5 and the
    // rest 1.
    d.type = type ? type : (d.code[1] == 'J' ? '4' : d.code == "SA" ? '5' : '1');
    // The codes XX, XJ and XA carry no sense, so an empty certainty cell becomes X for them and C
    // for the others.
    readExtras(r, d, d.code != "XX" && d.code != "XJ" && d.code != "XA");
    if (r.bad) return;
    out.push_back(d);
}

// Writes both nodal planes of one mechanism as two consecutive data. The sense is worked out from
// the rake for each plane, so the sense, plunge and trend cells are not read.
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
    // readPlane has turned a strike into a dip direction, so the strike is recovered for either
    // kind of input: 30 gives 300, and 90 gives 0.
    double strike = std::fmod(dipDirection + 270, 360);
    StrikeDipRake first{strike, dip, *rake};
    StrikeDipRake second = auxiliaryPlane(first);
    const char* names[2] = {"plane A", "plane B"};
    int k = 0;
    // The type and optional cells are the same for both planes, so a bad one ends the first turn
    // before anything is appended. A row thus gives two lines or none, which keeps plane A on odd
    // line numbers.
    for (const StrikeDipRake& q : {first, second}) {
        PlaneWithSlip p = planeWithSlip(q);
        Datum d;
        d.plane = orientationField(whole(p.dip), wholeAzimuth(p.dipDirection));
        d.line = orientationField(whole(p.plunge), wholeAzimuth(p.azimuth));
        d.code = rakeCode(p);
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

// Faults of the whole table go into error and leave bytes empty; faults of single rows go into
// problems while the other rows are still taken.
ImportResult importTable(const std::string& bytes, const ImportOptions& options) {
    ImportResult result;
    CsvTable table;
    std::string fault = readCsvTable(bytes, table);
    if (!fault.empty()) {
        result.error = "not a table: " + fault;
        return result;
    }
    std::vector<int> at(columnCount, -1);
    for (size_t i = 0; i < table.header.size(); ++i) {
        auto c = columnNames.find(normalisedName(table.header[i]));
        // When two headers mean the same column, the leftmost is used: with "Trend" and "Azimuth"
        // both present, the second is ignored. Unknown headers are skipped.
        if (c != columnNames.end() && at[c->second] < 0) at[c->second] = static_cast<int>(i);
    }
    bool mechanisms = options.kind == ImportKind::mechanisms;
    if (at[cDip] < 0)
        result.error = "the table has no dip column";
    else if (at[cDipDirection] < 0 && at[cStrike] < 0)
        result.error = "the table has no dip direction or strike column";
    else if (mechanisms && at[cRake] < 0)
        result.error = "a table of focal mechanisms needs a rake column";
    // Stopping here gives one message for a missing column instead of one for every row.
    if (!result.error.empty()) return result;

    std::vector<Datum> data;
    for (const CsvRow& row : table.rows) {
        RowReader r{row, at, table.header, result.problems};
        if (mechanisms)
            importMechanismRow(r, data);
        else
            importFaultRow(r, data);
        // Counts table rows, not data: a focal mechanism adds one here and two to dataLines.
        if (!r.bad) ++result.rows;
    }
    // Tested after the rows because the number of lines per row depends on the kind. The problems
    // and the row count stay in the result.
    if (static_cast<int>(data.size()) > maxDataLines) {
        result.error = "the table gives " + std::to_string(data.size()) +
                       " data lines; a data file holds at most " + std::to_string(maxDataLines);
        return result;
    }
    DataFileHeader h;
    h[3] = fileText(options.area);
    h[6] = options.encodingDate;
    h[15] = "Original data";
    h[16] = "11";
    for (int n = 1; n <= headerLineCount; ++n)
        result.bytes += headerLine(n, h, options.fileName) + "\r\n";
    // Numbers follow the accepted data, so a rejected row leaves no gap.
    for (size_t i = 0; i < data.size(); ++i)
        result.bytes += dataLine(static_cast<int>(i + 1), data[i]) + "\r\n";
    result.dataLines = static_cast<int>(data.size());
    return result;
}

std::string exportTable(const DataFile& file) {
    std::string out = "dip,dip_direction,plunge,azimuth,sense,type,certainty,weight,index,remark\r\n";
    char previousType = '1';
    // Gives two cells for one orientation. A field starting with X is a missing plane or line and
    // becomes a lone comma, that is, two empty cells, so the later columns keep their places.
    auto pair = [](const std::string& field) {
        if (!field.empty() && field[0] == 'X') return std::string(",");
        float a = 0, b = 0;
        readCompiledField(field, a, b);
        return std::to_string(static_cast<int>(a)) + "," + std::to_string(static_cast<int>(b));
    };
    for (int w = 1; w <= file.dataLineCount(); ++w) {
        const std::string& line = file.dataLine(w);
        char type = columnChar(line, column::dataType);
        // A blank or 0 type is the type of the line before.
        if (type < '1' || type > '9') type = previousType;
        previousType = type;
        // Passing the code through its number writes it in the standard spelling that isCode
        // accepts when the table is imported again.
        std::string code = textFromCode(
            static_cast<float>(codeFromText(columns(line, column::typeCode, column::typeCodeEnd))));
        // The length test is needed because substr throws when its start lies past the end, as it
        // would on a line cut short before the remark.
        std::string remark = line.size() > 62 ? rightTrim(line.substr(62)) : std::string();
        auto cell = [&](int c) {
            char ch = columnChar(line, c);
            return ch == ' ' ? std::string() : std::string(1, ch);
        };
        out += pair(columns(line, column::planeCompiled, column::planeCompiledEnd)) + "," +
               pair(columns(line, column::lineCompiled, column::lineCompiledEnd)) + "," + code + "," +
               std::string(1, type) + "," + cell(26) + "," + cell(28) + "," + cell(58) + "," +
               csvField(utf8FromCp437(remark), ',') + "\r\n";
    }
    return out;
}
