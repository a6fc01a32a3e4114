#include "support/fixtures.h"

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
    EXPECT_EQ(rowSpan(5, 1, 5), "     ");  // below the window, untouched
}
