/*
 * Checks that printing stays inside the scroll window in the current colours, and that Ctrl-P
 * during a wait for a key saves a picture on a graphics screen but reaches the program on a text
 * screen.
 */
#include "support/fixtures.h"

#include "ui/graphics.h"

using ConsoleTest = InTempDir;

TEST_F(ConsoleTest, PrintWrapsAndScrollsInsideWindow) {
    setColor(14, 1);
    setScrollWindow(3, 4);
    clearScreen();
    // The window has two rows: the line break after "second" scrolls "first" away and frees row 4.
    print("first", true);
    print("second", true);
    print("third");
    EXPECT_EQ(rowSpan(3, 1, 6), "second");
    EXPECT_EQ(rowSpan(4, 1, 5), "third");
    EXPECT_EQ(screenBuffer().at(4, 1).fg, 14);
    EXPECT_EQ(screenBuffer().at(4, 1).bg, 1);
    EXPECT_EQ(rowSpan(5, 1, 5), "     ");  // below the window, untouched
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
