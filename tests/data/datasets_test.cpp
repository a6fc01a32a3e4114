// Data sets: the list of data the programs work on, and the rules that re-set the current index.
#include "data/datalines.h"
#include "data/datasets.h"
#include "support/fixtures.h"

namespace {

using fixture::Line;

DataFile fileOf(const std::vector<Line>& lines) {
    return fixture::parsedFile(lines);
}

// The defaults make a plain datum, so a test spells out just the columns it varies.
Line with(char set, char type = '1', char certainty = 'C', const std::string& code = "NX") {
    Line l;
    l.currentIndex = set;
    l.type = type;
    l.certainty = certainty;
    l.code = code;
    return l;
}

TEST(DataList, OrderedBySetThenFileOrder) {
    DataFile f = fileOf({with('2'), with('0'), with('X'), with('2'), with(' '), with('1')});
    std::array<int, 10> counts = dataSetCounts(f, 6);
    EXPECT_EQ(counts[0], 3); // "X" and blank are set 0
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 2);
    FaultDataList list;
    buildDataList(f, 6, {true, false, true}, list);
    ASSERT_EQ(list.count(), 5);
    int expectedLines[] = {2, 3, 5, 1, 4};
    // The list counts from 1, the expected array from 0.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(list[i].lineNumber, expectedLines[i - 1]) << i;
    EXPECT_EQ(list[4].dataSet, 2);
}

TEST(DataList, ReadsOnlyTheCountedLines) {
    // The third line is also in set 0, so reading past the given count of 2 would show as a 3 in
    // both checks.
    DataFile f = fileOf({with('0'), with('0'), with('0')});
    FaultDataList list;
    buildDataList(f, 2, {true}, list);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(dataSetCounts(f, 2)[0], 2);
}

// The screens work on the first 500 lines; the script mode takes every line of a file of any length.
TEST(DataList, EveryLineOfALongFileWhenAsked) {
    DataFile f;
    // The set digits repeat as 3, 1, 1, 0 down the file: 1300 lines make 325 rounds, hence 650
    // lines in set 1 and 325 each in sets 3 and 0.
    parseDataFile(fixture::file("BIG.DAT", 1300, "3110"), f);
    ASSERT_EQ(f.dataLineCount(), 1300);
    std::array<int, 10> every = dataSetCounts(f, f.dataLineCount());
    EXPECT_EQ(every[1], 650);
    EXPECT_EQ(every[3], 325);
    EXPECT_EQ(every[0], 325);
    // The first 500 lines hold 125 rounds with two lines of set 1 in each.
    EXPECT_EQ(dataSetCounts(f, loadedLineCount(f))[1], 250);

    FaultDataList list;
    buildDataList(f, f.dataLineCount(), {true, true, false, true}, list);
    ASSERT_EQ(list.count(), 1300);
    // Set 0 (lines 4, 8, ...), then set 1, then set 3, each in file order.
    EXPECT_EQ(list[1].lineNumber, 4);
    // The set borders follow from the counts: set 0 fills places 1-325, set 1 places 326-975 (325
    // + 650), set 3 places 976-1300. The last line of set 3 is 1 + 4 * 324 = 1297.
    EXPECT_EQ(list[325].lineNumber, 1300);
    EXPECT_EQ(list[326].lineNumber, 2);
    EXPECT_EQ(list[975].lineNumber, 1299);
    EXPECT_EQ(list[976].lineNumber, 1);
    EXPECT_EQ(list[1300].lineNumber, 1297);
    EXPECT_EQ(list[1300].dataSet, 3);
    // The same list is filled again: a build replaces what the list held, otherwise the count
    // would be 1800.
    buildDataList(f, loadedLineCount(f), {true, true, false, true}, list);
    EXPECT_EQ(list.count(), 500);
}

TEST(DataList, FieldsOfADatum) {
    Line l;
    l.ori1c = "05/120";
    // An X in place of an orientation reads as 0/0, the same numbers as a horizontal line toward
    // north.
    l.ori2c = "X     ";
    l.code = "SA";
    l.weight = '3';
    l.certainty = 'P';
    int previous = 0;
    FaultDatum d = datumFromLine(fixture::text(l), 7, previous);
    EXPECT_EQ(d.lineNumber, 7);
    EXPECT_EQ(d.planeDip, 5);
    EXPECT_EQ(d.planeDipDirection, 120);
    EXPECT_EQ(d.linePlunge, 0);
    EXPECT_EQ(d.lineAzimuth, 0);
    EXPECT_EQ(d.typeCode, -24);
    EXPECT_EQ(d.weight, 3);
    EXPECT_EQ(d.senseWeight, 0.75f);

    struct Case {
        char certainty;
        float weight;
    } cases[] = {{'C', 1}, {'P', 0.75f}, {'S', 0.5f}, {'X', 0.25f}, {' ', 0}, {'c', 0}};
    // The weights are exact in binary, so plain equality holds. A blank or lower-case certainty
    // weighs 0.
    for (const auto& c : cases) {
        Line m;
        m.certainty = c.certainty;
        EXPECT_EQ(datumFromLine(fixture::text(m), 1, previous).senseWeight, c.weight) << c.certainty;
    }
    // Characters that cannot be read give 0 instead of a failure; code letters must be upper case.
    Line bad;
    bad.weight = 'A';
    bad.code = "nx";
    FaultDatum b = datumFromLine(fixture::text(bad), 1, previous);
    EXPECT_EQ(b.weight, 0);
    EXPECT_EQ(b.typeCode, 0);
}

TEST(DataList, BlankTypeContinuesTheTypeAbove) {
    DataFile f = fileOf(
        {with('0', '4', 'C', "TJ"), with('0', ' ', 'C', "TJ"), with('0', '0', 'C', "TJ"), with('0', '2')});
    FaultDataList list;
    buildDataList(f, 4, {true}, list);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[1].dataType, 4);
    EXPECT_EQ(list[2].dataType, 4);
    EXPECT_EQ(list[3].dataType, 4);
    EXPECT_EQ(list[4].dataType, 2);
}

TEST(IndexRules, CopyBetweenColumns) {
    Line l;
    l.inputIndex = '3';
    l.currentIndex = '5';
    l.resultIndex = '7';
    l.activation = '2';
    std::string t = fixture::text(l);
    // Position 57 is column 58, the current index; the rules I, R and A overwrite it from their
    // own columns.
    EXPECT_EQ(indexRuleLine(t, 'I', 60)[57], '3');
    EXPECT_EQ(indexRuleLine(t, 'R', 60)[57], '7');
    EXPECT_EQ(indexRuleLine(t, 'A', 60)[57], '2');
    // S goes the other way: it saves the current index to column 60 and leaves column 58 as it
    // was.
    std::string s = indexRuleLine(t, 'S', 60);
    EXPECT_EQ(s[59], '5');
    EXPECT_EQ(s[57], '5');
    // A short line whose source column is blank is left byte for byte.
    std::string shortLine = t.substr(0, 50);
    // Cut at 50 characters, the line ends before the index columns, so padding it out to column 58
    // would already be a change.
    EXPECT_EQ(indexRuleLine(shortLine, 'I', 60), shortLine);
}

TEST(IndexRules, ClassesOfTheSetIndexDialog) {
    Line l;
    l.certainty = 'P';
    l.activation = '1';
    l.type = '4';
    std::string t = fixture::text(l);
    // The classes overlap: this one line belongs to four of them at once.
    std::string in = "APNJ", out = "CSXURQ";
    for (char c : in)
        EXPECT_TRUE(lineInClass(t, c)) << c;
    for (char c : out)
        EXPECT_FALSE(lineInClass(t, c)) << c;
}

// Codes such as MJ, TJ or SA fix the digit by themselves. For faults an axis must plunge at least
// the minimum: P gives 1, T gives 2, B gives 3 or 4 by the strike-slip letter. With P at 70, a
// minimum of 60 gives 1, but 75 falls back to 5 for a normal fault; a reverse one falls back to 6.
// Without orientations no axis can reach the minimum, so NX gives 5, while the unknown code ZZ
// gives 0.
TEST(IndexRules, KinematicDigit) {
    struct Case {
        std::string plane, line, code;
        float minimum;
        char digit;
    } cases[] = {
        {"45/120", "30/150", "MJ", 60, '7'},
        {"45/120", "30/150", "DJ", 60, '7'},
        {"45/120", "30/150", "TJ", 60, '8'},
        {"45/120", "30/150", "CJ", 60, '9'},
        {"45/120", "30/150", "SA", 60, '9'},
        {"45/120", "30/150", "XJ", 60, '0'},
        {"45/120", "30/150", "XX", 60, '0'},
        {"45/120", "30/150", "XA", 60, '0'},
        // Dip-slip normal fault dipping 40: P lies 30 degrees from the slip line, plunging 70.
        {"40/090", "40/090", "NX", 60, '1'},
        {"40/090", "40/090", "NX", 75, '5'},
        // Reverse fault dipping 40: P plunges 10, so T (normal to P and B) plunges 80.
        {"40/090", "40/090", "IX", 60, '2'},
        {"40/090", "40/090", "IX", 85, '6'},
        // Oblique slip (pitch 45 on a plane dipping 50): P 52, B 33, T 17 degrees.
        {"50/000", "33/057", "ND", 60, '5'},
        {"50/000", "33/057", "ND", 50, '1'},
        // Near strike-slip on a steep plane: B plunges about 80.
        {"80/090", "10/002", "ND", 60, '4'},
        {"80/090", "10/002", "NS", 60, '3'},
        // Missing orientations give no axes.
        {"X     ", "X     ", "NX", 60, '5'},
        {"X     ", "X     ", "ZZ", 60, '0'},
    };
    for (const auto& c : cases) {
        Line l;
        l.ori1c = c.plane;
        l.ori2c = c.line;
        l.code = c.code;
        EXPECT_EQ(kinematicDigit(fixture::text(l), c.minimum), c.digit)
            << c.plane << " " << c.line << " " << c.code << " " << c.minimum;
    }
}

class DataSetsOnDisk : public InTempDir {};

TEST_F(DataSetsOnDisk, RewriteChangesOnlyTheLinesTheRuleChanges) {
    std::vector<std::string> text = fixture::header("SITE.DAT");
    // The two lines differ in certainty alone, so the rule below picks out the second.
    Line a = with('0', '1', 'C'), b = with('0', '1', 'P');
    std::string bytes = fixture::joined(text) + fixture::text(a) + "\n" + fixture::text(b) + "\n";
    writeBytes("SITE.DAT", bytes);
    // The rule gets a whole line and returns the line to store; returning it unchanged keeps its
    // bytes. A result of 0 means success.
    ASSERT_EQ(rewriteDataLines(
                  "SITE.DAT", 2,
                  [](const std::string& l) { return lineInClass(l, 'P') ? withColumn(l, 58, '2') : l; }),
              0);
    // The expected line is edited by hand, which also checks that withColumn counts columns from
    // 1: column 58 is position 57.
    std::string bl = fixture::text(b);
    bl[57] = '2';
    EXPECT_EQ(fileBytes("SITE.DAT"), fixture::joined(text) + fixture::text(a) + "\n" + bl + "\n");
    // No SITE.TMP may be left beside the data file once the rewrite is done.
    EXPECT_FALSE(std::filesystem::exists("SITE.TMP"));
}

TEST_F(DataSetsOnDisk, RewriteLeavesLinesBeyond500) {
    std::string bytes = fixture::file("BIG.DAT", 510, "1");
    writeBytes("BIG.DAT", bytes);
    // The file starts with index 1 throughout, so a 3 marks a line the rule has reached.
    ASSERT_EQ(rewriteDataLines("BIG.DAT", 500, [](const std::string& l) { return withColumn(l, 58, '3'); }),
              0);
    DataFile before, after;
    parseDataFile(bytes, before);
    parseDataFile(fileBytes("BIG.DAT"), after);
    // The ten lines past the count must still be in the file, not cut off.
    ASSERT_EQ(after.dataLineCount(), 510);
    EXPECT_EQ(after.dataLine(500)[57], '3');
    EXPECT_EQ(after.dataLine(501), before.dataLine(501));
}

} // namespace
