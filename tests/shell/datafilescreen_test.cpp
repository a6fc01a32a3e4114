// The data-file screen driven by key scripts on small files: the window, the pages, the index cell, the index
// rules, saving, the information file and the load errors. Every case checks the file's bytes afterwards.
#include "data/datafile.h"
#include "data/datalines.h"
#include "data/memorylimit.h"
#include "geometry/common.h"
#include "platform/files.h"
#include "shell/datafilescreen.h"
#include "support/fixtures.h"

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using fixture::Line;

class DataFileScreen : public InTempDir {
  protected:
    std::string name = "SITE.DAT";
    void SetUp() override {
        InTempDir::SetUp();
        shared().dataDirectory = dir.string() + "/";
        shared().dataFileName = name;
    }
    // Runs the screen on the named file (already loaded once: no dialog). False when the keys ran out.
    bool run(const std::string& script, int count = 1) {
        useHeadless(script);
        try {
            dataFileScreen(name, count);
            return true;
        } catch (const KeysExhausted&) {
            return false;
        }
    }
    DataFile onDisk(const std::string& file = "SITE.DAT") {
        DataFile f;
        parseDataFile(fileBytes(file), f);
        return f;
    }
};

std::string fileOf(const std::vector<Line>& lines, const std::string& end = "\r\n") {
    std::vector<std::string> text = fixture::header("SITE.DAT");
    for (const auto& l : lines)
        text.push_back(fixture::text(l));
    return fixture::joined(text, end);
}

std::string dataLineOf(const std::string& bytes, int w) {
    DataFile f;
    parseDataFile(bytes, f);
    return f.dataLine(w);
}

std::string repeat(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += key;
    return s;
}

TEST_F(DataFileScreen, ShowsTheLinesAndBlanksTheRowsPastTheEnd) {
    Line a;
    a.remarks = "calcite\tfibres \x82";
    Line b;
    b.number = 2;
    b.code = "TJ";
    b.currentIndex = '4';
    writeBytes(name, fileOf({a, b}));
    ASSERT_TRUE(run("{Esc}"));
    EXPECT_EQ(rowSpan(2, 9, 16), "SITE.DAT");
    EXPECT_EQ(rowSpan(2, 28, 36), "Test area");
    EXPECT_EQ(rowSpan(2, 73, 74), " 2");
    EXPECT_EQ(rowSpan(6, 2, 3), " 1");
    EXPECT_EQ(rowSpan(6, 11, 28), "45/120  30/150  NX");
    EXPECT_EQ(rowSpan(6, 50, 66), "calcite fibres é ");
    EXPECT_EQ(rowSpan(6, 80, 80), "║");
    EXPECT_EQ(rowSpan(7, 45, 45), "4");
    EXPECT_EQ(screenBuffer().at(7, 45).bg, 3);
    EXPECT_EQ(rowSpan(8, 2, 79),
              std::string(7, ' ') + "│" + std::string(32, ' ') + "│     │" + std::string(31, ' '));
    EXPECT_EQ(screenBuffer().at(8, 45).bg, 7);
    EXPECT_EQ(fileBytes(name), fileOf({a, b}));
}

TEST_F(DataFileScreen, OddLinesKeepTheFrameAndTheirBytes) {
    Line bad;
    bad.ori1c = "4a/12b";
    bad.code = "ZZ";
    bad.remarks = std::string("\x01\x1b[2J\r\xDB") + std::string(60, 'r'); // control bytes, a long remark
    std::string bytes = fixture::joined(fixture::header("SITE.DAT")) + fixture::text(bad) + "\r\n" +
                        "   2     20/300\n" + "\r\n" + std::string(200, '\xB1') + "\r\n";
    writeBytes(name, bytes);
    ASSERT_TRUE(run("{Down}{Down}{Down}{Up}{Up}{Up}{Esc}"));
    for (int r = 6; r <= 9; ++r) {
        EXPECT_EQ(rowSpan(r, 1, 1), "║") << r;
        EXPECT_EQ(rowSpan(r, 42, 42), "│") << r;
        EXPECT_EQ(rowSpan(r, 48, 48), "│") << r;
        EXPECT_EQ(rowSpan(r, 80, 80), "║") << r;
    }
    EXPECT_EQ(rowSpan(6, 11, 28), "4a/12b  30/150  ZZ");
    EXPECT_EQ(rowSpan(2, 73, 74), " 4");
    EXPECT_EQ(fileBytes(name), bytes);
}

TEST_F(DataFileScreen, WindowMovesAndTheLineThatGetsTheIndex) {
    struct Case {
        int lines;
        std::string keys;
        int edited;     // the line that receives "7"
        int firstShown; // line on screen row 6 afterwards
    } cases[] = {
        {20, repeat("{Down}", 20) + "7", 20, 17}, // Down on the last line stays there
        {32, repeat("{Down}", 32) + "7", 17, 17}, // past the last window: its first row
        {40, "{PgDn}{Up}7", 16, 1},               // Up on line 17 shows 1-16 with line 16
        {40, "{Down}{Down}{PgUp}7", 1, 1},        // PgUp in the first window stays on row 1
        {20, "{PgDn}7", 17, 17},
        {20, "{Up}7", 1, 1},
        {40, "{PgDn}{PgDn}{PgDn}7", 33, 33}, // no line below the third window
        {60, "{End}7", 60, 49},              // End: the last line, on the last page
        {32, "{End}7", 32, 17},
        {16, "{Down}{End}7", 16, 1},
        {60, "{End}{Home}7", 1, 1}, // Home: the first line, back on page 0
        {60, "{PgDn}{PgDn}{PgDn}{PgDn}{Home}{Down}7", 2, 1},
    };
    for (const auto& c : cases) {
        std::string bytes = fixture::file("SITE.DAT", c.lines);
        writeBytes(name, bytes);
        ASSERT_TRUE(run(c.keys + "{Esc}")) << c.keys;
        DataFile before, after = onDisk();
        parseDataFile(bytes, before);
        for (int w = 1; w <= c.lines; ++w) {
            std::string expected = before.dataLine(w);
            if (w == c.edited) expected[57] = '7';
            EXPECT_EQ(after.dataLine(w), expected) << c.keys << " line " << w;
        }
        std::string shownNumber = " " + std::to_string(c.firstShown);
        shownNumber.resize(3, ' ');
        EXPECT_EQ(rowSpan(6, 2, 4), shownNumber) << c.keys;
    }
}

TEST_F(DataFileScreen, LeavingPageZeroSavesItBeforePageOneIsLoaded) {
    std::string bytes = fixture::file("SITE.DAT", 60);
    writeBytes(name, bytes);
    // Lines 17, 33, 49, then Up to 48: "5" on line 48, Down to 49 (page 1): "6".
    ASSERT_TRUE(run("{PgDn}{PgDn}{PgDn}{Up}5{Down}6{Esc}"));
    DataFile before, after = onDisk();
    parseDataFile(bytes, before);
    for (int w = 1; w <= 60; ++w) {
        std::string expected = before.dataLine(w);
        if (w == 48) expected[57] = '5';
        if (w == 49) expected[57] = '6';
        EXPECT_EQ(after.dataLine(w), expected) << w;
    }
}

TEST_F(DataFileScreen, PageThatCannotBeSavedIsKeptAndTheErrorShown) {
    std::string bytes = fixture::file("SITE.DAT", 60);
    writeBytes(name, bytes);
    WriteFailure full(ENOSPC);
    // "5" on line 1, then down to line 49: the save fails (error box), the window stays on page 0 (line 33).
    // Esc: the save fails again and the screen stays; Esc once more leaves.
    HeadlessBackend& keys = useHeadless("5{PgDn}{PgDn}{PgDn}{Enter}{Esc}{Enter}{Esc}{Enter}");
    int count = 1;
    ASSERT_NO_THROW(dataFileScreen(name, count));
    EXPECT_EQ(keys.beeps, 3);
    EXPECT_EQ(rowSpan(6, 2, 4), " 33");
    EXPECT_EQ(fileBytes("SITE.DAT"), bytes);
}

TEST_F(DataFileScreen, IndexCellTakesDigitsOnly) {
    std::string bytes = fixture::file("SITE.DAT", 3);
    writeBytes(name, bytes);
    // Each refused with a beep; written, any of them would put the line in no data set but set 0.
    for (std::string key : {"X", ".", "-", "+", ",", "/", "q", " ", "{Del}", "{Ins}{Del}"}) {
        HeadlessBackend& keys = useHeadless(key + "{Down}" + key + "{Esc}");
        int count = 1;
        ASSERT_NO_THROW(dataFileScreen(name, count)) << key;
        EXPECT_EQ(keys.beeps, 2) << key;
        EXPECT_EQ(fileBytes(name), bytes) << key;
        EXPECT_EQ(rowSpan(6, 45, 45), "0") << key;
    }
    ASSERT_TRUE(run("Xq3{Down}.9{Esc}"));
    EXPECT_EQ(onDisk().dataLine(1)[57], '3');
    EXPECT_EQ(onDisk().dataLine(2)[57], '9');
}

// Row 25, below the frame: the line under the cursor, and for a file of more than 500 data lines how many
// more it holds, kept in the file and not used. The texts of the frame stay as they are.
TEST_F(DataFileScreen, StatusRowSaysTheLineAndTheLinesBeyond500) {
    writeBytes(name, fixture::file("SITE.DAT", 20));
    ASSERT_TRUE(run("{Down}{Down}{Esc}"));
    // F2, which the key rows have no room for, ends the row
    EXPECT_EQ(rowSpan(25, 1, 80), " line 3 of 20" + std::string(56, ' ') + "<F2=Import>");

    std::string bytes = fixture::file("SITE.DAT", 1234);
    writeBytes(name, bytes);
    ASSERT_TRUE(run("{Esc}"));
    EXPECT_EQ(rightTrim(rowSpan(25, 1, 80)),
              " line 1 of 500      734 lines beyond 500: kept in the file, not used <F2=Import>");
    EXPECT_EQ(rowSpan(2, 71, 80), "N= 500   ║");
    EXPECT_EQ(rowSpan(24, 1, 80),
              " <F7=default parameters> <F8=What's New> <Enter=selection & programs> <Esc=Exit>");
    ASSERT_TRUE(run("{End}{Up}4{Esc}"));
    EXPECT_EQ(rowSpan(25, 1, 20), " line 499 of 500    ");
    // Saving the page writes line 499 and carries the lines beyond 500 unchanged.
    DataFile before, after = onDisk();
    parseDataFile(bytes, before);
    ASSERT_EQ(after.dataLineCount(), 1234);
    for (int w = 1; w <= 1234; ++w) {
        std::string expected = before.dataLine(w);
        if (w == 499) expected[57] = '4';
        ASSERT_EQ(after.dataLine(w), expected) << w;
    }

    writeBytes(name, fixture::file("SITE.DAT", 501));
    ASSERT_TRUE(run("{Esc}"));
    EXPECT_EQ(rightTrim(rowSpan(25, 1, 80)),
              " line 1 of 500      1 line beyond 500: kept in the file, not used" + std::string(4, ' ') +
                  "<F2=Import>");
}

TEST_F(DataFileScreen, EditingAnLfOnlyFileChangesOneByte) {
    std::string bytes = fileOf({Line{}, Line{}, Line{}}, "\n");
    writeBytes(name, bytes);
    ASSERT_TRUE(run("{Down}3{Esc}"));
    std::string expected = bytes;
    size_t second =
        fixture::joined(fixture::header("SITE.DAT"), "\n").size() + fixture::text(Line{}).size() + 1;
    expected[second + 57] = '3';
    EXPECT_EQ(fileBytes(name), expected);
}

TEST_F(DataFileScreen, SetIndexNumberToByClass) {
    std::vector<Line> lines(6);
    const char certainty[] = {'C', 'P', 'C', 'S', 'X', 'C'};
    for (int i = 0; i < 6; ++i) {
        lines[i].number = i + 1;
        lines[i].certainty = certainty[i];
    }
    lines[5].type = '4';
    std::string bytes = fileOf(lines);
    writeBytes(name, bytes);
    ASSERT_TRUE(run("{F6}{Esc}{Esc}"));
    EXPECT_EQ(fileBytes(name), bytes);

    ASSERT_TRUE(run("{F6}2{Down}c{Enter}{Esc}"));
    DataFile f = onDisk();
    for (int w = 1; w <= 6; ++w)
        EXPECT_EQ(f.dataLine(w)[57], certainty[w - 1] == 'C' ? '2' : '0') << w;

    ASSERT_TRUE(run("{F6}9{Enter}J{Enter}{Esc}"));
    f = onDisk();
    EXPECT_EQ(f.dataLine(6)[57], '9');
    EXPECT_EQ(f.dataLine(1)[57], '2');
    EXPECT_EQ(f.lines.size(), 26u);
    EXPECT_FALSE(std::filesystem::exists("SITE.TMP"));
}

TEST_F(DataFileScreen, SetCurrentIndexAccordingToRules) {
    Line tj, nx, nd;
    tj.code = "TJ";
    tj.inputIndex = '5';
    nx.number = 2;
    nx.ori1c = nx.ori2c = "40/090";
    nx.inputIndex = '6';
    nd.number = 3;
    nd.ori1c = "50/000";
    nd.ori2c = "33/057";
    nd.code = "ND";
    nd.inputIndex = '7';
    std::string bytes = fileOf({tj, nx, nd});
    writeBytes(name, bytes);

    ASSERT_TRUE(run("{F5}{Esc}{Esc}"));
    EXPECT_EQ(fileBytes(name), bytes);

    ASSERT_TRUE(run("{F5}K{Enter}{Esc}"));
    DataFile f = onDisk();
    EXPECT_EQ(f.dataLine(1)[57], '8');
    EXPECT_EQ(f.dataLine(2)[57], '1');
    EXPECT_EQ(f.dataLine(3)[57], '5');
    EXPECT_EQ(rowSpan(7, 45, 45), "1"); // the screen shows the new indexes

    ASSERT_TRUE(run("{F5}I{Esc}"));
    f = onDisk();
    EXPECT_EQ(std::string() + f.dataLine(1)[57] + f.dataLine(2)[57] + f.dataLine(3)[57], "567");
    for (int w = 1; w <= 3; ++w)
        EXPECT_EQ(f.dataLine(w).substr(0, 57), dataLineOf(bytes, w).substr(0, 57));

    // A typed minimum of 75: the P axis of the normal fault (70) is no longer steep enough.
    ASSERT_TRUE(run("{F5}K75{Enter}{Esc}"));
    EXPECT_EQ(onDisk().dataLine(2)[57], '5');
}

TEST_F(DataFileScreen, InformationHeaderWrittenOnceAndRefusedSetsOpenNothing) {
    std::string bytes = fixture::file("SITE.DAT", 3);
    writeBytes(name, bytes);
    ASSERT_TRUE(run("{Enter}N{Enter}N{Esc}"));
    std::vector<std::string> inf = splitLines(fileBytes("SITE.inf"));
    ASSERT_EQ(inf.size(), 13u);
    EXPECT_EQ(inf[0], std::string(74, '*'));
    EXPECT_EQ(inf[1], "    INFO FILE FROM KESTRA PROGRAM, for ***SITE.DAT***");
    EXPECT_EQ(inf[4], cp437("  Project / Outcrop N° / Field date : PRJ  OC1  06-12-1991"));
    EXPECT_EQ(inf[5], "  Area            : Test area");
    EXPECT_EQ(inf[6], "  Coordinates     : lat N 45.50  long E 6.25");
    EXPECT_EQ(inf[10], "  Age of movement : Oligocene");
    EXPECT_EQ(inf[11].substr(0, 20), "  Date of creation: ");
    EXPECT_EQ(inf[11].size(), 20u + 10 + 2 + 8);
    EXPECT_EQ(inf[12], "");
    EXPECT_EQ(fileBytes(name), bytes);
    EXPECT_EQ(rowSpan(1, 1, 1), "╔"); // back on the data-file screen
}

TEST_F(DataFileScreen, IndexRuleWorksOnTheIndexJustTyped) {
    Line a, b;
    b.number = 2;
    b.activation = '2';
    writeBytes(name, fileOf({a, b}));
    // "4" on line 1, then "Save Current to Result Indexes": the typed index reaches column 60.
    ASSERT_TRUE(run("4{F5}S{Esc}"));
    DataFile f = onDisk();
    EXPECT_EQ(f.dataLine(1)[57], '4');
    EXPECT_EQ(f.dataLine(1)[59], '4');
    EXPECT_EQ(f.dataLine(2)[59], '0');
    // "Activation mode" copies column 31 into the current index; the screen shows it.
    ASSERT_TRUE(run("{F5}A{Esc}"));
    f = onDisk();
    EXPECT_EQ(f.dataLine(1)[57], '0');
    EXPECT_EQ(f.dataLine(2)[57], '2');
    EXPECT_EQ(rowSpan(7, 45, 45), "2");
}

TEST_F(DataFileScreen, EnterWithAUsedSetOpensTheProgrammesMenu) {
    std::string bytes = fixture::file("SITE.DAT", 3);
    writeBytes(name, bytes);
    // Set 0 used: no tensor list yet (error box), the initial count (Enter), the programs menu, Esc. Then a
    // second Enter with the set refused: the programs menu stays closed.
    HeadlessBackend& keys = useHeadless("{Enter}{Enter}{Enter}{Enter}{Esc}{Enter}N{Esc}");
    int count = 1;
    ASSERT_NO_THROW(dataFileScreen(name, count));
    EXPECT_EQ(keys.beeps, 1); // the programs menu was reached once: only it reads the tensor list
    std::vector<std::string> inf = splitLines(fileBytes("SITE.inf"));
    ASSERT_EQ(inf.size(), 13u);
    EXPECT_EQ(inf[1], "    INFO FILE FROM KESTRA PROGRAM, for ***SITE.DAT***");
    EXPECT_EQ(inf[7], "  Stratigraphy    : Jurassic");
    EXPECT_EQ(inf[8], "  Lithology       : limestone");
    EXPECT_EQ(inf[9], "  Structure       : fold limb");
    EXPECT_EQ(rowSpan(2, 9, 16), "SITE.DAT");
    EXPECT_EQ(fileBytes(name), bytes);
}

TEST_F(DataFileScreen, LoadSavesTheEditsFirstAndEscInItsDialogLeaves) {
    writeBytes(name, fixture::file("SITE.DAT", 3));
    std::vector<std::string> other = fixture::header("OTHER.DAT", "Other area");
    for (int i = 1; i <= 20; ++i) {
        Line l;
        l.number = i;
        l.code = "TJ";
        other.push_back(fixture::text(l));
    }
    writeBytes("OTHER.DAT", fixture::joined(other));

    // "7" on SITE line 1, F3 loads OTHER.DAT: window from line 1, and "5" lands on OTHER line 1.
    ASSERT_TRUE(run("7{F3}OTHER{Enter}5{Esc}"));
    EXPECT_EQ(name, "OTHER.DAT");
    EXPECT_EQ(rowSpan(2, 9, 17), "OTHER.DAT");
    EXPECT_EQ(rowSpan(2, 28, 37), "Other area");
    EXPECT_EQ(rowSpan(2, 73, 75), " 20");
    EXPECT_EQ(rowSpan(6, 11, 28), "45/120  30/150  TJ");
    EXPECT_EQ(onDisk("SITE.DAT").dataLine(1)[57], '7');
    EXPECT_EQ(onDisk("OTHER.DAT").dataLine(1)[57], '5');
    EXPECT_EQ(onDisk("OTHER.DAT").dataLine(2)[57], '0');

    // Esc in the load dialog: back to the main menu with the file that was current.
    ASSERT_TRUE(run("{Down}3{F3}{Esc}"));
    EXPECT_EQ(name, "OTHER.DAT");
    EXPECT_EQ(onDisk("OTHER.DAT").dataLine(2)[57], '3');
}

TEST_F(DataFileScreen, SaveUnderANewNameKeepsTheOriginal) {
    std::string bytes = fixture::file("SITE.DAT", 3);
    writeBytes(name, bytes);
    ASSERT_TRUE(run("7{F4}COPY{Enter}{Esc}"));
    EXPECT_EQ(fileBytes("SITE.DAT"), bytes);
    DataFile copy = onDisk("COPY.DAT");
    ASSERT_EQ(copy.dataLineCount(), 3);
    EXPECT_EQ(copy.lines[0], "Geological fracture Datafile : COPY.DAT");
    DataFile before;
    parseDataFile(bytes, before);
    std::string first = before.dataLine(1);
    first[57] = '7';
    EXPECT_EQ(copy.dataLine(1), first);
    EXPECT_EQ(copy.dataLine(3), before.dataLine(3));
    EXPECT_EQ(name, "COPY.DAT");
    EXPECT_EQ(rowSpan(2, 9, 16), "COPY.DAT");
}

TEST_F(DataFileScreen, LoadErrorsShowTheDialogAgain) {
    writeBytes("EMPTY.DAT", "");
    writeBytes("HEAD.DAT", fixture::joined(fixture::header("HEAD.DAT")));
    writeBytes("OTHER.DAT", "Not a data file\r\n");
    struct Case {
        std::string file;
    } cases[] = {{"EMPTY.DAT"}, {"HEAD.DAT"}, {"OTHER.DAT"}, {"MISSING.DAT"}};
    for (const auto& c : cases) {
        std::string before = fileBytes(c.file);
        name = c.file;
        // The dialog confirms the name, the error box takes a key, the dialog comes again and is left with
        // Esc.
        HeadlessBackend& keys = useHeadless("{Enter}{Enter}{Esc}");
        int count = 0;
        bool ended = true;
        try {
            dataFileScreen(name, count);
        } catch (const KeysExhausted&) {
            ended = false;
        }
        EXPECT_TRUE(ended) << c.file;
        EXPECT_EQ(keys.beeps, 1) << c.file;
        EXPECT_EQ(count, 0) << c.file;
        EXPECT_EQ(fileBytes(c.file), before) << c.file;
    }
}

} // namespace

TEST_F(DataFileScreen, InformationFileThatIsAFifoIsReportedNotWaitedOn) {
    writeBytes(name, fixture::file("SITE.DAT", 3));
    ASSERT_EQ(mkfifo("SITE.inf", 0644), 0);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(2); // a hang ends the child, and the test fails
        bool shown = !run("{Enter}") && rowSpan(11, 25, 45) == " Invalid path/file ! ";
        _exit(shown ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// F2: a table becomes a new data file and is opened at once; bad rows are listed and left out only when
// asked.
TEST_F(DataFileScreen, F2ImportsATableAndOpensTheNewFile) {
    writeBytes(name, fileOf({Line{}}));
    writeBytes("FIELD.CSV", "dip;dip direction;plunge;trend;sense\n60;90;60;90;N\n70;270;70;270;I\n");
    ASSERT_TRUE(run("{F2}FIELD{Down}.CSV{Enter}F{Esc}"));
    DataFile f = onDisk("FIELD.DAT");
    ASSERT_EQ(f.dataLineCount(), 2);
    EXPECT_EQ(f.lines[0], "Geological fracture Datafile : FIELD.DAT");
    EXPECT_EQ(rowSpan(2, 9, 17), "FIELD.DAT");
    EXPECT_EQ(rowSpan(7, 11, 28), "70/270  70/270  IX");
    EXPECT_EQ(shared().dataFileName, "FIELD.DAT");
}

TEST_F(DataFileScreen, F2ListsBadRowsAndWritesNothingUnlessTheyAreLeftOut) {
    writeBytes(name, fileOf({Line{}}));
    writeBytes("FIELD.CSV", "dip,dipdir\n40,10\n95,10\n");
    ASSERT_TRUE(run("{F2}FIELD{Down}.CSV{Enter}FX{Esc}"));
    EXPECT_FALSE(std::filesystem::exists("FIELD.DAT"));
    EXPECT_EQ(rowSpan(2, 9, 16), "SITE.DAT");
    EXPECT_FALSE(run("{F2}FIELD{Down}.CSV{Enter}F")); // the keys end with the list of bad rows on screen
    bool listed = false;
    for (int row = 1; row <= 25; ++row)
        listed = listed ||
                 rowSpan(row, 1, 80).find("line 3, column dip: dip 95 is outside 0-90") != std::string::npos;
    EXPECT_TRUE(listed);
    ASSERT_TRUE(run("{F2}FIELD{Down}.CSV{Enter}FS{Esc}"));
    EXPECT_EQ(onDisk("FIELD.DAT").dataLineCount(), 1);
}

// F2 with a table that cannot be imported, on a machine short of memory: the reason is shown and the screen
// goes on with the edit typed before (saved, as F2 saves the page first).
TEST_F(DataFileScreen, F2WithATableTooLargeShowsWhyAndKeepsTheScreen) {
    if (!memorylimit::available) GTEST_SKIP() << "an address-space limit does not hold under the sanitizer";
    writeBytes(name, fileOf({Line{}, Line{}}));
    writeBytes("HUGE.CSV", "dip;dip direction\n40;10\n");
    ASSERT_EQ(truncate("HUGE.CSV", off_t{1} << 30), 0); // a gigabyte of zero bytes: one row that never ends
    std::string outcome = memorylimit::runLimited(64 << 20, [&] {
        bool keysOut = !run("{Down}5{F2}HUGE{Down}.CSV{Enter}F");
        bool shown = false;
        for (int row = 1; row <= 25; ++row)
            shown =
                shown || rowSpan(row, 1, 80).find("the row on line 3 is longer than") != std::string::npos;
        // OK in the box, then the screen takes keys again: "6" on line 2 over the "5".
        bool back = run("{Down}5{F2}HUGE{Down}.CSV{Enter}F{Enter}{Down}6{Esc}");
        return keysOut && shown && back && onDisk().dataLine(2)[57] == '6' && rowSpan(2, 9, 16) == "SITE.DAT";
    });
    EXPECT_EQ(outcome, "passed");
    EXPECT_FALSE(std::filesystem::exists("HUGE.DAT"));
}
