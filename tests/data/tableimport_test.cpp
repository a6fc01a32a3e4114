// Tables in, data files out: the columns a geologist's spreadsheet has, the rows it gets wrong, and the way
// back to a table.
#include <gtest/gtest.h>

#include <cmath>

#include "data/codes.h"
#include "data/csvtable.h"
#include "data/datafile.h"
#include "data/tableimport.h"
#include "geometry/slipgeometry.h"
#include "platform/cp437.h"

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
    // 30 + 90 = 120. With rake -90 the slip line runs straight down the dip, so its plunge and
    // azimuth equal the dip and dip direction of the plane.
    EXPECT_EQ(a.dipDirection, 120);
    EXPECT_EQ(a.plunge, 50);
    EXPECT_EQ(a.azimuth, 120);
    EXPECT_EQ(a.code, "NX");
    // Rake 180 is slip along the strike, hence a horizontal line.
    EXPECT_EQ(b.plunge, 0);
    EXPECT_EQ(b.code, "XX"); // rake 180, pure right-lateral: no code shows it without a dip-slip letter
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

// Faults that stop the whole import come in the error text, not in the list of row problems.
TEST(Import, TableFaults) {
    EXPECT_NE(importTable("dipdir,plunge\n10,20\n", options()).error.find("no dip column"),
              std::string::npos);
    EXPECT_NE(importTable("dip,plunge\n10,20\n", options()).error.find("dip direction or strike"),
              std::string::npos);
    EXPECT_NE(importTable("dip,strike\n10,20\n", options(ImportKind::mechanisms)).error.find("rake"),
              std::string::npos);
    std::string big = "dip,dipdir\n";
    // 501 rows, one more than a data file may hold.
    for (int i = 0; i < 501; ++i)
        big += "40,10\n";
    EXPECT_NE(importTable(big, options()).error.find("at most 500"), std::string::npos);
    std::string quakes = "strike,dip,rake\n";
    // The limit applies to data lines, not rows: 251 mechanisms would need 502.
    for (int i = 0; i < 251; ++i)
        quakes += "40,10,20\n";
    EXPECT_NE(importTable(quakes, options(ImportKind::mechanisms)).error.find("502 data lines"),
              std::string::npos);
}

TEST(Export, ThenImportGivesTheSameFileByteForByte) {
    // The headings are synonyms of the names the export writes. The remark holds a comma, harmless
    // here between semicolons, but the exported table is separated by commas and must quote it.
    std::string table = "dip;azimuth of dip;plunge;azimuth;sense;type;certainty;weight;set;notes\n"
                        "45;120;44;118;ND;1;P;2;3;\"fibres, calcite\"\n"
                        "88;179;;;IJ;4;S;1;X;shear joint\n"
                        "85;336;10;159;SA;5;C;2;1;\n"
                        ";;30;200;FA;;;;;\n";
    ImportResult first = importTable(table, options());
    ASSERT_TRUE(first.problems.empty()) << problemText(first.problems[0]);
    std::string csv = exportTable(parsed(first.bytes));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "dip,dip_direction,plunge,azimuth,sense,type,certainty,weight,index,remark");
    // The exported columns do not hold the file name, area or date, so the second import needs the
    // same options to reach equal bytes.
    ImportResult second = importTable(csv, options());
    ASSERT_TRUE(second.problems.empty()) << problemText(second.problems[0]);
    EXPECT_EQ(second.bytes, first.bytes);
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
