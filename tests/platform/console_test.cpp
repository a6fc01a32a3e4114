#include "support/fixtures.h"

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

TEST_F(ConsoleTest, CtrlPOnGraphicsScreenWritesPictureAndIsNotAKey) {
    HeadlessBackend& hb = useHeadless("\x10\x10x");
    enterGraphics();
    drawLine(0, 0, 639, 479, 14);
    EXPECT_EQ(waitKey(), "x");
    leaveGraphics();
    EXPECT_EQ(hb.beeps, 2);
    Framebuffer back;
    ASSERT_TRUE(readFramebufferPng("KESTRA01.png", back));
    EXPECT_EQ(back.at(320, 240), 14);
    EXPECT_TRUE(std::filesystem::exists("KESTRA02.png"));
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
