/*
 * Drives the DIEDER screen with scripted keys in a headless console and checks what it leaves
 * behind: the text rows, the tensor texts, the entries in SITE.kes, the index column of SITE.DAT,
 * the blocks of SITE.INF and the plotted pixels. Data come from a seeded generator with a known
 * S1, so results can be compared with the generating tensor or with a direct call of the
 * computation. A script that ends in {Esc} leaves the program normally; one that stops earlier
 * freezes the screen at the point to be inspected.
 */
#include <gtest/gtest.h>

#include "data/datafile.h"
#include "data/datalines.h"
#include "data/notations.h"
#include "dihedron/diederscreen.h"
#include "dihedron/orthogonalisationkey.h"
#include "geometry/common.h"
#include "geometry/orthogonalise.h"
#include "optimisation/synthetic.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "support/fixtures.h"

namespace {

class DiederScreenTest : public InTempDir {
  protected:
    // Filled by the program and read by the assertions; googletest builds a new fixture for each
    // test, so it starts empty there but carries over between runs within one test.
    TensorTexts tensor{};
    void SetUp() override {
        InTempDir::SetUp();
        // The tests work on this copy, so one of them can delete or damage it. It must be in place
        // before orthogonalisationKey is called, since that reads the grid too.
        writeBytes("griddata.def", fileBytes(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/griddata.def"));
    }
    // Runs the program; false when the script ran out (the screen is left as it was then).
    bool run(FaultDataList& list, const std::string& keys) {
        useHeadless(keys);
        // Running out of keys is an expected ending: tests that look at a page still waiting for a
        // key expect false here.
        try {
            diederProgram("SITE.DAT", list, list.count(), "Test area", tensor);
        } catch (const KeysExhausted&) {
            return false;
        }
        return true;
    }
    // The first line is not an entry: one stored tensor gives two lines, three give four.
    std::vector<std::string> tensorList() {
        std::string bytes;
        (void)readFileBytes("SITE.kes", bytes); // no list yet: no entries
        return splitLines(bytes);
    }
    void expectNoBadNumbers() {
        for (int r = 1; r <= 25; ++r) {
            std::string text = upperCase(rowText(r));
            EXPECT_EQ(text.find("NAN"), std::string::npos) << row(r);
            // The word INFO may stand on the screen, so each INF found must be followed by O; a
            // printed infinity fails.
            for (size_t at = text.find("INF"); at != std::string::npos; at = text.find("INF", at + 1))
                EXPECT_EQ(text.substr(at, 4), "INFO") << row(r);
        }
        for (const std::string& l : tensorList())
            EXPECT_EQ(upperCase(l).find("NAN"), std::string::npos) << l;
    }
};

// The fixed default seed makes the list repeatable: a second call with the same n gives the same
// data, which serves as an unmodified reference after a run has changed the first list.
FaultDataList normalData(int n = 200, uint32_t seed = 1) {
    return synthetic::generate(synthetic::makeTensor(80, 120, 8, 20, 0.4), n, seed).list;
}

FaultDataList dataOfCode(int code, float weight, int n = 10) {
    FaultDataList list = normalData(n);
    // Data are numbered from 1. Each one is overwritten, including those the generator gave code
    // 0, so the whole list falls under the case being tested.
    for (int j = 1; j <= n; ++j)
        list[j].typeCode = code, list[j].weight = weight;
    return list;
}

} // namespace

TEST_F(DiederScreenTest, FirstExecutionAtOnceAndStoredInTheList) {
    FaultDataList list = normalData();
    // Options left with Esc at once: the stored options still run the first execution.
    EXPECT_TRUE(run(list, "{Esc}" + orthogonalisationKey(list) + "{Enter}{Enter}{Esc}"));
    EXPECT_EQ(rowSpan(2, 5, 18), "DIEDER PROGRAM");
    EXPECT_EQ(rowSpan(2, 34, 41), "SITE.DAT");
    EXPECT_EQ(trim(rowSpan(2, 53, 55)), numberText(float(usedDataCount(list))));
    EXPECT_EQ(rowSpan(6, 39, 44), tensor[1]);
    EXPECT_EQ(rowSpan(10, 39, 44), tensor[3]);
    EXPECT_EQ(tensor[4], "100");
    EXPECT_EQ(tensor[6], "0");
    EXPECT_EQ(trim(rowSpan(13, 20, 24)), tensor[9]);
    float R = textValue(tensor[9]);
    EXPECT_GE(R, 0);
    EXPECT_LE(R, 1);
    // The stored middle value is R on a 0 to 100 scale, between the 100 and 0 checked above: R =
    // 0.4 would give 40.
    EXPECT_FLOAT_EQ(textValue(tensor[5]), roundTo(100 * R, 2));
    // The found S1 is the generating one within the method's reach.
    float p, a;
    readOrientationText(tensor[1], p, a);
    EXPECT_LT(synthetic::axisAngle(synthetic::fromOrientation(p, a), synthetic::fromOrientation(80, 120)),
              15);
    // One entry: Enter after a display computes nothing again.
    std::vector<std::string> lines = tensorList();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 13), "Dieder method");
    EXPECT_EQ(lines[1].substr(23, 20), tensor[1] + " " + tensor[2] + " " + tensor[3]);
    EXPECT_EQ(lines[1].substr(60, 1), cp437("±"));
    expectNoBadNumbers();
}

TEST_F(DiederScreenTest, OrthogonalisationAndNewOptionsAppendEntries) {
    FaultDataList list = normalData();
    // The helper computes this answer with default options, yet it also serves after the cone
    // angle becomes 30. Other test data must need the dialog in both cases or in neither, or the
    // remaining keys go to the wrong prompts.
    std::string ortho = orthogonalisationKey(list);
    // F2: S2 is dropped, the dialog comes (Enter), a new entry. F7, cone angle 30, exit, Enter: recomputed.
    EXPECT_TRUE(
        run(list, "{Esc}" + ortho + "{F2}{Enter}{F7}C{Bksp}{Bksp}30{Enter}X{Enter}" + ortho + "{Esc}"));
    std::vector<std::string> lines = tensorList();
    // Three executions, the first, F2 and F7, each append an entry below the first line.
    ASSERT_EQ(lines.size(), 4u);
    Settings s;
    ASSERT_EQ(readSettings(s), 0);
    EXPECT_FLOAT_EQ(s.coneAngle, 30);
    // Slot 0 is filler, because the axes are numbered 1 to 3. The tensor now holds the last
    // execution's axes.
    std::string texts[4] = {"", tensor[1], tensor[2], tensor[3]};
    EXPECT_TRUE(axisTextsPerpendicular(texts));
}

TEST_F(DiederScreenTest, BadInputShowsNoResults) {
    // Joints without code are used but count nothing: a uniform grid, no axes. The others are not used at
    // all: no execution, the result fields stay empty.
    struct Case {
        const char* name;
        FaultDataList list;
        const char* row6;
    } cases[] = {
        {"only joints without code", dataOfCode(20, 1), "00/000       │       00/000      │  0 x 0"},
        {"codes 0", dataOfCode(0, 1), "│                   │"},
        {"codes 30 and more", dataOfCode(31, 1), "│                   │"},
        {"weights 0", dataOfCode(10, 0), "│                   │"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a list, so an entry found afterwards can only be its own.
        std::filesystem::remove("SITE.kes");
        EXPECT_TRUE(run(c.list, "{Esc}{Enter}{Esc}"));
        EXPECT_TRUE(tensorList().empty()) << "no tensor stored";
        EXPECT_EQ(trim(rowSpan(6, 18, 70)), c.row6);
        expectNoBadNumbers();
    }
}

TEST_F(DiederScreenTest, MissingOrDamagedGrid) {
    FaultDataList list = normalData(30);
    std::filesystem::remove("griddata.def");
    // The script ends while the message is still up, so it can be read from the screen. The next
    // run adds {Enter} to get past it and {Esc} to leave.
    EXPECT_FALSE(run(list, "{Esc}"));
    EXPECT_EQ(rowSpan(11, 25, 67), "   ! The file GRIDDATA.DEF is missing !    ");
    EXPECT_TRUE(run(list, "{Esc}{Enter}{Esc}"));
    EXPECT_TRUE(tensorList().empty());
    // The last line has a word where a number belongs, so reading fails partway through the file
    // rather than at its start.
    writeBytes("griddata.def", "1\r\n2\r\n3\r\n4\r\n5\r\n0.1 0.2\r\n0.3 north\r\n");
    EXPECT_TRUE(run(list, "{Esc}{Enter}{Esc}"));
    EXPECT_TRUE(tensorList().empty());
    expectNoBadNumbers();
}

TEST_F(DiederScreenTest, SetIndexWritesTheDeviationClasses) {
    const int n = 40;
    FaultDataList list = normalData(n);
    writeBytes("SITE.DAT", fixture::file("SITE.DAT", n, "0"));
    std::string ortho = orthogonalisationKey(list);
    // Classes 1-4 get 1, 2, 3, 4.
    EXPECT_TRUE(run(list, "{Esc}" + ortho + "{F4}1{Down}2{Down}3{Down}4{Enter}{Esc}"));
    CountingGrid grid;
    readCountingGrid(grid);
    DiederResult r;
    // Repeats the first execution outside the screen, on fresh data because the run has altered
    // the weights in list. Its options must match those the screen used, or the classes would
    // differ.
    runPasses(normalData(n), DiederOptions{}, grid, r);
    DataFile file;
    ASSERT_EQ(readDataFile("SITE.DAT", file), 0);
    for (int j = 1; j <= n; ++j) {
        // Class k was given digit k in the dialog, so the class number is also the character
        // expected in column 58. Indices 3 and 4 take a datum out by setting its weight to 0; 1
        // and 2 keep it at 1.
        int k = deviationClass(r.deviation[j], r.meanDeviation, r.deviationSpread);
        EXPECT_EQ(columnChar(file.dataLine(j), 58), char('0' + k)) << j;
        EXPECT_EQ(list[j].weight, k >= 3 ? 0 : 1) << j;
    }
}

TEST_F(DiederScreenTest, InformationFileBlocks) {
    const int n = 50; // every fifth datum has code 0: 40 used
    FaultDataList list = normalData(n);
    std::string ortho = orthogonalisationKey(list);
    EXPECT_TRUE(run(list, "{Esc}" + ortho + "{F5}first{Enter}{F5}second{Enter}{Esc}"));
    std::string bytes;
    ASSERT_EQ(readFileBytes("SITE.INF", bytes), 0);
    std::vector<std::string> lines = splitLines(bytes);
    // Two F5 presses append two blocks of 16 lines, so the second begins at lines[16].
    ASSERT_EQ(lines.size(), 2 * 16u);
    EXPECT_EQ(lines[0], std::string(74, '*'));
    EXPECT_EQ(lines[1], " first");
    EXPECT_EQ(lines[2], " Superposition of Compressional and extentional dieders (DIEDER method)");
    EXPECT_EQ(lines[4], " 40 faults analysed : ");
    // Fifteen line numbers to a row: 15, 15, 10.
    EXPECT_EQ(lines[5], " 1   2    3    4    6    7    8    9    11   12   13   14   16   17   18 ");
    // The 40 used data skip the multiples of five, so the last row ends at 49, not 50.
    EXPECT_EQ(lines[7], " 38  39   41   42   43   44   46   47   48   49 ");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], " axes | mean orientations | orthogonalization | extreme values");
    EXPECT_EQ(lines[11].substr(0, 9), "  s1  |  ");
    EXPECT_EQ(lines[11].substr(26, 3), "|  ");
    EXPECT_EQ(lines[11].substr(29, 6), tensor[1]);
    EXPECT_EQ(lines[11].substr(46, 3), "|  ");
    EXPECT_EQ(lines[11].substr(64), " (00= compr.)");
    EXPECT_EQ(lines[13].substr(64), " (100= ext.)");
    EXPECT_EQ(lines[14].substr(26), "|  " + numberItem(textValue(tensor[9])));
    EXPECT_EQ(lines[15].substr(0, 13), "  Deviation %");
    EXPECT_NE(lines[15].find("+/-"), std::string::npos);
    EXPECT_EQ(lines[16].substr(0, 5), std::string(5, '*')) << "the second block follows";
    EXPECT_EQ(lines[17], " second");
}

TEST_F(DiederScreenTest, DeviationListing) {
    FaultDataList list = normalData(30);
    // One datum against the others: its deviation stands out.
    list[1].typeCode = -list[1].typeCode == 0 ? 10 : -list[1].typeCode;
    // Computed after the change to datum 1, since that datum takes part in the axes that decide
    // whether the dialog comes.
    std::string ortho = orthogonalisationKey(list);
    EXPECT_FALSE(run(list, "{Esc}" + ortho + "{F6}"));
    EXPECT_EQ(rowSpan(1, 1, 12), " Fracture n°");
    EXPECT_EQ(rowSpan(25, 1, 36), "   <Hit a Key to Continue, X to end>");
    // Data start on row 4. With 5 skipped, 6 lands on row 8, and the eighteenth used datum, 22, on
    // row 21.
    EXPECT_EQ(trim(rowSpan(4, 5, 8)), "1");
    EXPECT_EQ(rowSpan(4, 15, 28), formatOrientation(list[1].planeDip, list[1].planeDipDirection,
                                                    list[1].linePlunge, list[1].lineAzimuth, 11, 3));
    EXPECT_EQ(rowSpan(4, 45, 73), "!! > mean deviation + 2 sigma");
    // 18 to a page; the code-0 data (every fifth) are not listed.
    EXPECT_EQ(trim(rowSpan(8, 5, 8)), "6");
    EXPECT_EQ(trim(rowSpan(21, 5, 8)), "22");
}

TEST_F(DiederScreenTest, PlanesQuestionAnswersToItsLetters) {
    // "Plot planes and slip lines ?" starts on <N>: a letter typed must decide, not the highlight.
    FaultDataList list = normalData(30);
    // The script stops right after the answer, so the plot stays on screen and its pixels can be
    // counted.
    const std::string start = "{Esc}" + orthogonalisationKey(list) + "{F9}W";
    for (const char* answer : {"Y", "y", "N", "n"}) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(run(list, start + answer));
        ASSERT_TRUE(graphicsActive());
        // Colour 13 appears only when the planes are drawn. If the highlighted <N> decided instead
        // of the letter, the count would be 0 for Y as well.
        int magenta = 0;
        for (uint8_t pixel : framebuffer().pixels)
            magenta += pixel == 13;
        const bool planes = std::toupper(answer[0]) == 'Y';
        if (planes)
            EXPECT_GT(magenta, 500);
        else
            EXPECT_EQ(magenta, 0);
        // Back to text mode before the next answer, so that graphicsActive() reports on the new
        // run and not on this one.
        leaveGraphics();
    }
}
