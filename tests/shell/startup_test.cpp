// The program frame driven headlessly: title screen, settings dialog and its menus, main menu, exit dialog.
#include "support/fixtures.h"

#include "geometry/common.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/settingsdialog.h"
#include "shell/startup.h"
#include "ui/errordialog.h"

namespace {
// Runs the program until the script runs out (or the program ends). Returns true when it ended normally.
bool runWith(const std::string& script) {
    useHeadless(script);
    try {
        runProgram();
        return true;
    } catch (const KeysExhausted&) {
        // Most tests want this result: the script stops at the screen to be checked, and the
        // screen buffer still holds that screen after the exception has left runProgram.
        return false;
    }
}
// A newline ends each row, so a search cannot match text running from one row into the next.
std::string screenText() {
    std::string all;
    for (int r = 1; r <= 25; ++r)
        all += row(r) + "\n";
    return all;
}
std::string defLine(int n) {
    auto lines = splitLines(fileBytes("Default.def"));
    return n <= static_cast<int>(lines.size()) ? lines[n - 1] : "<missing>";
}
} // namespace

using Startup = InTempDir;

TEST_F(Startup, TitleScreenLayout) {
    EXPECT_FALSE(runWith(""));
    EXPECT_EQ(rowSpan(1, 22, 52), "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█");
    EXPECT_EQ(rowSpan(3, 22, 52), "█        K E S T R A          █");
    EXPECT_EQ(screenBuffer().at(3, 22).fg, 4);
    EXPECT_EQ(screenBuffer().at(3, 22).bg, 3);
    EXPECT_EQ(screenBuffer().at(10, 1).bg, 7);
    EXPECT_EQ(rowSpan(23, 20, 40), "Hit a key to continue");
    EXPECT_NE(row(8).find("using geological fault-slip data & earthquake focal mechanisms"),
              std::string::npos);
    EXPECT_EQ(row(11).substr(0, 15), std::string(14, ' ') + "V");
}

TEST_F(Startup, FirstStartOpensSettingsDialogThenMainMenu) {
    EXPECT_FALSE(runWith(" "));
    std::string s = screenText();
    EXPECT_NE(s.find("Set default values"), std::string::npos) << s;
    EXPECT_NE(s.find(" P<r>inter name                     : LPT1:"), std::string::npos) << s;
    EXPECT_NE(s.find(" <I>nput mode for orientation data  : 11"), std::string::npos) << s;
    EXPECT_NE(s.find(" <S>tereographic projection         : SCHMIDT LOWER"), std::string::npos) << s;
    EXPECT_NE(s.find(" <W>eighting                        : Y"), std::string::npos) << s;
    // The space passes the title screen and Esc closes the dialog, which writes Default.def. The
    // script then runs out in the main menu, so both the file and that menu can be checked below.
    EXPECT_FALSE(runWith(" {Esc}"));
    EXPECT_EQ(defLine(7), "");
    // Each item begins with a blank, so its first digit stands one column further on: the 0 of the
    // second item is in column 16.
    EXPECT_EQ(defLine(10), " 15            0             16.7          30            25            5         "
                           "    .5 "); // items at columns 1, 15, 29, 43, 57, 71, 85
    EXPECT_EQ(rowSpan(1, 5, 50), "STRESS DETERMINATION FROM GEOLOGICAL FRACTURES");
    EXPECT_NE(row(3).find("Main Menu"), std::string::npos);
    EXPECT_EQ(rowSpan(6, 9, 19), "C: PROGRAMS");
    EXPECT_EQ(screenBuffer().at(3, 3).bg, 15);
    EXPECT_EQ(rowSpan(23, 14, 16), "<C>");
    EXPECT_EQ(screenBuffer().at(23, 15).fg, 13);
    EXPECT_NE(row(23).find("<F1>=Help  <F7>= change defaults values  <Esc>=Exit"), std::string::npos);
}

TEST_F(Startup, ExitWithXWritesSettingsAndErasesOnlyThisSessionsPictures) {
    // The user's own files of that extension are no working files of the program.
    writeBytes("OUTCROP.PIC", "photo");
    writeBytes("a.pic", "x");
    // With no settings file yet, the first Esc closes the settings dialog; the second opens the
    // exit dialog, where X is the answer.
    EXPECT_TRUE(runWith(" {Esc}{Esc}X"));
    EXPECT_EQ(fileBytes("OUTCROP.PIC"), "photo");
    EXPECT_EQ(fileBytes("a.pic"), "x");
    EXPECT_FALSE(std::filesystem::exists("Picture.pic"));
    EXPECT_EQ(defLine(3), "LPT1:");
    EXPECT_EQ(defLine(10).substr(0, 4), " 15 ");
    EXPECT_EQ(defLine(7), "P"); // written empty by the first start, substituted by the final read and write
    EXPECT_NE(row(11).find("Best regards from KESTRA  !!"), std::string::npos);
}

TEST_F(Startup, ExitWithEOrEscKeepsPictures) {
    for (const char* script : {" {Esc}{Esc}E", " {Esc}{Esc}{Esc}"}) {
        // Written anew for each script, so that the second check does not rest on what the first
        // run left. Default.def does stay: the second run goes from the title straight to the main
        // menu and needs one Esc fewer.
        writeBytes("a.pic", "x");
        EXPECT_TRUE(runWith(script)) << script;
        EXPECT_TRUE(std::filesystem::exists("a.pic")) << script;
    }
}

TEST_F(Startup, CancelInExitDialogRestoresMainMenu) {
    EXPECT_FALSE(runWith(" {Esc}{Esc}C"));
    // Row 10 carries the title of the exit dialog while it is open, so its absence there shows
    // that the box is gone.
    EXPECT_EQ(row(10).find("Exit KESTRA"), std::string::npos);
    EXPECT_NE(row(3).find("Main Menu"), std::string::npos);
}

// One row is one complete run of the program in a folder without a settings file, so the expected
// values start from the defaults.
struct MenuChoice {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold no blanks
    // or punctuation.
    const char* name;
    const char* keys; // inside the settings dialog
    int line;         // settings file line
    const char* expected;
};

class SettingsMenus : public InTempDir, public testing::WithParamInterface<MenuChoice> {};

TEST_P(SettingsMenus, ChoiceIsSavedInSettingsFile) {
    const auto& c = GetParam();
    // After the keys of the case, one Esc closes the settings dialog, the next opens the exit
    // dialog and E ends the program. The keys must therefore close any sub-box they open, or the
    // Esc meant for the dialog would be spent on that box.
    EXPECT_TRUE(runWith(std::string(" ") + c.keys + "{Esc}{Esc}E"));
    EXPECT_EQ(defLine(c.line), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Dialog, SettingsMenus,
                         testing::Values(MenuChoice{"ProjectionSchmidtUpper", "S{Down}{Enter}", 6, "UPPER"},
                                         MenuChoice{"ProjectionWulfByHotKey", "SW", 5, "WULF"},
                                         MenuChoice{"ProjectionEscKeepsSchmidt", "S{Down}{Down}{Esc}", 5,
                                                    "SCHMIDT"},
                                         MenuChoice{"ProjectionEscKeepsLower", "S{Down}{Esc}", 6, "LOWER"},
                                         MenuChoice{"PrinterThird", "R{Down}{Down}{Enter}", 3, "LPT3:"},
                                         MenuChoice{"PrinterEscKeeps", "R{Down}{Esc}", 3, "LPT1:"},
                                         MenuChoice{"WeightingNo", "WN", 8, "N"},
                                         MenuChoice{"WeightingEscKeeps", "W{Down}{Esc}", 8, "Y"},
                                         MenuChoice{"InputModePlanes3", "IP3{Esc}", 4, " 31            11 "},
                                         MenuChoice{"OutputModeLines5", "OL5{Esc}", 4, " 11            15 "},
                                         MenuChoice{"OutputModeBoth", "OP4L2{Esc}", 4, " 11            42 "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, SettingsWithZeroModesReadBackAs11) {
    writeBytes("Default.def", "\r\n\r\nLPT2:\r\n 0  0\r\nWULF\r\nUPPER\r\n");
    // The settings file exists, so the title leads to the main menu and F7 is needed to open the
    // dialog; closing it writes the file back.
    EXPECT_TRUE(runWith(" {F7}{Esc}{Esc}E"));
    EXPECT_EQ(defLine(3), "LPT2:");
    EXPECT_EQ(defLine(4), " 11            11 ");
    EXPECT_EQ(defLine(5), "WULF");
}

struct NameCase {
    const char* in;
    const char* out;
};
class FileNameNormalisation : public testing::TestWithParam<NameCase> {};
TEST_P(FileNameNormalisation, AsShownInMainMenu) {
    EXPECT_EQ(normaliseFileName(GetParam().in), GetParam().out);
}
// An .inf extension in either case becomes a lower-case .dat, while the rest of the name keeps its
// case. Eight letters before the dot are accepted, twelve give an empty name.
INSTANTIATE_TEST_SUITE_P(Names, FileNameNormalisation,
                         testing::Values(NameCase{"SITE1.inf", "SITE1.dat"},
                                         NameCase{"site1.INF", "site1.dat"}, NameCase{"VERYLONGNAME.dat", ""},
                                         NameCase{"SITE.DAT", "SITE.DAT"},
                                         NameCase{"ABCDEFGH.dat", "ABCDEFGH.dat"}, NameCase{"A.b", "A.b"},
                                         NameCase{"", ""}));

TEST_F(Startup, MainMenuShowsDirectoryAndNormalisedName) {
    writeBytes("Default.def", "/data/geo/\r\nsite1.inf\r\nLPT1:\r\n 11 11\r\nSCHMIDT\r\nLOWER\r\n");
    EXPECT_FALSE(runWith(" "));
    // Capitals are for display only: the file keeps the name in lower case, as the last check
    // shows.
    EXPECT_EQ(rowSpan(2, 5, 29), "File: /DATA/GEO/SITE1.DAT");
    EXPECT_EQ(screenBuffer().at(2, 11).fg, 5);
    EXPECT_TRUE(runWith(" {Esc}E"));
    EXPECT_EQ(defLine(2), "site1.dat");
}

TEST_F(Startup, FinalWriteKeepsOptionsSavedMeanwhile) {
    // The trailing blanks must be gone when the file is read back below.
    shared().dataDirectory = "/run/dir/  ";
    shared().dataFileName = "NOW.dat  ";
    Settings other;
    other.dataDirectory = "/old/";
    other.dataFileName = "OLD.dat";
    // These two values exist only in the file, so they survive only if the final write reads the
    // file before replacing the directory and name.
    other.optimisationMode = 7;
    other.alphaMax = 12;
    ASSERT_EQ(writeSettings(other), 0);
    farewell();
    Settings r;
    ASSERT_EQ(readSettings(r), 0);
    EXPECT_EQ(r.dataDirectory, "/run/dir/");
    EXPECT_EQ(r.dataFileName, "NOW.dat");
    EXPECT_EQ(r.optimisationMode, 7.0f);
    EXPECT_EQ(r.alphaMax, 12.0f);
}

TEST_F(Startup, UnwritableSettingsShowErrorAndProgramGoesOn) {
    // In force for both runs, so no settings file appears and the second run also begins with the
    // first-start dialog.
    WriteFailure refused(EACCES);
    setSettingsWriteReporter(showErrorDialog); // as the program installs it
    EXPECT_FALSE(runWith(" {Esc}"));
    // The error box is up: the program waits for a key over the settings dialog.
    EXPECT_NE(row(12).find("Permission denied"), std::string::npos) << screenText();
    // The last space answers the error box raised by the write at exit.
    EXPECT_TRUE(runWith(" {Esc} {Esc}E ")); // the key closes the box, the main menu works, exit
    // The reporter outlasts the test, so it is taken out again for those that follow.
    setSettingsWriteReporter(nullptr);
}

struct ErrorCase {
    int code;
    const char* line1;
    const char* line3;
    bool wide;
};
class ErrorDialog : public InTempDir, public testing::WithParamInterface<ErrorCase> {};
TEST_P(ErrorDialog, ShowsMessageAndRestoresScreen) {
    const auto& c = GetParam();
    setColor(0, 7);
    clearScreen();
    locate(12, 1);
    // A marked row beneath the box, to prove later that closing the box brings back what it
    // covered.
    print(std::string(80, '#'));
    HeadlessBackend& hb = useHeadless("");
    try {
        showErrorDialog(c.code);
        FAIL() << "the dialog must wait for a key";
    } catch (const KeysExhausted&) {
    }
    // The script ran out inside the dialog: keep the screen from before it for the second run.
    ScreenBuffer withDialog = screenBuffer();
    // The dialog saved the covered screen under this name before drawing, and the interrupted run
    // left it there. Restoring overwrites the screen buffer, hence the copy taken first.
    restoreScreen("PictureE.pic");
    ScreenBuffer before = screenBuffer();
    mutableScreenBuffer() = withDialog;
    EXPECT_EQ(hb.beeps, 1);
    // A text of 18 characters from column 25 ends in column 42; an empty one gives the empty span
    // 25 to 24. The size counts bytes, so these first lines must stay plain ASCII.
    EXPECT_EQ(rowSpan(11, 25, 24 + static_cast<int>(std::string(c.line1).size())), c.line1);
    EXPECT_NE(row(13).find(c.line3), std::string::npos) << row(13);
    int width = c.wide ? 50 : 30;
    EXPECT_EQ(rowSpan(16, 21, 21), "╚");
    // The right border is in column 68 for a wide box and 48 for a narrow one.
    EXPECT_EQ(rowSpan(16, 20 + width - 2, 20 + width - 2), "╝");
    EXPECT_EQ(screenBuffer().at(15, 22).fg, 10);
    mutableScreenBuffer() = before;
    // This time there is a key to answer the box, so the call returns and the rows it covered can
    // be compared.
    addKeys(hb, " ");
    showErrorDialog(c.code);
    EXPECT_EQ(row(12), std::string(80, '#'));
    EXPECT_EQ(row(11), std::string(80, ' '));
}
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorDialog,
    testing::Values(
        ErrorCase{7, " Out of range error ! ", " maximum number od data lines ", true},
        ErrorCase{10, " Data file is empty  !  ", "    Try another...      ", false},
        ErrorCase{53, " File not found ! ", " Type F8 for file list  ", false},
        ErrorCase{76, " Invalid path/file ! ", " Type F8 for file list ", false},
        ErrorCase{101, " Tensor list is empty !", " or use the default one as starting point ", true},
        ErrorCase{103, "", " Help file not available ! ", true},
        ErrorCase{104, "   ! The file GRIDDATA.DEF is missing !", " It contains the reference grid", true},
        ErrorCase{75, "", " ERROR n   °          75", false}));

TEST_F(Startup, UnexpectedFileErrorRestartsAtTitleScreen) {
    useHeadless(" {Enter}");
    EXPECT_THROW(handleFileError(75), RestartProgram);
    useHeadless(" ");
    // Cleared first, so that the check below can pass only if this call sets it. Unlike 75, error
    // 53 returns to the caller instead of throwing.
    programState().fileNotOpened = false;
    handleFileError(53);
    EXPECT_TRUE(programState().fileNotOpened);
}
