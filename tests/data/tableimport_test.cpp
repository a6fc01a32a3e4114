// Tables in, data files out: the columns a geologist's spreadsheet has, the rows it gets wrong, and the way
// back to a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/codes.h"
#include "data/csvtable.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "data/memorylimit.h"
#include "data/tableimport.h"
#include "geometry/common.h"
#include "geometry/slipgeometry.h"
#include "geometry/vectors.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {
// Name, area and date are fixed, so that two imports of the same rows can be compared byte for
// byte.
ImportOptions options(ImportKind kind = ImportKind::faults) {
    ImportOptions o;
    o.fileName = "SITE.DAT";
    o.area = "Test quarry";
    o.encodingDate = "12-25-2026";
    o.kind = kind;
    return o;
}
// Parses the imported bytes in memory, so the tests check what a reader of the file gets and need
// no file on disk.
DataFile parsed(const std::string& bytes) {
    DataFile f;
    parseDataFile(bytes, f);
    return f;
}
// The datum of data line w as the program's reader sees it.
struct Read {
    float dip, dipDirection, plunge, azimuth;
    std::string code;
    char type, index;
};
// Columns count from 1 and both ends are included. The orientations come from the right half of
// the line, the compiled fields: in the first line of the fixed-column test 45/120 fills columns
// 37-42, 44/118 columns 45-50 and NX columns 53-54. The type is the digit right after the line
// number.
Read readLine(const DataFile& f, int w) {
    Read r{};
    const std::string& line = f.dataLine(w);
    readCompiledField(columns(line, 37, 43), r.dip, r.dipDirection);
    readCompiledField(columns(line, 45, 51), r.plunge, r.azimuth);
    r.code = columns(line, 53, 54);
    r.type = columnChar(line, 5);
    r.index = columnChar(line, 58);
    return r;
}
} // namespace

TEST(CsvTable, QuotesBomLineEndsCommentsAndDelimiters) {
    CsvTable t;
    ASSERT_EQ(readCsvTable("\xEF\xBB\xBF# a comment\r\ndip;dipdir;remark\r\n45,5;120;\"a; b\"\r\n\r\n;;\r\n"
                           "50;10;\"two\nlines \"\"q\"\"\"\n",
                           t),
              "");
    // The comma in 45,5 must not win over the semicolon, or the header would be a single cell.
    EXPECT_EQ(t.delimiter, ';');
    EXPECT_EQ(t.header, (std::vector<std::string>{"dip", "dipdir", "remark"}));
    ASSERT_EQ(t.rows.size(), 2u); // the blank and the empty-celled rows are no data
    EXPECT_EQ(t.rows[0].lineNumber, 3);
    EXPECT_EQ(t.rows[0].fields[2], "a; b");
    EXPECT_EQ(t.rows[1].lineNumber, 6);
    // Inside quotes a line end belongs to the cell, and a doubled quote stands for one.
    EXPECT_EQ(t.rows[1].fields[2], "two\nlines \"q\"");
    // A quote that is never closed is an error of the whole table, and so is a table without a
    // header line.
    EXPECT_NE(readCsvTable("dip,dipdir\n\"45,10\n", t), "");
    EXPECT_NE(readCsvTable("# only a comment\n", t), "");
    // The table object is used again after two failed reads; a successful one must replace its
    // delimiter.
    ASSERT_EQ(readCsvTable("dip\tdip direction\n40\t200\n", t), "");
    EXPECT_EQ(t.delimiter, '\t');
}

// Each row becomes one line whose left half shows the sense as entered and whose right half holds
// the two-letter code. The digit after the line number is the type: 1 for the faults, 4 for the
// tension gash, 5 for the stylolite. A missing plane or slip line is written as X, and empty
// weight and index cells become 1.
TEST(Import, FaultsJointsAndAxesBecomeFixedColumnLines) {
    std::string table = "Dip,Dip Direction,Plunge,Trend,Sense,Type,Weight,Index,Remark\n"
                        "45.4,119.6,44,118,N,,2,3,calcite fibres\n" // rounded to whole degrees
                        "80,0,2,90,D,fault,,,\n"
                        "70,355,,,T,,,,tension gash\n"
                        "85,336,10,159,SA,,,,stylolite peaks\n"
                        ",,30,200,XA,,,,\n";
    ImportResult r = importTable(table, options());
    ASSERT_EQ(r.error, "");
    // The text after << is evaluated just when the assertion fails, so problems[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
    DataFile f = parsed(r.bytes);
    ASSERT_EQ(f.dataLineCount(), 5);
    EXPECT_EQ(f.lines[0], "Geological fracture Datafile : SITE.DAT");
    EXPECT_EQ(f.lines[4], " Area name                : Test quarry");
    EXPECT_EQ(f.lines[15], " Input mode               : 11");
    EXPECT_EQ(f.dataLine(1), "   11  45/120  44/118  N C 2  0     45/120  44/118  NX 3 3 0  calcite fibres");
    // Dextral on a plane dipping north with the line plunging east: the hanging wall goes east and down.
    EXPECT_EQ(f.dataLine(2), "   21  80/000  02/090  N C 1  0     80/000  02/090  ND 1 1 0");
    EXPECT_EQ(f.dataLine(3), "   34  70/355  X       X C 1  0     70/355  X       TJ 1 1 0  tension gash");
    EXPECT_EQ(f.dataLine(4), "   45  85/336  10/159  S C 1  0     85/336  10/159  SA 1 1 0  stylolite peaks");
    EXPECT_EQ(f.dataLine(5), "   51  X       30/200  X X 1  0     X       30/200  XA 1 1 0");
    // Every line must end in CR LF, although the table used bare line feeds.
    for (const std::string& e : f.ends)
        EXPECT_EQ(e, "\r\n");
}

TEST(Import, StrikeAndRakeGiveTheSlipLineOnItsPlane) {
    // Right-hand rule: strike 30 dips to 120. Rake -90 is pure normal slip down the dip.
    ImportResult r = importTable("strike,dip,rake\n30,50,-90\n30,50,180\n", options());
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
    Read a = readLine(parsed(r.bytes), 1), b = readLine(parsed(r.bytes), 2);
    EXPECT_EQ(a.dipDirection, 120);
    EXPECT_EQ(a.plunge, 50);
    EXPECT_EQ(a.azimuth, 120);
    EXPECT_EQ(a.code, "NX");
    // Rake 180, pure right-lateral: the hanging wall goes toward 210, so the footwall's movement, the slip
    // vector the reader takes, runs toward 030: the horizontal line toward 030 with I (toward the azimuth),
    // and 030 lies left of the dip direction 120, which the reader takes as dextral for I.
    EXPECT_EQ(b.plunge, 0);
    EXPECT_EQ(b.azimuth, 30);
    EXPECT_EQ(b.code, "ID");
}

TEST(Import, FocalMechanismsGiveBothNodalPlanesFromAnOddLine) {
    // The same mechanism goes directly through the geometry functions to give the expected values,
    // unrounded.
    StrikeDipRake m{40, 60, -120};
    ImportResult r =
        importTable("strike;dip;rake;remark\n40;60;-120;event 1\n", options(ImportKind::mechanisms));
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
    DataFile f = parsed(r.bytes);
    // One table row gives two data lines, the given plane first and its auxiliary plane second.
    ASSERT_EQ(f.dataLineCount(), 2);
    Read a = readLine(f, 1), b = readLine(f, 2);
    PlaneWithSlip pa = planeWithSlip(m), pb = planeWithSlip(auxiliaryPlane(m));
    EXPECT_EQ(a.dip, std::floor(pa.dip + 0.5));
    // By hand the cosine of the auxiliary dip is sin 60 x sin 120 = 0.75, a dip of 41.4 that is
    // written as 41.
    EXPECT_EQ(b.dip, std::floor(pb.dip + 0.5));
    // A dip direction that rounds up to 360 is written as 000, hence the remainder.
    EXPECT_EQ(b.dipDirection, std::fmod(std::floor(pb.dipDirection + 0.5), 360));
    // The slip line of each plane is the pole of the other, within the file's whole degrees.
    EXPECT_NEAR(lineOffPlane(b.dip, b.dipDirection, a.plunge, a.azimuth), 90, 1.5);
    // Plane and line are each rounded by up to half a degree per angle, so 90 is met only to
    // within 1.5.
    EXPECT_NEAR(lineOffPlane(a.dip, a.dipDirection, b.plunge, b.azimuth), 90, 1.5);
    // The first letter of the code is the dip-slip sense, the second the strike-slip sense.
    EXPECT_EQ(a.code, std::string(1, pa.dipSlip) + pa.strikeSlip);
    EXPECT_EQ(a.type, '6');
    // Both lines repeat the remark and add the plane's letter, so the pair can be told apart.
    EXPECT_NE(f.dataLine(1).find("event 1 plane A"), std::string::npos);
    EXPECT_NE(f.dataLine(2).find("event 1 plane B"), std::string::npos);
}

struct BadRow {
    const char* table;
    int line;
    const char* column;
    const char* reasonPart;
};

class ImportBadRows : public testing::TestWithParam<BadRow> {};

TEST_P(ImportBadRows, AreReportedWithLineColumnAndReasonAndWriteNothingOfThem) {
    BadRow c = GetParam();
    ImportResult r = importTable(c.table, options());
    // A bad row is a problem and not an error of the table: the import goes on and keeps the good
    // row.
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].line, c.line);
    EXPECT_EQ(r.problems[0].column, c.column);
    EXPECT_NE(r.problems[0].reason.find(c.reasonPart), std::string::npos) << r.problems[0].reason;
    EXPECT_EQ(parsed(r.bytes).dataLineCount(), 1); // the good row only
}

// The good row before each bad one shows that the fault lies in the changed cell. In the off-plane
// row the plane dips 40 towards 010, so towards 190 it rises 40 while the line plunges 5: they are
// 45 degrees apart. Rake 90 is inverse slip and contradicts the sense N.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImportBadRows,
    testing::Values(
        BadRow{"dip,dipdir\n40,10\n95,10\n", 3, "dip", "outside 0-90"},
        BadRow{"dip,dipdir\n40,10\n40,400\n", 3, "dipdir", "outside 0-360"},
        BadRow{"dip,dipdir,plunge,trend,sense\n40,10,40,10,N\n40,10,40,10,Q\n", 3, "sense", "not known"},
        BadRow{"dip,dipdir,plunge,trend\n40,10,40,10\n40,10,5,190\n", 3, "plunge", "off its plane"},
        BadRow{"dip,dipdir,sense\n40,10,T\n40,10,NX\n", 3, "sense", "needs a slip line"},
        BadRow{"dip,dipdir,weight\n40,10,1\n40,10,x\n", 3, "weight", "not a number"},
        BadRow{"dip,strike,rake,sense\n40,10,-90,N\n40,10,90,N\n", 3, "sense", "does not agree"},
        BadRow{"dip,dipdir,plunge,trend\n40,10,40,10\n40,10,40,\n", 3, "trend", "both plunge and trend"}));

TEST(Import, TableFaults) {
    EXPECT_NE(importTable("dipdir,plunge\n10,20\n", options()).error.find("no dip column"),
              std::string::npos);
    EXPECT_NE(importTable("dip,plunge\n10,20\n", options()).error.find("dip direction or strike"),
              std::string::npos);
    EXPECT_NE(importTable("dip,strike\n10,20\n", options(ImportKind::mechanisms)).error.find("rake"),
              std::string::npos);
}

TEST(Import, AnyNumberOfRowsGivesAsManyDataLines) {
    std::string big = "dip,dipdir\n";
    for (int i = 0; i < 12000; ++i)
        big += std::to_string(i % 91) + "," + std::to_string(i % 360) + "\n";
    ImportResult r = importTable(big, options());
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.rows, 12000);
    DataFile f = parsed(r.bytes);
    ASSERT_EQ(f.dataLineCount(), 12000);
    Read last = readLine(f, 12000);
    EXPECT_EQ(last.dip, 11999 % 91);
    EXPECT_EQ(last.dipDirection, 11999 % 360);
    EXPECT_EQ(f.dataLine(12000).substr(0, 4), "2000"); // the running number keeps its four columns
    EXPECT_EQ(beyondLoadedText(500), "");
    EXPECT_EQ(beyondLoadedText(12000),
              "the 11500 data lines beyond 500 are kept in the file; the interactive "
              "screens use the first 500");

    std::string quakes = "strike,dip,rake\n";
    for (int i = 0; i < 251; ++i)
        quakes += "40,10,20\n";
    ImportResult q = importTable(quakes, options(ImportKind::mechanisms));
    ASSERT_EQ(q.error, "");
    EXPECT_EQ(parsed(q.bytes).dataLineCount(), 502);
}

TEST(Export, ThenImportGivesTheSameFileByteForByte) {
    std::string table = "dip;azimuth of dip;plunge;azimuth;sense;type;certainty;weight;set;notes\n"
                        "45;120;44;118;ND;1;P;2;3;\"fibres, calcite\"\n"
                        "88;179;;;IJ;4;S;1;X;shear joint\n"
                        "85;336;10;159;SA;5;C;2;1;\n"
                        ";;30;200;FA;;;;;\n"
                        "60;270;0;0;D;;;;;horizontal toward 000\n"
                        "50;90;0,2;0;S;;;;;\n";
    ImportResult first = importTable(table, options());
    ASSERT_TRUE(first.problems.empty()) << problemText(first.problems[0]);
    std::string csv = exportTable(parsed(first.bytes));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "dip,dip_direction,plunge,azimuth,sense,type,certainty,weight,index,remark");
    ImportResult second = importTable(csv, options());
    ASSERT_TRUE(second.problems.empty()) << problemText(second.problems[0]);
    EXPECT_EQ(second.bytes, first.bytes);

    // A line 00/000 is a data file's missing line: no line of the table either, not one toward north.
    std::string bytes = first.bytes;
    DataFile f = parsed(bytes);
    std::string joint = f.dataLine(2);
    joint.replace(44, 7, "00/000 ");
    csv = exportTable(parsed(bytes.replace(bytes.find(f.dataLine(2)), joint.size(), joint)));
    EXPECT_NE(csv.find("\r\n88,179,,,IJ,4,S,1,X,shear joint\r\n"), std::string::npos) << csv;
}

// Text cells become data-line text: control characters (tabs, zero bytes, line ends) would break the fixed
// columns, and malformed UTF-8 is no character at all.
TEST(Import, RemarksKeepTheLineWhole) {
    std::string table = "dip,dipdir,remark\n40,10,\"a\tb";
    // Added as a single character, because a zero byte inside a string literal would end the text
    // there.
    table += '\0';
    table += "c\"\n50,20,caf\xC3\xA9 \xC0\xC0x\xE2\n";
    ImportResult r = importTable(table, options());
    ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
    DataFile f = parsed(r.bytes);
    ASSERT_EQ(f.dataLineCount(), 2);
    // The remark starts in column 63, index 62. The tab and the zero byte have each become a
    // blank.
    EXPECT_EQ(f.dataLine(1).substr(62), "a b c");
    // Byte 82 is the é of code page 437. Each byte of the malformed sequences becomes one question
    // mark, and the x between them survives.
    EXPECT_EQ(f.dataLine(2).substr(62), "caf\x82 ??x?");
    EXPECT_EQ(cp437("\xC0\x80"), "??");                   // an overlong zero is no zero byte
    EXPECT_EQ(cp437("\xC3\xA9\xE2\x95\x90"), "\x82\xCD"); // é and ═ as before
}

// A cell is a number only when all of it is one: a reader that stops at the first byte it cannot take read
// "6\0" "0" as 6 and took hexadecimal.
TEST(Import, ACellIsANumberOnlyWhenAllOfItIsDecimal) {
    using namespace std::string_literals;
    struct Case {
        std::string cell;
        int dip; // the dip read back; -1 when the cell is refused
    } cases[] = {
        {"60", 60},
        {"+60", 60},
        {"59.6", 60},
        {"59,6", 60},
        {".5e2", 50},
        {"6E1", 60},
        {"60.", 60},
        {"6\0"s
         "0",
         -1},
        {"0x3C", -1},
        {"0X3c", -1},
        {"inf", -1},
        {"nan", -1},
        {"6 0", -1},
        {"60abc", -1},
        {"--60", -1},
        {"6.0.0", -1},
        {"e5", -1},
        {"1e", -1},
        {"0x1p6", -1},
        {"6,0,0", -1},
        {".", -1},
        {"+", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        ImportResult r = importTable("dip;dipdir\n40;10\n" + c.cell + ";90\n", options());
        ASSERT_EQ(r.error, "");
        if (c.dip < 0) {
            ASSERT_EQ(r.problems.size(), 1u);
            EXPECT_EQ(r.problems[0].line, 3);
            EXPECT_EQ(r.problems[0].column, "dip");
            EXPECT_NE(r.problems[0].reason.find("is not a number"), std::string::npos);
            // The message stays one line of text, whatever bytes the cell holds.
            for (char ch : problemText(r.problems[0]))
                EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
            EXPECT_EQ(parsed(r.bytes).dataLineCount(), 1);
        } else {
            ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
            EXPECT_EQ(readLine(parsed(r.bytes), 2).dip, c.dip);
        }
    }
}

// The unit slip vector (x east, y north, z up) of the hanging wall, from the table's own numbers.
struct Slip {
    double x, y, z;
};
Slip horizontal(double azimuth) {
    double a = azimuth * M_PI / 180;
    return {std::sin(a), std::cos(a), 0};
}
// Rake from the strike (the plane dipping to its right), positive up the dip.
Slip fromRake(double strike, double dip, double rake) {
    Slip s = horizontal(strike);
    double dd = (strike + 90) * M_PI / 180, d = dip * M_PI / 180, r = rake * M_PI / 180;
    Slip upDip{-std::sin(dd) * std::cos(d), -std::cos(dd) * std::cos(d), std::sin(d)};
    return {s.x * std::cos(r) + upDip.x * std::sin(r), s.y * std::cos(r) + upDip.y * std::sin(r),
            s.z * std::cos(r) + upDip.z * std::sin(r)};
}
// Seen from the footwall, a dextral hanging wall moves to the right: toward dip direction + 90.
Slip strikeSlip(double dipDirection, char sense) {
    return horizontal(dipDirection + (sense == 'D' ? 90 : -90));
}

// The slip vector the program takes from data line w, and the angle to the movement of the footwall against
// the hanging wall (the vector a data file orients: up the line for a normal fault).
double degreesOff(const DataFile& f, int w, const Slip& hangingWall) {
    std::array<bool, 10> used;
    used.fill(true);
    FaultDataList list;
    buildDataList(f, f.dataLineCount(), used, list);
    const FaultDatum& d = list[w];
    std::string dipSlip, strike;
    DirectionCosines v;
    slipSense(d.planeDip, d.planeDipDirection, d.linePlunge, d.lineAzimuth, textFromCode(d.typeCode), dipSlip,
              strike, v);
    double dot = -(v.x * hangingWall.x + v.y * hangingWall.y + v.z * hangingWall.z);
    double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0) return 180;
    return std::acos(std::clamp(dot / length, -1.0, 1.0)) * 180 / M_PI;
}

TEST(Import, AHorizontalSlipLineKeepsItsSense) {
    struct Case {
        const char* row; // dip, dip direction, plunge, trend, sense
        Slip hangingWall;
    } lines[] = {
        {"60,0,0,90,D", strikeSlip(0, 'D')},      {"60,0,0,270,D", strikeSlip(0, 'D')},
        {"60,0,0,90,S", strikeSlip(0, 'S')},      {"45,120,0,30,S", strikeSlip(120, 'S')},
        {"45,120,0,210,D", strikeSlip(120, 'D')}, {"30,200,0,110,D", strikeSlip(200, 'D')},
        {"70,300,0,30,S", strikeSlip(300, 'S')},  {"50,90,0,0,D", strikeSlip(90, 'D')},
        {"50,90,0,180,S", strikeSlip(90, 'S')},   {"50,270,0,0,S", strikeSlip(270, 'S')},
        {"80,270,0,180,D", strikeSlip(270, 'D')}, {"88,45,0,315,S", strikeSlip(45, 'S')},
        {"90,45,0,135,D", strikeSlip(45, 'D')},   {"90,200,0,110,S", strikeSlip(200, 'S')},
        {"60,0,0.4,90,S", strikeSlip(0, 'S')}, // horizontal to the file's whole degree
    };
    std::string table = "dip,dipdir,plunge,trend,sense\n";
    for (const Case& c : lines)
        table += std::string(c.row) + "\n";
    ImportResult r = importTable(table, options());
    ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
    DataFile f = parsed(r.bytes);
    ASSERT_EQ(f.dataLineCount(), static_cast<int>(std::size(lines)));
    for (int w = 1; w <= f.dataLineCount(); ++w) {
        SCOPED_TRACE(lines[w - 1].row);
        Read back = readLine(f, w);
        EXPECT_NE(back.code, "XX");
        EXPECT_EQ(back.code[1], std::string(lines[w - 1].row).back()); // the sense letter as the table said
        EXPECT_NE(back.azimuth, 0);                                    // 00/000 would be no line at all
        EXPECT_LT(degreesOff(f, w, lines[w - 1].hangingWall), 1.0);
    }
    // The trend 000 written as 180 with the other dip-slip letter: the same slip.
    EXPECT_EQ(columns(f.dataLine(8), 45, 54), "00/180  ND");
    EXPECT_EQ(columns(f.dataLine(9), 45, 54), "00/180  IS");

    struct RakeCase {
        double strike, dip, rake;
    } rakes[] = {{30, 50, 180},  {30, 50, 0},  {270, 40, 0},    {90, 60, 180},  {0, 45, 0},
                 {180, 45, 180}, {0, 45, 180}, {135, 70, -180}, {200, 30, 0.3}, {300, 90, 180}};
    std::string rakeTable = "strike,dip,rake\n";
    for (const RakeCase& c : rakes)
        rakeTable +=
            std::to_string(c.strike) + "," + std::to_string(c.dip) + "," + std::to_string(c.rake) + "\n";
    r = importTable(rakeTable, options());
    ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
    f = parsed(r.bytes);
    ASSERT_EQ(f.dataLineCount(), static_cast<int>(std::size(rakes)));
    for (int w = 1; w <= f.dataLineCount(); ++w) {
        const RakeCase& c = rakes[w - 1];
        SCOPED_TRACE(std::to_string(c.strike) + " " + std::to_string(c.dip) + " " + std::to_string(c.rake));
        Read back = readLine(f, w);
        EXPECT_EQ(back.code[1], std::abs(c.rake) > 90 ? 'D' : 'S');
        EXPECT_NE(back.azimuth, 0);
        EXPECT_LT(degreesOff(f, w, fromRake(c.strike, c.dip, c.rake)), 1.0);
    }

    // Focal mechanisms of pure strike slip: each plane keeps its sense where the file can show it.
    r = importTable("strike,dip,rake\n0,60,180\n", options(ImportKind::mechanisms));
    ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
    f = parsed(r.bytes);
    EXPECT_EQ(readLine(f, 1).code, "ND");
    EXPECT_LT(degreesOff(f, 1, fromRake(0, 60, 180)), 1.0);
}

// The public sets (read where they are found; they are not the project's to keep): no fault given a sense
// loses it.
TEST(Import, ThePublicSetsKeepEverySense) {
    std::filesystem::path folder =
        std::filesystem::path(KESTRA_SOURCE_DIR) / ".." / "shared" / "validation-data";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) GTEST_SKIP() << "no " << folder;
    int sets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv" || name.rfind("published", 0) == 0) continue;
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        std::string table((std::istreambuf_iterator<char>(in)), {});
        ImportResult r = importTable(table, options());
        ASSERT_EQ(r.error, "");
        ASSERT_TRUE(r.problems.empty()) << problemText(r.problems[0]);
        // The senses in the table's order: the fifth cell of every row after the header.
        std::vector<char> senses;
        std::istringstream rows(table);
        bool header = false;
        for (std::string row; std::getline(rows, row);) {
            if (row.empty() || row[0] == '#') continue;
            if (!header) {
                header = true;
                continue;
            }
            std::vector<std::string> cells;
            std::istringstream split(row);
            for (std::string cell; std::getline(split, cell, ',');)
                cells.push_back(trim(cell));
            senses.push_back(cells.size() > 4 && cells[4].size() == 1 ? cells[4][0] : 'X');
        }
        DataFile f = parsed(r.bytes);
        ASSERT_EQ(f.dataLineCount(), static_cast<int>(senses.size()));
        for (int w = 1; w <= f.dataLineCount(); ++w) {
            if (std::string("NIDS").find(senses[w - 1]) == std::string::npos) continue;
            Read back = readLine(f, w);
            EXPECT_NE(back.code, "XX") << "line " << w;
            if (senses[w - 1] == 'D' || senses[w - 1] == 'S') {
                EXPECT_EQ(back.code[1], senses[w - 1]) << "line " << w;
            }
            EXPECT_FALSE(back.plunge == 0 && back.azimuth == 0) << "line " << w;
        }
        ++sets;
    }
    EXPECT_GT(sets, 0);
}

// Tables read as a stream: the pieces the bytes come in change nothing, and what is no row is refused
// without gathering it.
TEST(CsvTable, PiecesOfAnySizeGiveTheSameRows) {
    std::string bytes = "\xEF\xBB\xBF# note\r\n\r\ndip;dipdir;remark\r\n45,5;120;\"a; b\"\r\n\r\n;;\r\n"
                        "50;10;\"two\r\nlines \"\"q\"\"\"\r\n60;20;\"\"\"\"\n70;30;last";
    CsvTable whole;
    ASSERT_EQ(readCsvTable(bytes, whole), "");
    ASSERT_EQ(whole.rows.size(), 4u);
    EXPECT_EQ(whole.rows[2].fields[2], "\"");
    EXPECT_EQ(whole.rows[3].lineNumber, 10);
    for (size_t piece : {1, 2, 3, 5, 7}) {
        SCOPED_TRACE(piece);
        size_t at = 0;
        CsvReader reader;
        reader.read = [&](char* into, size_t room) {
            size_t n = std::min({piece, room, bytes.size() - at});
            std::memcpy(into, bytes.data() + at, n);
            at += n;
            return n;
        };
        ASSERT_EQ(readCsvHeader(reader), "");
        EXPECT_EQ(reader.delimiter, ';');
        EXPECT_EQ(reader.header, whole.header);
        EXPECT_EQ(reader.headerLine, 3);
        CsvRow row;
        std::string fault;
        for (const CsvRow& expected : whole.rows) {
            ASSERT_TRUE(nextCsvRow(reader, row, fault)) << fault;
            EXPECT_EQ(row.lineNumber, expected.lineNumber);
            EXPECT_EQ(row.fields, expected.fields);
        }
        EXPECT_FALSE(nextCsvRow(reader, row, fault));
        EXPECT_EQ(fault, "");
    }

    CsvTable t;
    std::string longRow = "dip,dipdir\n40,10\n" + std::string(maxCsvRowBytes + 1, '4') + "\n";
    EXPECT_EQ(readCsvTable(longRow, t),
              "the row on line 3 is longer than " + std::to_string(maxCsvRowBytes) + " bytes");
    EXPECT_NE(readCsvTable(std::string(maxCsvRowBytes + 1, 'd'), t).find("longer than"), std::string::npos);
    EXPECT_NE(readCsvTable("dip,dipdir\n40,\"10\n" + std::string(maxCsvRowBytes, ' '), t).find("line 2"),
              std::string::npos);
    ImportResult r = importTable(longRow, options());
    EXPECT_NE(r.error.find("longer than"), std::string::npos);
    EXPECT_EQ(r.bytes, ""); // a refused table writes nothing
}

class TableFile : public InTempDir {};

// A table far beyond the memory left: refused as soon as it shows it cannot be imported, or when the data
// lines it gives no longer fit; the program goes on either way.
TEST_F(TableFile, TooLargeForTheMemoryIsRefusedCleanly) {
    if (!memorylimit::available) GTEST_SKIP() << "an address-space limit does not hold under the sanitizer";
    auto sparse = [](const std::string& name, const std::string& start, off_t size) {
        writeBytes(name, start);
        ASSERT_EQ(truncate(name.c_str(), size), 0); // a gigabyte of zero bytes that takes no disk
    };
    const off_t gigabyte = off_t{1} << 30;
    sparse("zeros.csv", "dip,dipdir\n40,10\n", gigabyte);
    sparse("nodip.csv", "strike,remark\n", gigabyte);
    std::string rows = "dip,dipdir\n";
    for (int i = 0; i < 600000; ++i)
        rows += "40,10\n"; // 3.6 MB of table, 37 MB of data lines
    writeBytes("many.csv", rows);
    const size_t limit = 24 << 20;
    struct Case {
        const char* file;
        const char* errorPart;
    } cases[] = {{"zeros.csv", "the row on line 3 is longer than"},
                 {"nodip.csv", "no dip column"},
                 {"many.csv", "too large for the memory left"}};
    for (const Case& c : cases) {
        EXPECT_EQ(memorylimit::runLimited(limit,
                                          [&] {
                                              ImportResult r = importTableFile(c.file, options());
                                              return r.error.find(c.errorPart) != std::string::npos &&
                                                     r.bytes.empty() && r.fileError == 0;
                                          }),
                  "passed")
            << c.file;
    }
    ImportResult missing = importTableFile("missing.csv", options());
    EXPECT_EQ(missing.fileError, errFileNotFound);
    std::filesystem::create_directory("folder.csv");
    EXPECT_NE(importTableFile("folder.csv", options()).fileError, 0);
}
