// The export dialog driven by keys: what reaches the files, and everything that must write nothing.
#include "results/exportscreen.h"
#include "support/fixtures.h"

namespace {

class ExportDialog : public InTempDir {
  protected:
    std::string name = "SITE.DAT";
    // Two data: an oblique fault with its slip line, a joint without a line.
    std::vector<int> types{0, 1, 4};
    std::vector<float> dips{0, 45.6f, 80}, dipDirections{0, 120.4f, 10}, plunges{0, 30, 0},
        azimuths{0, 150, 0}, weights{0, 2, 1};
    void SetUp() override {
        InTempDir::SetUp();
        shared().dataDirectory = dir.string() + "/";
        writeBytes("SITE.DAT", "data file\r\n");
    }
    HeadlessBackend& run(const std::string& script, const std::string& title = "Digne") {
        HeadlessBackend& keys = useHeadless(script);
        exportData(name, title, types, dips, dipDirections, plunges, azimuths, weights, 2);
        return keys;
    }
};

} // namespace

TEST_F(ExportDialog, EnterAtTheTitleKeepsTheAreaName) {
    // P, the proposed name, Enter at the title, the information typed.
    run("P{Enter}{Enter}tilted bed{Enter}{Esc}");
    EXPECT_EQ(fileBytes("SITE.FPL"), "D 46 120  2        Digne\r\nD 80 10   1        tilted bed\r\n");
    EXPECT_EQ(name, "SITE.DAT");
    EXPECT_EQ(shared().dataDirectory, dir.string() + "/");
    EXPECT_EQ(fileBytes("SITE.DAT"), "data file\r\n");
}

TEST_F(ExportDialog, SlipLinesWithATypedTitle) {
    run("S{Enter}Faults of Digne{Enter}{Enter}{Esc}");
    EXPECT_EQ(fileBytes("SITE.STR"), "L 30 150  2        Faults of Digne\r\n");
    EXPECT_FALSE(std::filesystem::exists("SITE.FPL"));
}

TEST_F(ExportDialog, TheDialogShowsItsMenuAndPrompts) {
    useHeadless("P{Enter}");
    EXPECT_THROW(exportData(name, "Digne", types, dips, dipDirections, plunges, azimuths, weights, 2),
                 KeysExhausted);
    EXPECT_NE(row(15).find("     Title for this file    : Digne"), std::string::npos);
    EXPECT_EQ(row(16).substr(0, 30), "     <Enter> or retype        ");
    useHeadless("");
    EXPECT_THROW(exportData(name, "Digne", types, dips, dipDirections, plunges, azimuths, weights, 2),
                 KeysExhausted);
    bool menu = false, planes = false;
    for (int r = 1; r <= 25; ++r) {
        menu = menu || row(r).find(" Saving fault data to PRAXIMO / NODALINE file ") != std::string::npos;
        planes = planes || row(r).find("<P>: save fracture planes  --> ext: .FPL") != std::string::npos;
    }
    EXPECT_TRUE(menu);
    EXPECT_TRUE(planes);
}

TEST_F(ExportDialog, WaysOutThatWriteNothing) {
    struct Case {
        const char* what;
        const char* script;
    } cases[] = {
        {"Esc in the menu", "{Esc}"},
        {"Esc in the file dialog", "P{Esc}{Esc}"},
        {"Esc at the title", "P{Enter}{Esc}{Esc}"},
        {"Esc at the information", "S{Enter}{Enter}{Esc}{Esc}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.script);
        EXPECT_FALSE(std::filesystem::exists("SITE.FPL"));
        EXPECT_FALSE(std::filesystem::exists("SITE.STR"));
        EXPECT_EQ(name, "SITE.DAT");
    }
}

TEST_F(ExportDialog, NoSlipLineWritesNoFile) {
    plunges = {0, 0, 0};
    azimuths = {0, 0, 0};
    run("S{Enter}{Enter}{Enter}{Esc}");
    EXPECT_FALSE(std::filesystem::exists("SITE.STR"));
}

TEST_F(ExportDialog, AnExistingFileIsReplacedOnlyOnReplace) {
    writeBytes("site.fpl", "old\r\n");
    run("P{Enter}{Enter}{Enter}{Enter}{Esc}"); // Cancel
    EXPECT_EQ(fileBytes("site.fpl"), "old\r\n");
    run("P{Enter}{Enter}{Enter}{Down}{Enter}{Esc}"); // Replace
    // an empty additional information still tabs to its column
    EXPECT_EQ(fileBytes("site.fpl"), "D 46 120  2        Digne\r\nD 80 10   1        \r\n");
    EXPECT_FALSE(std::filesystem::exists("SITE.FPL.tmp"));
}

TEST_F(ExportDialog, TheDataFileItselfIsRefused) {
    // A name of four characters is proposed unchanged: that is the data file.
    name = "SITE";
    writeBytes("SITE", "years of field work\r\n");
    useHeadless("P{Enter}");
    EXPECT_THROW(exportData(name, "Digne", types, dips, dipDirections, plunges, azimuths, weights, 2),
                 KeysExhausted);
    bool box = false;
    for (int r = 1; r <= 25; ++r)
        box = box || row(r).find("Same name as the original DATA file") != std::string::npos;
    EXPECT_TRUE(box);
    // Past the box the file dialog comes back; Esc there and in the menu.
    run("P{Enter}{Enter}{Esc}{Esc}");
    EXPECT_EQ(fileBytes("SITE"), "years of field work\r\n");
    EXPECT_EQ(name, "SITE");
}

// The proposed export name is a link to the data file: by identity that is the data file, and it stays.
TEST_F(ExportDialog, TheDataFileBehindALinkIsRefused) {
    std::filesystem::create_symlink("SITE.DAT", "SITE.FPL");
    useHeadless("P{Enter}");
    EXPECT_THROW(exportData(name, "Digne", types, dips, dipDirections, plunges, azimuths, weights, 2),
                 KeysExhausted);
    bool box = false;
    for (int r = 1; r <= 25; ++r)
        box = box || row(r).find("Same name as the original DATA file") != std::string::npos;
    EXPECT_TRUE(box);
    EXPECT_EQ(fileBytes("SITE.DAT"), "data file\r\n");
}

TEST_F(ExportDialog, AReadOnlyFolderShowsTheErrorAndLeavesNothing) {
    std::filesystem::create_directory("ro");
    writeBytes("ro/SITE.DAT", "data file\r\n");
    chmod("ro", 0555);
    shared().dataDirectory = (dir / "ro").string() + "/";
    int result = runUnprivileged([&] {
        // P, name, title, information, the error box, Esc.
        HeadlessBackend& keys = useHeadless("P{Enter}{Enter}{Enter}{Enter}{Esc}");
        try {
            exportData(name, "Digne", types, dips, dipDirections, plunges, azimuths, weights, 2);
        } catch (...) {
            return 2;
        }
        return keys.beeps > 0 ? 1 : 0;
    });
    ASSERT_NE(result, -1);
    EXPECT_EQ(result, 1); // no crash, and the error box was shown
    EXPECT_FALSE(std::filesystem::exists("ro/SITE.FPL"));
    EXPECT_FALSE(std::filesystem::exists("ro/SITE.FPL.tmp"));
    EXPECT_EQ(fileBytes("ro/SITE.DAT"), "data file\r\n");
}
