// The settings dialog in a running program: what it takes from the file, what its boxes leave behind, and
// failed writes of the file.
#include "support/fixtures.h"

#include <sys/stat.h>

#include "data/datafile.h"
#include "geometry/common.h"
#include "platform/files.h"
#include "shell/datafiledialogs.h"
#include "shell/settingsdialog.h"
#include "shell/startup.h"
#include "ui/errordialog.h"

namespace {
// Runs the dialog until the script runs out (or it ends). Returns true when it ended.
bool dialogWith(bool firstStart, const std::string& script) {
    useHeadless(script);
    try {
        settingsDialog(firstStart);
        return true;
    } catch (const KeysExhausted&) {
        return false;
    }
}
std::string defLine(int n) {
    auto lines = splitLines(fileBytes("Default.def"));
    return n <= static_cast<int>(lines.size()) ? lines[n - 1] : "<missing>";
}
} // namespace

using SettingsDialogRun = InTempDir;

TEST_F(SettingsDialogRun, TakesOnlyItsOwnFieldsFromAFileNamingAnotherOutcrop) {
    // Another copy of the program in the same start folder has moved on to another folder and file.
    writeBytes("Default.def", "/field/other/\r\nOTHER.DAT\r\nLPT3:\r\n 21            13 \r\nWULF\r\nUPPER\r\n"
                              "P\r\nN\r\nY\r\n 15  0  20  30  25  3  .5 \r\n");
    shared().dataDirectory = "/field/digne/";
    shared().dataFileName = "DIGNE.DAT";
    EXPECT_TRUE(dialogWith(false, "{Esc}"));
    EXPECT_EQ(shared().dataDirectory, "/field/digne/");
    EXPECT_EQ(shared().dataFileName, "DIGNE.DAT");
    // The fields of the dialog come from the file.
    EXPECT_EQ(shared().printerDevice, "LPT3:");
    EXPECT_EQ(shared().inputMode, 21);
    EXPECT_EQ(shared().outputMode, 13);
    EXPECT_EQ(shared().projection, "WULF");
    EXPECT_EQ(shared().weighting, "N");
    // The file gets the run's own directory and file, and keeps the options it had.
    EXPECT_EQ(defLine(1), "/field/digne/");
    EXPECT_EQ(defLine(2), "DIGNE.DAT");
    EXPECT_EQ(defLine(3), "LPT3:");
    EXPECT_EQ(defLine(10).substr(0, 32), " 15            0             20 ");
}

TEST_F(SettingsDialogRun, ClosedBoxesLeaveNothingOutsideTheDialog) {
    // The dialog's own box: rows 4-17, columns 5-65 with its shadow.
    auto outside = [](int r, int c) { return r < 4 || r > 17 || c < 5 || c > 65; };
    for (const char* keys : {"WN", "W{Esc}", "IP{Esc}{Esc}", "IL{Esc}{Esc}", "IP{Esc}", "S{Esc}", "R{Esc}"}) {
        setColor(2, 0);
        for (int r = 1; r <= 25; ++r) {
            locate(r, 1);
            print(std::string(80, '.'));
        }
        EXPECT_FALSE(dialogWith(true, keys));
        std::string stray;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                if (outside(r, c) && (screenBuffer().at(r, c).ch != '.' || screenBuffer().at(r, c).bg != 0))
                    stray += " (" + std::to_string(r) + "," + std::to_string(c) + ")";
        EXPECT_EQ(stray, "") << keys;
    }
}

TEST_F(SettingsDialogRun, FailedWriteOfTheFileIsShown) {
    setSettingsWriteReporter(showErrorDialog);
    writeBytes("Default.def", "\r\n\r\nLPT2:\r\n");
    chmod("Default.def", 0444);
    EXPECT_FALSE(dialogWith(false, "{Esc}"));
    setSettingsWriteReporter(nullptr);
    // The error box waits over the dialog; the file is as it was.
    EXPECT_NE(row(13).find("75"), std::string::npos) << row(13);
    EXPECT_NE(row(15).find("║  Hit a key to continue"), std::string::npos) << row(15);
    EXPECT_EQ(fileBytes("Default.def"), "\r\n\r\nLPT2:\r\n");
}

TEST_F(SettingsDialogRun, CtrlCIsEscInTheDialogAndOpensTheExitDialogInTheMainMenu) {
    // Ctrl+C leaves the dialog as Esc does: the first start's file is written, the main menu follows.
    useHeadless(" \x03");
    EXPECT_THROW(runProgram(), KeysExhausted);
    EXPECT_TRUE(std::filesystem::exists("Default.def"));
    EXPECT_NE(row(3).find("Main Menu"), std::string::npos) << row(3);
    // In the main menu it asks before ending.
    useHeadless(" \x03");
    EXPECT_THROW(runProgram(), KeysExhausted);
    EXPECT_NE(row(10).find("Exit KESTRA"), std::string::npos) << row(10);
    // In a menu's sub-box it closes only that box.
    EXPECT_FALSE(dialogWith(false, "W\x03"));
    EXPECT_EQ(row(11).find("data weighting"), std::string::npos) << row(11);
    EXPECT_NE(row(4).find("Set default values"), std::string::npos) << row(4);
}

TEST_F(SettingsDialogRun, FailedWriteOfTheFileAtDataFileLoadIsShown) {
    std::filesystem::copy_file(std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/DIGNE.DAT",
                               "DIGNE.DAT");
    writeBytes("Default.def", "\r\nDIGNE.DAT\r\n");
    chmod("Default.def", 0444);
    setSettingsWriteReporter(showErrorDialog);
    std::string name = "DIGNE.DAT";
    DataFileHeader header;
    DataPage page;
    int count = 0, status = -1;
    useHeadless("");
    EXPECT_THROW(loadDataFile(name, header, page, count, false, status, 0), KeysExhausted);
    setSettingsWriteReporter(nullptr);
    // The data are loaded; the box says the settings file was not written.
    EXPECT_GT(count, 0);
    EXPECT_NE(row(13).find("75"), std::string::npos) << row(13);
    EXPECT_EQ(fileBytes("Default.def"), "\r\nDIGNE.DAT\r\n");
}

TEST_F(SettingsDialogRun, PresetAndPrinterLinesAnswerEachToItsOwnLetter) {
    const std::string file = "\r\n\r\nLPT3:\r\n 21            13 \r\nWULF\r\nUPPER\r\nP\r\nN\r\nY\r\n"
                             " 20  0  20  30  25  3  .5 \r\n";
    struct Case {
        const char* keys;
        bool preset; // else the printer list opens (on LPT3:), and nothing is reset
    } cases[] = {{"P", true},  {"p", true},  {"{Down}{Down}{Enter}", true},
                 {"R", false}, {"r", false}, {"{Down}{Down}{Down}{Down}{Enter}", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        writeBytes("Default.def", file);
        if (c.preset) {
            // The dialog shows the preset values at once.
            EXPECT_FALSE(dialogWith(false, c.keys));
            EXPECT_EQ(rightTrim(rowSpan(9, 8, 60)), " P<r>inter name                     : LPT1:");
            EXPECT_EQ(rightTrim(rowSpan(10, 8, 60)), " <I>nput mode for orientation data  : 11");
            EXPECT_EQ(rightTrim(rowSpan(11, 8, 60)), " <O>utput mode for orientation data : 11");
            EXPECT_EQ(rightTrim(rowSpan(12, 8, 60)), " <S>tereographic projection         : SCHMIDT LOWER");
            EXPECT_EQ(rightTrim(rowSpan(13, 8, 60)), " <W>eighting                        : Y");
        }
        // Down and Enter: in the printer list the next device; in the dialog, on the rule line, nothing.
        EXPECT_TRUE(dialogWith(false, std::string(c.keys) + "{Down}{Enter}{Esc}"));
        EXPECT_EQ(defLine(3), c.preset ? "LPT1:" : "LPT4:");
        EXPECT_EQ(defLine(4), c.preset ? " 11            11 " : " 21            13 ");
        EXPECT_EQ(defLine(5), c.preset ? "SCHMIDT" : "WULF");
        EXPECT_EQ(defLine(6), c.preset ? "LOWER" : "UPPER");
        EXPECT_EQ(defLine(8), c.preset ? "Y" : "N");
        // The options of the programs are no part of the preset.
        EXPECT_EQ(defLine(10).substr(0, 4), " 20 ");
    }
}
