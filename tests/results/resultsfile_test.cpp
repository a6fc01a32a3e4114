/*
 * Checks how analysis results are stored in fault data files: each test generates a small
 * SITE.DAT, runs the code on it and compares the outcome byte for byte with a file built from the
 * same fixtures. Requests and expectations meet through numbering, since request arrays count data
 * from 1 while file lines follow a fixed header. The index modes change one column of the data
 * file itself, whereas modes C and R write under another name. Later tests go through the dialogs,
 * where the scripted keys have to be installed before the call that reads them.
 */
#include <gtest/gtest.h>

#include "data/datafile.h"
#include "data/datalines.h"
#include "platform/files.h"
#include "results/resultsfile.h"
#include "results/resultsscreen.h"
#include "support/fixtures.h"

namespace {

// n standard lines (current index 0, result index 0) in SITE.DAT; header field 7 reads declination.
std::vector<std::string> siteLines(int n, const std::string& declination = "2W") {
    // The header fills indices 0 to 19, so data line i lands at index 19 + i; the expectations
    // below index the file by that offset.
    std::vector<std::string> lines = fixture::header("SITE.DAT");
    lines[8] = fixture::line9(declination, "N 45.50", "E 6.25");
    for (int i = 1; i <= n; ++i) {
        fixture::Line l;
        l.number = i;
        l.remarks = "line " + std::to_string(i);
        lines.push_back(fixture::text(l));
    }
    return lines;
}

// Selected data 1..m on the given line numbers, with their classes.
ResultsRequest requestFor(const std::string& mode, const std::vector<int>& lines,
                          const std::vector<int>& classes) {
    ResultsRequest r;
    r.mode = mode;
    r.targetName = "SITE.DAT";
    r.count = static_cast<int>(lines.size());
    // Element 0 is a filler, so datum k sits at index k in every array. The loop reads both inputs
    // with one index, so classes must be at least as long as lines.
    r.lineNumbers.push_back(0);
    r.classes.push_back(0);
    for (size_t i = 0; i < lines.size(); ++i) {
        r.lineNumbers.push_back(lines[i]);
        r.classes.push_back(classes[i]);
    }
    r.values1 = r.values2 = r.values3 = r.values4 = std::vector<float>(lines.size() + 1, 0);
    r.typeCodes = std::vector<int>(lines.size() + 1, 0);
    return r;
}

class ResultsFileTest : public InTempDir {};

} // namespace

TEST_F(ResultsFileTest, IndexModesWriteTheClassValues) {
    // Lines 2, 3, 5, 6, 8 selected with classes 1, 4, 2, 3, 1; values 1 = "3", 2 = "X", 3 = "X", 4 = "7".
    struct Case {
        const char* mode;
        int column;
        std::vector<float> weightsAfter;
    } cases[] = {
        {"A", 58, {1, 1, 0, 1, 1, 1}},
        {"AR", 58, {1, 1, 0, 1, 1, 1}},
        {"B", 60, {1, 1, 0, 1, 1, 1}},
        {"M", 58, {1, 1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::string> lines = siteLines(9);
        lines[0] = "Geological fracture Datafile : site.dat"; // a rewritten file names itself in capitals
        writeBytes("SITE.DAT", fixture::joined(lines));
        ResultsRequest r = requestFor(c.mode, {2, 3, 5, 6, 8}, {1, 4, 2, 3, 1});
        r.classValues = {"", "3", "X", "X", "7"};
        ASSERT_EQ(writeResultsFile(r, "SITE.DAT", "SITE.DAT"), 0);
        std::vector<std::string> expected = siteLines(9);
        expected[0] = "Geological fracture Datafile : SITE.DAT";
        for (auto [line, value] : {std::pair{2, '3'}, {3, '7'}, {8, '3'}})
            expected[19 + line] = withColumn(expected[19 + line], c.column, value);
        EXPECT_EQ(fileBytes("SITE.DAT"), fixture::joined(expected));
        EXPECT_FALSE(fileExists("SITE.TMP")) << "the temporary is gone";
        std::vector<float> weights(6, 1);
        zeroClassWeights(r, weights);
        EXPECT_EQ(weights, c.weightsAfter);
    }
}

TEST_F(ResultsFileTest, WeightsOfSetClasses) {
    // Every class set: classes 3 and 4 lose their weight, and for focal mechanisms class 2 too; class 1
    // never.
    struct Case {
        const char* mode;
        std::vector<float> weightsAfter;
    } cases[] = {
        {"A", {1, 1, 1, 0, 0, 1}},
        {"M", {1, 1, 0, 0, 0, 1}},
        {"C", {1, 1, 1, 1, 1, 1}}, // no class dialog was shown: nothing is set
        {"R", {1, 1, 1, 1, 1, 1}}, // the classes are data types here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Class 7 lies outside the four classes that have values, so datum 5 must keep its weight
        // in every mode.
        ResultsRequest r = requestFor(c.mode, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 7});
        r.classValues = {"", "1", "2", "3", "4"};
        std::vector<float> weights(6, 1);
        zeroClassWeights(r, weights);
        EXPECT_EQ(weights, c.weightsAfter);
    }
}

TEST_F(ResultsFileTest, RotatedDataAloneIntoANewFile) {
    writeBytes("SITE.DAT", fixture::joined(siteLines(50)));
    std::vector<int> selected;
    // Skips every fifth line so that the selection has gaps; the thirtieth and last number taken
    // is 38. The output must therefore keep the original line numbers instead of counting anew.
    for (int w = 2; w <= 50 && selected.size() < 30; w += 1)
        if (w % 5 != 0) selected.push_back(w);
    ResultsRequest r = requestFor("R", selected, std::vector<int>(selected.size(), 1));
    r.targetName = "site.rot";
    r.note = "rotated 30 about 10/200";
    for (size_t i = 1; i <= selected.size(); ++i) {
        r.values1[i] = 40, r.values2[i] = 1; // dip direction 1 less the declination 2: 359
        // The line is written in whole degrees and less the declination: 20.4 becomes 20 and 200 -
        // 2 gives 198, hence "20/198".
        r.values3[i] = 20.4f, r.values4[i] = 200;
        r.typeCodes[i] = -11;
    }
    ASSERT_EQ(writeResultsFile(r, "SITE.DAT", "site.rot"), 0);
    std::vector<std::string> expected = siteLines(0);
    expected[0] = "Geological fracture Datafile : SITE.ROT";
    // In mode R the note replaces whatever follows the first 27 characters of this header line; in
    // mode C it is appended to the existing text.
    expected[14] = expected[14].substr(0, 27) + "rotated 30 about 10/200";
    for (int w : selected) {
        fixture::Line l;
        l.number = w;
        l.remarks = "line " + std::to_string(w);
        l.ori1c = "40/359", l.ori2c = "20/198", l.code = "ID";
        expected.push_back(fixture::text(l));
    }
    // 20 header lines plus 30 selected data: unselected lines must not reach the new file.
    EXPECT_EQ(expected.size(), 50u);
    EXPECT_EQ(fileBytes("site.rot"), fixture::joined(expected));
    EXPECT_EQ(fileBytes("SITE.DAT"), fixture::joined(siteLines(50))) << "the data file is untouched";
}

TEST_F(ResultsFileTest, TheoreticalShearsKeepTheOtherLines) {
    writeBytes("SITE.DAT", fixture::joined(siteLines(6, "5E")));
    ResultsRequest r = requestFor("C", {2, 4}, {3, 2});
    r.targetName = "SITE.bak";
    r.note = " shear mode 5";
    // Subtracting -5 adds 5 degrees, and the azimuth wraps at 360: 100 becomes 105, while 357
    // becomes 362 and is written as 002.
    r.values3 = {0, 35, 12}, r.values4 = {0, 100, 357}; // declination 5E: -5
    r.typeCodes = {0, 10, -12};
    ASSERT_EQ(writeResultsFile(r, "SITE.DAT", "SITE.bak"), 0);
    std::vector<std::string> expected = siteLines(6, "5E");
    expected[0] = "Geological fracture Datafile : SITE.BAK";
    expected[14] += " shear mode 5";
    for (auto [w, line, code, cls] : {std::tuple{2, "35/105", "NX", '3'}, {4, "12/002", "IS", '2'}}) {
        fixture::Line l;
        l.number = w;
        l.remarks = "line " + std::to_string(w);
        l.ori2c = line, l.code = code, l.resultIndex = cls;
        expected[19 + w] = fixture::text(l);
    }
    EXPECT_EQ(fileBytes("SITE.bak"), fixture::joined(expected));
}

TEST_F(ResultsFileTest, NamesAndDeclination) {
    // The index modes map to the data file's own name because they update it in place; the other
    // two get a new extension in small letters.
    for (auto [mode, name] : {std::pair{"A", "LONGSITE.DAT"},
                              {"B", "LONGSITE.DAT"},
                              {"C", "LONGSITE.bak"},
                              {"R", "LONGSITE.rot"}})
        EXPECT_EQ(resultsTargetName("LONGSITE.DAT", mode), name) << mode;
    EXPECT_EQ(informationFilePath("data/", "SITE.DAT"), "data/SITE.INF");
    // A declination counts only as one digit followed by W or E, west positive. Two digits, a
    // missing letter or an empty field all give 0.
    for (auto [field, value] :
         {std::pair{"5W", 5.f}, {"2E", -2.f}, {"12W", 0.f}, {"12", 0.f}, {"", 0.f}, {"X", 0.f}})
        EXPECT_FLOAT_EQ(declinationOf(field), value) << field;
    EXPECT_EQ(resultsIndexColumn("B"), 60);
    EXPECT_EQ(resultsIndexColumn("AR"), 58);
    EXPECT_EQ(resultsLabelSet("AR"), 3);
    EXPECT_EQ(resultsLabelSet("M"), 2);
    EXPECT_EQ(resultsLabelSet("A"), 1);
}

TEST_F(ResultsFileTest, UnreadableDataFileWritesNothing) {
    ResultsRequest r = requestFor("A", {1}, {1});
    r.classValues = {"", "5", "X", "X", "X"};
    EXPECT_EQ(writeResultsFile(r, "MISSING.DAT", "MISSING.DAT"), errFileNotFound);
    EXPECT_FALSE(fileExists("MISSING.DAT"));
    // This file exists but has no valid header, so the refusal has to come before anything is
    // replaced; the bytes are compared to prove it.
    writeBytes("NOTDATA.DAT", "hello\r\n");
    EXPECT_EQ(writeResultsFile(r, "NOTDATA.DAT", "NOTDATA.DAT"), 102);
    EXPECT_EQ(fileBytes("NOTDATA.DAT"), "hello\r\n");
}

// --- with the dialogs

class SaveResultsTest : public InTempDir {
  protected:
    // Datum k is line k with class k, so each class can be followed through a single line. Weights
    // start at 2, which tells a kept weight from one reset to 1.
    std::vector<int> lines{0, 1, 2, 3, 4}, classes{0, 1, 2, 3, 4}, codes{0, 10, 10, 10, 10};
    std::vector<float> zeros = std::vector<float>(5, 0), weights = std::vector<float>(5, 2);
    void save(const std::string& mode, const std::string& keys) {
        useHeadless(keys);
        // A dialog that wants more keys than the script holds throws; catching it here reports a
        // test failure and lets the remaining checks run.
        try {
            saveResults("SITE.DAT", 4, lines, classes, zeros, zeros, zeros, zeros, codes, weights, "note",
                        mode);
        } catch (const KeysExhausted&) {
            ADD_FAILURE() << "the dialog asked for more keys";
        }
    }
};

TEST_F(SaveResultsTest, ClassDialogSetsTheIndexes) {
    writeBytes("SITE.DAT", fixture::joined(siteLines(5)));
    // class 1: 9; class 4 (Up from class 1 wraps to 4): 1; classes 2 and 3 keep X.
    save("AR", "9{Up}1{Enter}");
    std::vector<std::string> expected = siteLines(5);
    expected[20] = withColumn(expected[20], 58, '9');
    expected[23] = withColumn(expected[23], 58, '1');
    EXPECT_EQ(fileBytes("SITE.DAT"), fixture::joined(expected));
    // Setting class 1 to 9 changes its line but not its weight. Class 4 was set too and drops to
    // 0, while class 3 keeps 2 because it stayed at X.
    EXPECT_EQ(weights, (std::vector<float>{2, 2, 2, 2, 0}));
}

TEST_F(SaveResultsTest, ClassDialogShowsTheLabelsOfTheMode) {
    writeBytes("SITE.DAT", fixture::joined(siteLines(5)));
    useHeadless("{Esc}");
    std::array<std::string, 5> values{"", "X", "X", "X", "X"};
    classValuesDialog("AR", values);
    // The screen is read after the dialog has returned, so these checks rely on its text still
    // being there. Classes 1 to 4 occupy rows 9 to 12.
    EXPECT_EQ(rowSpan(6, 5, 63), "╔═══════════ Set current index to fault class ════════════╗");
    EXPECT_EQ(rowSpan(8, 11, 46), " Fault class / current index (0-9,X)");
    EXPECT_EQ(rowSpan(9, 11, 50), " very compatible   (CD < Mean + ½s) --->");
    EXPECT_EQ(rowSpan(12, 11, 50), " very incompatible (CD > Mean + 2s) --->");
    EXPECT_EQ(rowSpan(10, 55, 55), "X");
}

TEST_F(SaveResultsTest, RotatedDataNeverTakeTheDataFileName) {
    std::string original = fixture::joined(siteLines(5));
    writeBytes("SITE.DAT", original);
    // The extension field becomes .DAT: the box refuses it, the dialog comes again, Esc leaves.
    save("R", "{Down}.DAT{Enter}{Enter}{Esc}");
    EXPECT_EQ(fileBytes("SITE.DAT"), original);
    EXPECT_FALSE(fileExists("SITE.rot"));
    // The same refusal with small letters: the comparison with the data file's name must ignore
    // case.
    save("C", "{Down}.dat{Enter}{Enter}{Esc}");
    EXPECT_EQ(fileBytes("SITE.DAT"), original);
    EXPECT_EQ(weights, (std::vector<float>(5, 2)));
}

TEST_F(SaveResultsTest, NewFileUnderTheProposedName) {
    writeBytes("SITE.DAT", fixture::joined(siteLines(5)));
    save("C", "{Enter}");
    std::string bytes = fileBytes("SITE.bak");
    // Stops the test here if no file was written, since the next check takes the first line
    // without looking at the count.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(splitLines(bytes)[0], "Geological fracture Datafile : SITE.BAK");
    // Saving again asks before replacing: Cancel keeps the first file.
    writeBytes("SITE.bak", "keep\r\n");
    // The first Enter accepts the proposed name, the second answers the replace question with its
    // preselected choice, Cancel.
    save("C", "{Enter}{Enter}");
    EXPECT_EQ(fileBytes("SITE.bak"), "keep\r\n");
}
