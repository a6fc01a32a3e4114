#include "support/fixtures.h"

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/graphics.h"

using ConsoleTest = InTempDir;

TEST_F(ConsoleTest, PrintWrapsAndScrollsInsideWindow) {
    setColor(14, 1);
    setScrollWindow(3, 4);
    clearScreen();
    print("first", true);
    print("second", true);
    print("third");
    EXPECT_EQ(rowSpan(3, 1, 6), "second");
    EXPECT_EQ(rowSpan(4, 1, 5), "third");
    EXPECT_EQ(screenBuffer().at(4, 1).fg, 14);
    EXPECT_EQ(screenBuffer().at(4, 1).bg, 1);
    EXPECT_EQ(rowSpan(5, 1, 5), "     "); // below the window, untouched
}

// A drawing on the picture is shown at the next polls of the keyboard; an idle poll shows nothing again.
TEST_F(ConsoleTest, DrawingOnGraphicsScreenIsShownAtNextPoll) {
    HeadlessBackend& hb = useHeadless();
    enterGraphics();
    readKey(), readKey();
    const int shown = hb.graphicsPresents;
    EXPECT_GE(shown, 1);
    readKey(), readKey();
    EXPECT_EQ(hb.graphicsPresents, shown) << "nothing changed";
    drawLine(0, 0, 639, 479, 14);
    readKey(), readKey();
    EXPECT_EQ(hb.graphicsPresents, shown + 1);
    leaveGraphics();
}

// Ctrl+P says on the picture's bottom row what it wrote, or why not, until the next key.
TEST_F(ConsoleTest, CtrlPOnGraphicsScreenWritesPictureSaysSoAndIsNotAKey) {
    HeadlessBackend& hb = useHeadless("\x10");
    enterGraphics();
    drawLine(0, 0, 639, 479, 14);
    EXPECT_THROW(waitKey(), KeysExhausted);
    EXPECT_EQ(graphicsTextRow(framebuffer(), 30).substr(0, 22), " KESTRA01.png written ");
    Framebuffer back;
    ASSERT_TRUE(readFramebufferPng("KESTRA01.png", back));
    EXPECT_EQ(back.at(320, 240), 14);
    EXPECT_EQ(back.at(639, 479), 14) << "the note is not part of the picture";

    // Names held by anything (a folder, a dangling link) are skipped, never tried again and again.
    std::filesystem::create_directory("KESTRA02.png");
    std::filesystem::create_symlink("nowhere.png", "KESTRA03.png");
    addKeys(hb, "\x10x");
    EXPECT_EQ(waitKey(), "x");
    EXPECT_EQ(graphicsTextRow(framebuffer(), 30), std::string(80, ' ')) << "the key took the note away";
    ASSERT_TRUE(readFramebufferPng("KESTRA04.png", back));
    EXPECT_EQ(back.at(639, 479), 14) << "the first note was gone before the second picture";
    EXPECT_TRUE(std::filesystem::is_directory("KESTRA02.png"));
    EXPECT_FALSE(std::filesystem::exists("nowhere.png"));

    // A failed write names the file and the system's reason.
    {
        WriteFailure full(ENOSPC);
        addKeys(hb, "\x10");
        EXPECT_THROW(waitKey(), KeysExhausted);
    }
    EXPECT_EQ(rightTrim(graphicsTextRow(framebuffer(), 30)),
              " cannot write KESTRA05.png: No space left on device");
    EXPECT_FALSE(std::filesystem::exists("KESTRA05.png"));
    EXPECT_EQ(hb.beeps, 1);
    leaveGraphics();

    // On a text screen the key is the program's.
    useHeadless("\x10");
    EXPECT_EQ(waitKey(), "\x10");
}

TEST_F(ConsoleTest, PicturesRoundTripAndDamagedOnesRestoreWhatTheyCan) {
    setColor(14, 1);
    locate(1, 1);
    print("saved first row");
    locate(25, 70);
    print("last row");
    saveScreen("Picture.pic");
    std::string whole = fileBytes("Picture.pic");
    clearScreen();
    restoreScreen("PICTURE.PIC"); // one file, whatever the letter case
    EXPECT_EQ(rowSpan(1, 1, 15), "saved first row");
    EXPECT_EQ(screenBuffer().at(1, 1).fg, 14);
    EXPECT_EQ(rowSpan(25, 70, 77), "last row");

    // Cut after the first rows: those rows come back, the rest of the screen stays as it is.
    writeBytes("cut.pic", whole.substr(0, 4 + 3 * 80 * 2 + 7));
    setColor(7, 0);
    clearScreen();
    locate(25, 1);
    print("kept");
    restoreScreen("cut.pic");
    EXPECT_EQ(rowSpan(1, 1, 15), "saved first row");
    EXPECT_EQ(rowSpan(25, 1, 4), "kept");

    // Missing, empty or foreign files change nothing.
    for (const char* name : {"missing.pic", "empty.pic", "foreign.pic"}) {
        if (std::string(name) == "empty.pic") writeBytes(name, "");
        if (std::string(name) == "foreign.pic") writeBytes(name, std::string(5000, '\xff'));
        restoreScreen(name);
        EXPECT_EQ(rowSpan(25, 1, 4), "kept") << name;
        EXPECT_EQ(rowSpan(1, 1, 15), "saved first row") << name;
    }
}

// Leaving with "X" erases what this session wrote, and only while it still holds that: a picture another copy
// of the program has written since, or a user's file of that extension, stays.
TEST_F(ConsoleTest, SessionErasesOnlyThePicturesItWrote) {
    writeBytes("OUTCROP.PIC", "photo");
    saveScreen("Picture.pic");
    saveScreen("PictureK.pic");
    // Another copy rewrites PictureK.pic through its own temporary.
    writeBytes("other.tmp", "other copy's picture");
    std::filesystem::rename("other.tmp", "PictureK.pic");
    deleteSessionPictures();
    EXPECT_FALSE(std::filesystem::exists("Picture.pic"));
    EXPECT_EQ(fileBytes("PictureK.pic"), "other copy's picture");
    EXPECT_EQ(fileBytes("OUTCROP.PIC"), "photo");
}
