// The error box names the system's reason beside the bare number of a disk or permission failure.
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/files.h"
#include "support/fixtures.h"
#include "ui/errordialog.h"

namespace {

class ErrorBox : public InTempDir {
  protected:
    // The dialog up on the screen: the empty key script runs out while it waits.
    void showUp(int code) {
        useHeadless("");
        EXPECT_THROW(showErrorDialog(code), KeysExhausted);
    }
};

std::string systemText(int err) {
    return utf8FromCp437(cp437(std::strerror(err)));
}

} // namespace

TEST_F(ErrorBox, DiskAndPermissionFailuresShowTheSystemText) {
    struct Case {
        const char* what;
        std::function<int()> fail;
        int code, err;
    } cases[] = {
        // Devices are no files to write here, so a full disk is reported the way the writers meet it.
        {"a full disk", [] { return errorCodeFromErrno(ENOSPC); }, errDiskFull, ENOSPC},
        {"rewrite a read-only file",
         [] {
             writeBytes("SITE.DAT", "old\r\n");
             chmod("SITE.DAT", 0444);
             return writeLinesAtomically("SITE.DAT", {"new"});
         },
         errAccessDenied, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.fail(), c.code);
        showUp(c.code);
        EXPECT_EQ(rowSpan(12, 22, 23 + static_cast<int>(systemText(c.err).size())), "  " + systemText(c.err))
            << row(12);
        EXPECT_NE(row(13).find("ERROR n   °          " + std::to_string(c.code)), std::string::npos)
            << row(13);
        EXPECT_EQ(rowSpan(12, 48, 48), "║"); // the text stays inside the frame
    }
}

TEST_F(ErrorBox, NoStaleSystemText) {
    // The last OS failure was a refused write (75): a box for 61 has no reason to name.
    writeBytes("SITE.DAT", "old\r\n");
    chmod("SITE.DAT", 0444);
    ASSERT_EQ(writeLinesAtomically("SITE.DAT", {"new"}), errAccessDenied);
    showUp(errDiskFull);
    EXPECT_EQ(rowSpan(12, 22, 47), std::string(26, ' '));
    EXPECT_NE(row(13).find("ERROR n   °          61"), std::string::npos) << row(13);
    // Codes that carry their own words get no system text either.
    showUp(errFileNotFound);
    EXPECT_EQ(rowSpan(12, 23, 46), " Try another... or      ");
}

TEST_F(ErrorBox, FileNotFoundNamesTheFileOnARowOfItsOwn) {
    const std::string longFolder = "/field/campaign-2019/southern-alps/digne-les-bains/";
    struct Case {
        std::string name;
        std::string shown;
        int rightFrame; // column of the box's right side: 48 narrow, 68 wide
    } cases[] = {{"data/DIGNES.DAT", "data/DIGNES.DAT", 48},
                 {"/field/digne-les-bains/DIGNES.DAT", "/field/digne-les-bains/DIGNES.DAT", 68},
                 // Too long for the widest box: its end, where the file's own name is.
                 {longFolder + "DIGNES.DAT",
                  "..." + (longFolder + "DIGNES.DAT").substr((longFolder + "DIGNES.DAT").size() - 41), 68}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        useHeadless("");
        EXPECT_THROW(showErrorDialog(errFileNotFound, c.name), KeysExhausted);
        EXPECT_EQ(rowSpan(11, 25, 42), " File not found ! ");
        EXPECT_EQ(rowSpan(12, 23, 22 + static_cast<int>(c.shown.size())), c.shown);
        EXPECT_EQ(rowSpan(13, 23, 46), " Try another... or      ");
        EXPECT_EQ(rowSpan(14, 23, 46), " Type F8 for file list  ");
        EXPECT_NE(row(16).find("Hit a key to continue"), std::string::npos) << row(16);
        EXPECT_EQ(rowSpan(17, 21, 21), "╚");
        for (int r = 12; r <= 16; ++r)
            EXPECT_EQ(rowSpan(r, c.rightFrame, c.rightFrame), r == 15 ? "╢" : "║") << r;
        EXPECT_EQ(rowSpan(17, c.rightFrame, c.rightFrame), "╝");
    }
    // The key closes it and the screen behind comes back whole.
    clearScreen();
    useHeadless("x");
    showErrorDialog(errFileNotFound, "data/DIGNES.DAT");
    for (int r = 11; r <= 17; ++r)
        EXPECT_EQ(row(r), std::string(80, ' ')) << r;
}
